// The two colour screens of the reader, on the bottom row. The paper colour is edited with a
// live preview in its palette entry, so the picture is never drawn again; the text colour is
// edited with the page shown again at every step. Both change the settings at once (there is no
// cancelling); the settings file gets them when the reader is left.
#pragma once

#include "program/program.h"
#include "reader/open_book.h"

namespace soran {

constexpr int COMPONENT_MAX = 15;    // each of red, green and blue of the paper
constexpr int TEXT_COLOUR_MAX = 7;   // the eight text colours

// Red, green and blue of the paper, 0..15 each: LEFT and RIGHT choose the component (wrapping
// round), DOWN and UP change it, CR ends.
void adjust_background_colour(Program& program);

// The text colour, 0..7, with a swatch and page `page` of `book` shown in it: DOWN and UP
// change it, CR ends.
void adjust_text_colour(Program& program, OpenBook& book, int page);

}  // namespace soran
