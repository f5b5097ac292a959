// Glyphs that only the page of a book shows: the small glyphs of the readings beside the
// columns, the characters of JIS X 0213 that Shift-JIS lacks, and the small kana as vertical
// type sets them.
#pragma once

#include <cstdint>

#include "host/font/font.h"

namespace soran {

constexpr int READING_GLYPH_SIZE = 8;  // a reading's character is 8 x 8 pixels

// The 8 rows (bit 7 the leftmost pixel) of a character of a reading: `sjis` is a double-byte
// code with its lead byte in the high half, or a single byte. A code without a glyph is blank.
const uint8_t* reading_glyph(uint16_t sjis, FontFace face);

// The glyph of a JIS X 0213 character, `code` = plane << 16 | row << 8 | cell, each counted
// from 1 as the standard numbers them (plane 1 or 2, row and cell 1 to 94): the 16 rows of the
// left half, then those of the right half. nullptr when the code is outside the planes or the
// font has no such character.
const uint8_t* external_glyph(uint32_t code);

// The glyph of a text-memory word on the page: for one half of a small kana its vertical
// form, at the upper right of the cell; nullptr for every other word.
const uint8_t* small_kana_page_glyph(uint16_t word, FontFace face);

}  // namespace soran
