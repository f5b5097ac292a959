// The colour a half of a terminal cell shows of the picture under it: the palette entry most of
// its pixels show, unless a thin line crosses it. A line one or two pixels wide, across the half
// or down it (a frame, a marker, the spine of a book), covers too few pixels to win the count,
// and would vanish from the terminal; it takes the half instead, in its own colour.
//
// A line is a run of one or two pixel rows (or columns) of the half, each with an unbroken run
// over half its length or more of one colour other than the most shown, with the rows (columns) on either side of
// the run, inside the half or beyond it, not so: the edge of a larger area of that colour is not
// a line.
#pragma once

#include <cstdint>
#include <vector>

namespace soran {

// The palette entry most pixels of the box show (the lowest on a tie). `pixels` is the graphics
// plane, PLANE_WIDTH a line.
uint8_t most_shown(const std::vector<uint8_t>& pixels, int left, int top, int width, int height);

// What the box shows as one colour: the colour of a thin line crossing it, else most_shown.
uint8_t half_colour(const std::vector<uint8_t>& pixels, int left, int top, int width, int height);

}  // namespace soran
