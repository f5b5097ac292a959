// Whether the frame the host shows draws a full-width character of the screen with the glyph of
// a face: the pixels of its two cells, looked at as a person looks at the picture.
#pragma once

#include <gtest/gtest.h>
#include <cstdint>

#include "host/font/font.h"
#include "host/headless/headless_host.h"
#include "host/render/frame_renderer.h"
#include "text/sjis.h"

namespace soran::test {

// The text-memory word of the left half of a double-byte Shift-JIS character.
inline uint16_t left_half_word(uint8_t lead, uint8_t trail) {
  JisCode jis = sjis_to_jis(lead, trail);
  return static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * jis.j2);
}

// The 16 x 16 pixels at text column `column`, row `row` (1-based) show the face's glyph of the
// character there in the cell's text colour (with the underline when the cell has one): its lit
// pixels have that colour, and no more than a few of the others (the picture under the text may
// share the colour here and there).
inline ::testing::AssertionResult drawn_in_face(HeadlessHost& host, int column, int row, FontFace face) {
  const TextCell cell = host.cell(column, row);
  const FrameColour colour = text_frame_colour(cell.attr);
  const bool underlined = (cell.attr & attr_bits::UNDERLINE) != 0;
  int unlit_in_colour = 0;
  for (int half = 0; half < 2; ++half) {
    const uint8_t* glyph = cell_glyph(static_cast<uint16_t>(cell.code | (half ? 0x8000 : 0)), face);
    for (int y = 0; y < GLYPH_HEIGHT; ++y) {
      for (int x = 0; x < GLYPH_WIDTH; ++x) {
        const bool lit = ((glyph[y] >> (7 - x)) & 1) || (underlined && y == GLYPH_HEIGHT - 1);
        const bool coloured = host.pixel((column - 1 + half) * GLYPH_WIDTH + x, (row - 1) * GLYPH_HEIGHT + y) == colour;
        if (lit && !coloured) {
          return ::testing::AssertionFailure() << "pixel " << half * 8 + x << ", " << y << " of the cell at column "
                                               << column << ", row " << row << " is not lit";
        }
        unlit_in_colour += !lit && coloured;
      }
    }
  }
  if (unlit_in_colour > 8) {
    return ::testing::AssertionFailure() << unlit_in_colour << " pixels beside the glyph at column " << column
                                         << ", row " << row << " are lit too";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace soran::test
