// The glyph tables embedded into the program at build time (generated from the 16-dot Shinonome
// fonts and GNU Unifont's Japanese variant; see tools/generate/generate_font.cpp). Use font.h
// rather than these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace soran::font_data {

// Full-width glyphs are indexed by JIS code. Rows reach beyond JIS X 0208 (21h..74h) because the
// standard conversion of the extension rows of Shift-JIS (lead bytes EDh..FCh) lands there.
constexpr int FIRST_JIS_ROW = 0x21;
constexpr int LAST_JIS_ROW = 0x98;
constexpr int JIS_ROWS = LAST_JIS_ROW - FIRST_JIS_ROW + 1;
constexpr int FIRST_JIS_CELL = 0x21;
constexpr int LAST_JIS_CELL = 0x7E;
constexpr int JIS_CELLS = LAST_JIS_CELL - FIRST_JIS_CELL + 1;

// The faces of the full-width glyphs, in the order of FontFace (font.h): gothic, mincho.
constexpr int FACE_COUNT = 2;

// 8 x 16 glyphs of the single-byte codes: 16 rows, bit 7 the leftmost pixel. All zero for a
// code that shows nothing.
extern const uint8_t HALF_WIDTH[256][16];

// Glyph number of each JIS code in FULL_WIDTH, for each face; 0 (the blank glyph) when there is
// none. The faces share the glyphs they have alike.
extern const uint16_t FULL_WIDTH_INDEX[FACE_COUNT][JIS_ROWS][JIS_CELLS];

// 16 x 16 glyphs as two cells: the 16 rows of the left 8 pixels, then the 16 rows of the right
// 8 pixels, bit 7 leftmost. Glyph 0 is blank.
extern const uint8_t FULL_WIDTH[][32];
extern const size_t FULL_WIDTH_COUNT;

}  // namespace soran::font_data
