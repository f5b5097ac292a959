// The glyph tables of the page alone, embedded at build time (generated from the Misaki,
// Shinonome and JIS X 0213 fonts; see tools/generate/generate_page_glyphs.cpp). Use
// page_glyphs.h rather than these.
#pragma once

#include <cstdint>

namespace soran::page_glyph_data {

// Codes are JIS bytes 21h..7Eh for both the row and the cell.
constexpr int FIRST_CODE = 0x21;
constexpr int LAST_CODE = 0x7E;
constexpr int ROWS = LAST_CODE - FIRST_CODE + 1;
constexpr int CELLS = ROWS;
constexpr int FACE_COUNT = 2;  // in the order of FontFace: gothic, mincho
constexpr int PLANES = 2;      // the two planes of JIS X 0213
constexpr int FIRST_KANA_ROW = 0x24;  // hiragana; katakana are row 25h
constexpr int KANA_ROWS = 2;

// 8 x 8 glyphs of the readings, by JIS code (double-byte) or byte (single-byte), each face
// from its own Misaki face: numbers in READING (8 rows, bit 7 leftmost); 0 is blank.
extern const uint16_t READING_INDEX[FACE_COUNT][ROWS][CELLS];
extern const uint16_t READING_SINGLE[FACE_COUNT][256];
extern const uint8_t READING[][8];

// 16 x 16 glyphs of JIS X 0213, by plane (0 for plane 1) and code: numbers in EXTERNAL (the
// 16 rows of the left half, then of the right half); 0 when the font has none.
extern const uint16_t EXTERNAL_INDEX[PLANES][ROWS][CELLS];
extern const uint8_t EXTERNAL[][32];

// The small kana of each face moved to the upper right of the cell, by JIS code of rows 24h
// and 25h: numbers in SMALL_KANA, as EXTERNAL; 0 for every other kana.
extern const uint16_t SMALL_KANA_INDEX[FACE_COUNT][KANA_ROWS][CELLS];
extern const uint8_t SMALL_KANA[][32];

}  // namespace soran::page_glyph_data
