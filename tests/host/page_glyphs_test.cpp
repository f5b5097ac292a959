#include <gtest/gtest.h>

#include <string>

#include "host/font/font.h"
#include "host/font/page_glyphs.h"
#include "text/sjis.h"

namespace soran {
namespace {

struct Ink {
  int left = 16, right = -1, top = 16, bottom = -1;
};

// The ink of a full-width character drawn from its two halves (16 rows each).
Ink ink_of(const uint8_t* left, const uint8_t* right) {
  Ink ink;
  for (int y = 0; y < 16; ++y) {
    const unsigned row = static_cast<unsigned>(left[y]) << 8 | right[y];
    for (int x = 0; x < 16; ++x) {
      if (!((row >> (15 - x)) & 1)) continue;
      ink = {std::min(ink.left, x), std::max(ink.right, x), std::min(ink.top, y), std::max(ink.bottom, y)};
    }
  }
  return ink;
}

uint16_t word_of(const char* sjis, bool right_half) {
  JisCode jis = sjis_to_jis(static_cast<uint8_t>(sjis[0]), static_cast<uint8_t>(sjis[1]));
  return static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * (jis.j2 + (right_half ? 0x80 : 0)));
}

class SmallKanaTest : public ::testing::TestWithParam<FontFace> {};

// Every small kana of each face: the page's form is the horizontal glyph's ink, of the same
// size, moved to the upper right of the cell.
TEST_P(SmallKanaTest, StandAtTheUpperRightOfTheirCellOnThePage) {
  const FontFace face = GetParam();
  // ぁぃぅぇぉっゃゅょゎ ァィゥェォッャュョヮヵヶ
  const char* codes[] = {"\x82\x9F", "\x82\xA1", "\x82\xA3", "\x82\xA5", "\x82\xA7", "\x82\xC1", "\x82\xE1", "\x82\xE3",
                         "\x82\xE5", "\x82\xEC", "\x83\x40", "\x83\x42", "\x83\x44", "\x83\x46", "\x83\x48", "\x83\x62",
                         "\x83\x83", "\x83\x85", "\x83\x87", "\x83\x8E", "\x83\x95", "\x83\x96"};
  for (const char* code : codes) {
    SCOPED_TRACE(testing::Message() << std::hex << (static_cast<unsigned>(static_cast<uint8_t>(code[0])) << 8 |
                                                    static_cast<uint8_t>(code[1])));
    const uint8_t* left = small_kana_page_glyph(word_of(code, false), face);
    const uint8_t* right = small_kana_page_glyph(word_of(code, true), face);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    const Ink page = ink_of(left, right);
    const Ink flat = ink_of(cell_glyph(word_of(code, false), face), cell_glyph(word_of(code, true), face));
    EXPECT_EQ(page.right - page.left, flat.right - flat.left);
    EXPECT_EQ(page.bottom - page.top, flat.bottom - flat.top);
    EXPECT_LE(page.top, 2);              // at the top of the cell, as high as it sat low
    EXPECT_LT(page.top, flat.top);
    EXPECT_GE(page.right, 13);           // against its right side
    EXPECT_GE(page.left, flat.left);
  }
}

INSTANTIATE_TEST_SUITE_P(BothFaces, SmallKanaTest, ::testing::Values(FontFace::Gothic, FontFace::Mincho));

TEST(PageGlyphs, OtherCharactersHaveNoPageForm) {
  for (const char* code : {"\x82\xA0" /* あ */, "\x83\x41" /* ア */, "\x88\x9F" /* 亜 */, "\x81\x42" /* 。 */}) {
    EXPECT_EQ(small_kana_page_glyph(word_of(code, false), FontFace::Gothic), nullptr) << code;
  }
  EXPECT_EQ(small_kana_page_glyph('A', FontFace::Gothic), nullptr);
}

int lit_pixels(const uint8_t* rows, int count) {
  int n = 0;
  for (int i = 0; i < count; ++i) n += __builtin_popcount(rows[i]);
  return n;
}

TEST(PageGlyphs, ReadingsHaveSmallGlyphsInEachFace) {
  const uint16_t a = 0x82A0, ka = 0x834A, kanji = 0x88A4;  // あ カ 愛
  for (uint16_t code : {a, ka, kanji}) {
    EXPECT_GT(lit_pixels(reading_glyph(code, FontFace::Gothic), READING_GLYPH_SIZE), 6) << std::hex << code;
    EXPECT_GT(lit_pixels(reading_glyph(code, FontFace::Mincho), READING_GLYPH_SIZE), 6) << std::hex << code;
  }
  EXPECT_GT(lit_pixels(reading_glyph('a', FontFace::Gothic), READING_GLYPH_SIZE), 3);
  // Each face draws them in its own hand.
  EXPECT_NE(std::string(reinterpret_cast<const char*>(reading_glyph(a, FontFace::Gothic)), 8),
            std::string(reinterpret_cast<const char*>(reading_glyph(a, FontFace::Mincho)), 8));
  // Bytes that are not a character are blank, not a crash.
  for (uint16_t code : {uint16_t{0x0000}, uint16_t{0x8100}, uint16_t{0xFFFF}, uint16_t{0x81FF}, uint16_t{0x0080}}) {
    EXPECT_EQ(lit_pixels(reading_glyph(code, FontFace::Gothic), READING_GLYPH_SIZE), 0) << std::hex << code;
  }
}

TEST(PageGlyphs, ExternalCharactersOfBothPlanes) {
  struct Case {
    uint32_t code;
    bool drawn;
  };
  const Case cases[] = {
      {0x010E01, true},   // plane 1, row 14 cell 1: a character JIS X 0208 lacks
      {0x015E59, true},   // plane 1, row 94 cell 89
      {0x020101, true},   // plane 2, row 1 cell 1
      {0x025E56, true},   // plane 2, row 94 cell 86
      {0x030101, false},  // there is no third plane
      {0x000101, false},  // nor a plane 0
      {0x010001, false},  // rows and cells count from 1
      {0x010100, false},
      {0x015F01, false},  // to 94
      {0x01015F, false},
  };
  for (const Case& c : cases) {
    const uint8_t* glyph = external_glyph(c.code);
    EXPECT_EQ(glyph != nullptr, c.drawn) << std::hex << c.code;
    if (glyph != nullptr) {
      EXPECT_GT(lit_pixels(glyph, 32), 20) << std::hex << c.code;
    }
  }
}

}  // namespace
}  // namespace soran
