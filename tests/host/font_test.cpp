#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <unordered_map>

#include "host/font/font.h"
#include "host/font/glyph_map.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {
namespace {

constexpr std::array<FontFace, 2> FACES{FontFace::Gothic, FontFace::Mincho};

const char* name_of(FontFace face) { return face == FontFace::Gothic ? "gothic" : "mincho"; }

uint16_t left_word(uint8_t lead, uint8_t trail) {
  JisCode jis = sjis_to_jis(lead, trail);
  return static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * jis.j2);
}

// A full-width glyph as 16 rows of 16 pixels, bit 15 the leftmost.
using Picture = std::array<uint16_t, GLYPH_HEIGHT>;

Picture full_width_picture(uint16_t word, FontFace face) {
  const uint8_t* left = cell_glyph(word, face);
  const uint8_t* right = cell_glyph(static_cast<uint16_t>(word | 0x8000), face);
  Picture p{};
  for (size_t y = 0; y < GLYPH_HEIGHT; ++y) p[y] = static_cast<uint16_t>(left[y] << 8 | right[y]);
  return p;
}

Picture picture_of(uint8_t lead, uint8_t trail, FontFace face) { return full_width_picture(left_word(lead, trail), face); }

// The ink of a glyph as a box; empty when nothing is lit.
struct Ink {
  int left = 99, right = -1, top = 99, bottom = -1;
  bool empty() const { return right < 0; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

Ink ink_of(const Picture& p, int width = 16) {
  Ink ink;
  for (int y = 0; y < GLYPH_HEIGHT; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!((p[static_cast<size_t>(y)] >> (15 - x)) & 1)) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

Picture half_width_picture(uint8_t code, FontFace face = FontFace::Gothic) {
  const uint8_t* g = cell_glyph(code, face);
  Picture p{};
  for (size_t y = 0; y < GLYPH_HEIGHT; ++y) p[y] = static_cast<uint16_t>(g[y] << 8);
  return p;
}

bool blank(const Picture& p) { return std::all_of(p.begin(), p.end(), [](uint16_t r) { return r == 0; }); }

// The first character of UTF-8 text.
char32_t first_character(const std::string& utf8) {
  auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
  if (utf8.empty()) return 0;
  if (b(0) < 0x80) return b(0);
  if (b(0) < 0xE0) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (b(0) < 0xF0) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
}

// GNU Unifont's Japanese glyphs as the build read them, by character; 8-pixel glyphs in bits
// 15..8.
struct UnifontGlyph {
  int width = 0;
  Picture rows{};
};

const std::unordered_map<char32_t, UnifontGlyph>& unifont() {
  static const std::unordered_map<char32_t, UnifontGlyph> font = [] {
    std::unordered_map<char32_t, UnifontGlyph> f;
    std::ifstream in(SORAN_UNIFONT_JP);
    std::string line;
    while (std::getline(in, line)) {
      size_t colon = line.find(':');
      std::string hex = colon == std::string::npos ? "" : line.substr(colon + 1);
      if (hex.size() != 32 && hex.size() != 64) continue;
      UnifontGlyph g;
      g.width = hex.size() == 32 ? 8 : 16;
      size_t digits = hex.size() / 16;
      for (size_t r = 0; r < GLYPH_HEIGHT; ++r) {
        auto bits = static_cast<uint16_t>(std::stoul(hex.substr(r * digits, digits), nullptr, 16));
        g.rows[r] = static_cast<uint16_t>(g.width == 8 ? bits << 8 : bits);
      }
      f[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = g;
    }
    return f;
  }();
  return font;
}

// Whether the picture is an 8-pixel glyph set somewhere in the 16-pixel cell: the fault of a
// full-width character drawn small.
bool is_narrow_glyph_shifted(const Picture& p, const Picture& narrow) {
  if (blank(narrow)) return false;
  for (int shift = 0; shift <= 8; ++shift) {
    bool same = true;
    for (size_t y = 0; y < GLYPH_HEIGHT && same; ++y) same = p[y] == static_cast<uint16_t>(narrow[y] >> shift);
    if (same) return true;
  }
  return false;
}

struct FullWidthCode {
  uint8_t lead, trail;
  char32_t character;
  std::string utf8;
};

// Every double-byte code that CP932 maps to a character, user-defined codes excluded.
const std::vector<FullWidthCode>& cp932_codes() {
  static const std::vector<FullWidthCode> codes = [] {
    std::vector<FullWidthCode> all;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!is_sjis_lead(static_cast<uint8_t>(lead)) || (lead >= 0xF0 && lead <= 0xF9)) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!is_sjis_trail(static_cast<uint8_t>(trail))) continue;
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        std::string utf8 = sjis_to_utf8(std::string_view(bytes, 2));
        if (utf8 == "\uFFFD" || utf8.empty()) continue;
        all.push_back({static_cast<uint8_t>(lead), static_cast<uint8_t>(trail), first_character(utf8), utf8});
      }
    }
    return all;
  }();
  return codes;
}

TEST(Font, EveryFullWidthCodeOfCp932HasASixteenPixelGlyphInBothFaces) {
  ASSERT_FALSE(unifont().empty()) << SORAN_UNIFONT_JP;
  ASSERT_GT(cp932_codes().size(), 7700u);  // JIS X 0208's 6879, NEC's row 13, the IBM rows twice
  for (FontFace face : FACES) {
    int narrow_in_unifont = 0;
    for (const FullWidthCode& c : cp932_codes()) {
      Picture p = picture_of(c.lead, c.trail, face);
      if (c.character == U'\u3000') {
        EXPECT_TRUE(blank(p)) << name_of(face);
        continue;
      }
      ASSERT_FALSE(blank(p)) << name_of(face) << ": no glyph for " << c.utf8;
      // A box-drawing line down the middle looks the same at any width.
      if (c.character >= U'\u2500' && c.character <= U'\u257F') continue;
      auto u = unifont().find(c.character);
      if (u == unifont().end() || u->second.width != 8) continue;
      ++narrow_in_unifont;
      EXPECT_FALSE(is_narrow_glyph_shifted(p, u->second.rows)) << name_of(face) << ": " << c.utf8 << " is drawn small";
    }
    // ○ ★ ※ ↑ ← × § ’ ” ‥ and the like: Unifont has many of them only 8 pixels wide.
    EXPECT_GT(narrow_in_unifont, 100) << name_of(face);
  }
}

TEST(Font, VerticalFormsHaveGlyphsInBothFacesMadeFromThatFacesMarks) {
  for (FontFace face : FACES) {
    for (const VerticalForm& form : VERTICAL_FORM_GLYPHS) {
      std::string horizontal_utf8;
      char32_t c = form.horizontal;
      horizontal_utf8 = c < 0x800 ? std::string{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))}
                                  : std::string{static_cast<char>(0xE0 | (c >> 12)),
                                                static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                                                static_cast<char>(0x80 | (c & 0x3F))};
      const std::string& sjis = sj(horizontal_utf8);
      ASSERT_EQ(sjis.size(), 2u);
      Picture horizontal = picture_of(static_cast<uint8_t>(sjis[0]), static_cast<uint8_t>(sjis[1]), face);
      Picture vertical = picture_of(VERTICAL_FORM_LEAD, form.trail, face);
      Ink h = ink_of(horizontal), v = ink_of(vertical);
      const std::string what = std::string(name_of(face)) + " " + horizontal_utf8;
      ASSERT_FALSE(v.empty()) << what;
      // The same strokes, turned or moved: as many pixels as the face's horizontal mark.
      auto lit = [](const Picture& p) {
        int n = 0;
        for (uint16_t r : p) n += __builtin_popcount(r);
        return n;
      };
      EXPECT_EQ(lit(vertical), lit(horizontal)) << what;
      if (form.small_mark) {
        // A comma or a full stop sits at the lower left of its cell across, the upper right down.
        EXPECT_GT(v.left + v.right, h.left + h.right) << what;
        EXPECT_LT(v.top + v.bottom, h.top + h.bottom) << what;
        EXPECT_GE(v.left, 8) << what;
        EXPECT_LT(v.bottom, 8) << what;
      } else {
        // Brackets and the ellipsis lie across the line; their vertical forms lie along it.
        EXPECT_NE(h.width() > h.height(), v.width() > v.height()) << what;
      }
    }
  }
}

TEST(Font, TheWhiteCircleIsARoundMarkFillingItsCellNotTheFullStop) {
  for (FontFace face : FACES) {
    Picture circle = picture_of(0x81, 0x9B, face);      // ○
    Picture full_stop = picture_of(0x81, 0x42, face);   // 。
    Picture star = picture_of(0x81, 0x9A, face);        // ★
    EXPECT_NE(circle, full_stop) << name_of(face);
    for (const Picture& p : {circle, star}) {
      Ink ink = ink_of(p);
      EXPECT_GE(ink.width(), 12) << name_of(face);
      EXPECT_GE(ink.height(), 12) << name_of(face);
    }
    // The two dots of ‥, which stands for ： in vertical writing, lie apart across the cell.
    Ink dots = ink_of(picture_of(0x81, 0x64, face));
    EXPECT_GE(dots.width(), 8) << name_of(face);
  }
}

TEST(Font, MinchoIsAFaceOfItsOwn) {
  // At 16 dots the mincho face draws its own kana; of the kanji it gives its own strokes to
  // those that have room for them, and shares the rest with the gothic face.
  int kana = 0, kana_differ = 0, kanji_differ = 0;
  for (const FullWidthCode& c : cp932_codes()) {
    bool differ = picture_of(c.lead, c.trail, FontFace::Gothic) != picture_of(c.lead, c.trail, FontFace::Mincho);
    if (c.lead == 0x82 && c.trail >= 0x9F) {  // the hiragana
      ++kana;
      kana_differ += differ;
    }
    if (c.lead >= 0x88 && c.lead <= 0xEA) kanji_differ += differ;
  }
  EXPECT_GT(kana_differ, kana * 8 / 10);
  EXPECT_GT(kanji_differ, 2000);
  EXPECT_NE(picture_of(0x82, 0xA0, FontFace::Gothic), picture_of(0x82, 0xA0, FontFace::Mincho));  // あ
  EXPECT_EQ(font_face_named("gothic"), FontFace::Gothic);
  EXPECT_EQ(font_face_named("mincho"), FontFace::Mincho);
  EXPECT_EQ(font_face_named("Mincho"), std::nullopt);
}

TEST(Font, ExtensionRowsOfShiftJisAreShown) {
  for (FontFace face : FACES) {
    EXPECT_FALSE(blank(picture_of(0x87, 0x40, face)));  // ① of NEC's row 13
    EXPECT_FALSE(blank(picture_of(0xFB, 0xFC, face)));  // 髙 of the IBM rows
    EXPECT_FALSE(blank(picture_of(0xED, 0x40, face)));  // NEC's selection of them
    EXPECT_TRUE(blank(picture_of(0xF0, 0x40, face)));   // user-defined: nothing
    // Ⅰ and ∑, which Unifont has only 8 pixels wide, in the faces' height.
    EXPECT_GE(ink_of(picture_of(0x87, 0x54, face)).height(), 10);
    EXPECT_EQ(picture_of(0x87, 0x94, face), picture_of(0x83, 0xB0, face));  // ∑ drawn as Σ
  }
}

TEST(Font, HalfWidthCharactersAreUnifontsInBothFaces) {
  for (int b = 0x20; b <= 0xDF; ++b) {
    auto code = static_cast<uint8_t>(b);
    if (b >= 0x7F && b <= 0xA0) continue;
    const char byte = static_cast<char>(b);
    char32_t c = b == 0x5C ? U'¥' : first_character(sjis_to_utf8(std::string_view(&byte, 1)));
    auto u = unifont().find(c);
    ASSERT_NE(u, unifont().end()) << b;
    ASSERT_EQ(u->second.width, 8) << b;
    for (FontFace face : FACES) EXPECT_EQ(half_width_picture(code, face), u->second.rows) << b;
  }
  for (const SingleByteGlyph& g : SINGLE_BYTE_GLYPHS) {
    EXPECT_EQ(half_width_picture(g.code), unifont().at(g.shown_as).rows) << int{g.code};
  }
  for (int b : {0x00, 0x20, 0x7F, 0x80, 0xA0, 0xFD, 0xFF}) EXPECT_TRUE(blank(half_width_picture(static_cast<uint8_t>(b)))) << b;
}

TEST(Font, BackslashCodeShowsTheYenSign) {
  // The yen sign is symmetric; a backslash is not.
  Picture g = half_width_picture(0x5C);
  Ink ink = ink_of(g, 8);
  ASSERT_FALSE(ink.empty());
  for (int y = 0; y < GLYPH_HEIGHT; ++y) {
    for (int x = ink.left; x <= ink.right; ++x) {
      int mirrored = ink.left + ink.right - x;
      EXPECT_EQ((g[static_cast<size_t>(y)] >> (15 - x)) & 1, (g[static_cast<size_t>(y)] >> (15 - mirrored)) & 1)
          << "row " << y;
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
    Ink ink = ink_of(half_width_picture(c.code), 8);
    ASSERT_FALSE(ink.empty()) << int{c.code};
    EXPECT_EQ(ink.top == 0, c.top) << int{c.code};
    EXPECT_EQ(ink.bottom == GLYPH_HEIGHT - 1, c.bottom) << int{c.code};
    EXPECT_EQ(ink.left == 0, c.left) << int{c.code};
    EXPECT_EQ(ink.right == GLYPH_WIDTH - 1, c.right) << int{c.code};
  }
  // The horizontal line meets the corners on the same pixel row, the vertical on one column.
  Ink horizontal = ink_of(half_width_picture(0x95), 8);
  Ink vertical = ink_of(half_width_picture(0x96), 8);
  EXPECT_EQ(horizontal.height(), 1);
  EXPECT_EQ(vertical.width(), 1);
  EXPECT_TRUE((cell_glyph(0x9C)[horizontal.top] >> 0) & 1);  // the top-left corner leaves rightwards
  EXPECT_TRUE((cell_glyph(0x9E)[0] >> (7 - vertical.left)) & 1);
  EXPECT_FALSE(blank(half_width_picture(0x1F)));  // the line-end arrow
}

}  // namespace
}  // namespace soran
