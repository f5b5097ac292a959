#include <gtest/gtest.h>
#include <algorithm>
#include <string>

#include "host/font/font.h"
#include "host/font/glyph_map.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {
namespace {

uint16_t left_word(uint8_t lead, uint8_t trail) {
  JisCode jis = sjis_to_jis(lead, trail);
  return static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * jis.j2);
}

// The ink of a glyph of one or two cells as a box; empty when nothing is lit.
struct Ink {
  int left = 99, right = -1, top = 99, bottom = -1;
  bool empty() const { return right < 0; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

Ink ink_of(const uint8_t* left_cell, const uint8_t* right_cell = nullptr) {
  Ink ink;
  for (int y = 0; y < GLYPH_HEIGHT; ++y) {
    for (int x = 0; x < (right_cell ? 16 : 8); ++x) {
      const uint8_t* cell = x < 8 ? left_cell : right_cell;
      if (!((cell[y] >> (7 - x % 8)) & 1)) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

Ink full_width_ink(uint16_t word) { return ink_of(cell_glyph(word), cell_glyph(static_cast<uint16_t>(word | 0x8000))); }

bool blank(const uint8_t* cell) { return std::all_of(cell, cell + GLYPH_HEIGHT, [](uint8_t b) { return b == 0; }); }

TEST(Font, EveryJisCharacterThatShiftJisMapsHasAGlyph) {
  int checked = 0;
  for (int j1 = 0x21; j1 <= 0x74; ++j1) {
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
      SjisPair s = jis_to_sjis(JisCode{static_cast<uint8_t>(j1), static_cast<uint8_t>(j2)});
      const char bytes[2] = {static_cast<char>(s.lead), static_cast<char>(s.trail)};
      std::string utf8 = sjis_to_utf8(std::string_view(bytes, 2));
      if (utf8 == "\uFFFD" || utf8 == "\u3000") continue;  // unassigned, or the full-width space
      uint16_t word = left_word(s.lead, s.trail);
      EXPECT_FALSE(full_width_ink(word).empty()) << "no glyph for " << utf8;
      ++checked;
    }
  }
  EXPECT_GT(checked, 6800);  // JIS X 0208 has 6879 characters, some of them in NEC's row 13
}

TEST(Font, ExtensionRowsOfShiftJisAreShown) {
  EXPECT_FALSE(full_width_ink(left_word(0x87, 0x40)).empty());  // ① of NEC's row 13
  EXPECT_FALSE(full_width_ink(left_word(0xFB, 0xFC)).empty());  // 髙 of the IBM rows
  EXPECT_FALSE(full_width_ink(left_word(0xED, 0x40)).empty());  // NEC's selection of them
  EXPECT_TRUE(full_width_ink(left_word(0xF0, 0x40)).empty());   // user-defined: nothing
}

TEST(Font, SingleByteCharacters) {
  for (int b = 0x21; b <= 0x7E; ++b) EXPECT_FALSE(blank(cell_glyph(static_cast<uint16_t>(b)))) << b;
  for (int b = 0xA1; b <= 0xDF; ++b) EXPECT_FALSE(blank(cell_glyph(static_cast<uint16_t>(b)))) << b;
  for (int b : {0x00, 0x20, 0x7F, 0x80, 0xA0, 0xFD, 0xFF}) EXPECT_TRUE(blank(cell_glyph(static_cast<uint16_t>(b)))) << b;
}

TEST(Font, BackslashCodeShowsTheYenSign) {
  // The yen sign is symmetric; a backslash is not.
  const uint8_t* g = cell_glyph(0x5C);
  Ink ink = ink_of(g);
  ASSERT_FALSE(ink.empty());
  for (int y = 0; y < GLYPH_HEIGHT; ++y) {
    for (int x = ink.left; x <= ink.right; ++x) {
      int mirrored = ink.left + ink.right - x;
      EXPECT_EQ((g[y] >> (7 - x)) & 1, (g[y] >> (7 - mirrored)) & 1) << "row " << y;
    }
  }
}

TEST(Font, BoxDrawingCodesJoinAtTheCellEdges) {
  struct Case {
    uint8_t code;
    bool top, bottom, left, right;  // whether the line reaches that edge of the cell
  };
  const Case cases[] = {
      {0x95, false, false, true, true},  {0x96, true, true, false, false},
      {0x9C, false, true, false, true},  {0x9D, false, true, true, false},
      {0x9E, true, false, false, true},  {0x9F, true, false, true, false},
  };
  for (const Case& c : cases) {
    Ink ink = ink_of(cell_glyph(c.code));
    ASSERT_FALSE(ink.empty()) << int{c.code};
    EXPECT_EQ(ink.top == 0, c.top) << int{c.code};
    EXPECT_EQ(ink.bottom == GLYPH_HEIGHT - 1, c.bottom) << int{c.code};
    EXPECT_EQ(ink.left == 0, c.left) << int{c.code};
    EXPECT_EQ(ink.right == GLYPH_WIDTH - 1, c.right) << int{c.code};
  }
  // The horizontal line meets the corners on the same pixel row, the vertical on one column.
  Ink horizontal = ink_of(cell_glyph(0x95));
  Ink vertical = ink_of(cell_glyph(0x96));
  EXPECT_EQ(horizontal.height(), 1);
  EXPECT_EQ(vertical.width(), 1);
  EXPECT_TRUE((cell_glyph(0x9C)[horizontal.top] >> 0) & 1);  // the top-left corner leaves rightwards
  EXPECT_TRUE((cell_glyph(0x9E)[0] >> (7 - vertical.left)) & 1);
  EXPECT_FALSE(blank(cell_glyph(0x1F)));  // the line-end arrow
}

TEST(Font, VerticalFormsAreTheMarksTurnedForVerticalWriting) {
  for (const VerticalForm& form : VERTICAL_FORM_GLYPHS) {
    std::string horizontal_utf8;
    // The horizontal mark through Shift-JIS, as the composer had it before the conversion.
    char32_t c = form.horizontal;
    horizontal_utf8 = c < 0x800 ? std::string{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))}
                                : std::string{static_cast<char>(0xE0 | (c >> 12)),
                                              static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                                              static_cast<char>(0x80 | (c & 0x3F))};
    const std::string& sjis = sj(horizontal_utf8);
    ASSERT_EQ(sjis.size(), 2u);
    Ink h = full_width_ink(left_word(static_cast<uint8_t>(sjis[0]), static_cast<uint8_t>(sjis[1])));
    Ink v = full_width_ink(left_word(VERTICAL_FORM_LEAD, form.trail));
    ASSERT_FALSE(v.empty()) << horizontal_utf8;
    if (form.small_mark) {
      // A comma or a full stop sits at the lower left of its cell across, the upper right down.
      EXPECT_GT(v.left + v.right, h.left + h.right) << horizontal_utf8;
      EXPECT_LT(v.top + v.bottom, h.top + h.bottom) << horizontal_utf8;
      EXPECT_GE(v.left, 8) << horizontal_utf8;
      EXPECT_LT(v.bottom, 8) << horizontal_utf8;
    } else {
      // Brackets and the ellipsis lie across the line; their vertical forms lie along it.
      EXPECT_NE(h.width() > h.height(), v.width() > v.height()) << horizontal_utf8;
    }
  }
}

}  // namespace
}  // namespace soran
