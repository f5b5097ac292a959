// The glyphs of the text screen: what each cell of text memory shows, 8 x 16 pixels.
#pragma once

#include <cstdint>

namespace soran {

constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 16;

// The 16 rows of the cell's 8 pixels for a character word of text memory (bit 7 the leftmost
// pixel). A full-width character gives its left or right half as the word says; a code without
// a glyph gives a blank cell. The pointer stays valid for the whole run.
const uint8_t* cell_glyph(uint16_t word);

}  // namespace soran
