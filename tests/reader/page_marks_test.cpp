// The page as a printed vertical book sets it, in the frame a person sees: readings in the
// strip beside their base, in the page's text colour; the small kana at the upper right of
// their cells; an external character over its 〓; and the page as the machine drew it.
#include <gtest/gtest.h>

#include "host/font/font.h"
#include "host/font/page_glyphs.h"
#include "reader/open_book.h"
#include "reader/reader_fixture.h"
#include "text/sjis.h"

namespace soran::test {
namespace {

constexpr uint32_t CYAN = 0x00FFFF;
constexpr int STRIP_X = 73 * 8;  // the strip of the first column, slot 71

uint16_t word_of(uint8_t lead, uint8_t trail, bool right_half) {
  JisCode jis = sjis_to_jis(lead, trail);
  return static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * (jis.j2 + (right_half ? 0x80 : 0)));
}

PlacedAnnotation part(AnnotationKind kind, int first_row, int last_row, std::string text = {}) {
  PlacedAnnotation a;
  a.kind = kind;
  a.page = 1;
  a.slot = 71;
  a.first_row = first_row;
  a.last_row = last_row;
  a.text = std::move(text);
  return a;
}

class PageMarksTest : public ReaderTest {
 protected:
  PageMarksTest() {
    // 漢字っ〓 in the first column: rows 0 to 3, text rows 3 to 6 (1-based).
    convert("BOOK.SRN", "\x8A\xBF\x8E\x9A\x82\xC1\x81\xAC\r\n");
    program.settings.text_color = color::CYAN;
    book.file = TextFile::open((dir / "BOOK.SRN").string(), TextFile::Mode::Read);
    // かん beside 漢, じ beside 字: two readings side by side. The 〓 is plane 1, 1-14-1.
    PlacedAnnotation external = part(AnnotationKind::ExternalCharacter, 3, 3);
    external.code = 0x010E01;
    book.annotations = BookAnnotations::of(
        {part(AnnotationKind::Ruby, 0, 0, "\x82\xA9\x82\xF1"), part(AnnotationKind::Ruby, 1, 1, "\x82\xB6"), external});
  }

  // Whether the 8 x 16 pixels at (x, y) show the rows of `glyph` in `colour` and nothing else
  // in it.
  ::testing::AssertionResult shows(int x, int y, const uint8_t* glyph, int rows, uint32_t colour) {
    for (int line = 0; line < rows; ++line) {
      for (int i = 0; i < 8; ++i) {
        const bool lit = (glyph[line] >> (7 - i)) & 1;
        if ((host.pixel(x + i, y + line) == colour) != lit) {
          return ::testing::AssertionFailure() << "pixel " << i << ", " << line << " below " << x << ", " << y;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // The lines of the strip that hold a pixel of `colour`.
  std::vector<int> strip_lines_in(uint32_t colour) {
    std::vector<int> lines;
    for (int y = 32; y < 32 + 21 * 16; ++y) {
      for (int i = 0; i < 8; ++i) {
        if (host.pixel(STRIP_X + i, y) == colour) {
          lines.push_back(y);
          break;
        }
      }
    }
    return lines;
  }

  OpenBook book;
};

TEST_F(PageMarksTest, ReadingsStandBesideTheirBaseInTheTextColour) {
  ASSERT_EQ(open_book(program, book, 1), 1);
  for (FontFace face : {FontFace::Gothic, FontFace::Mincho}) {
    SCOPED_TRACE(face == FontFace::Gothic ? "gothic" : "mincho");
    host.set_face(face);
    // か and ん fill the row of 漢 (frame lines 32..47); じ is centred beside 字 (52..59).
    EXPECT_TRUE(shows(STRIP_X, 32, reading_glyph(0x82A9, face), 8, CYAN));
    EXPECT_TRUE(shows(STRIP_X, 40, reading_glyph(0x82F1, face), 8, CYAN));
    EXPECT_TRUE(shows(STRIP_X, 48, reading_glyph(0, face), 4, CYAN));
    EXPECT_TRUE(shows(STRIP_X, 52, reading_glyph(0x82B6, face), 8, CYAN));
    for (int y : strip_lines_in(CYAN)) EXPECT_LT(y, 60) << "nothing in the strip below the readings";
  }
}

TEST_F(PageMarksTest, SmallKanaAndExternalCharactersOnThePageOnly) {
  ASSERT_EQ(open_book(program, book, 1), 1);
  for (FontFace face : {FontFace::Gothic, FontFace::Mincho}) {
    SCOPED_TRACE(face == FontFace::Gothic ? "gothic" : "mincho");
    host.set_face(face);
    // っ on text row 5 (1-based), columns 72 and 73.
    EXPECT_TRUE(shows(71 * 8, 4 * 16, small_kana_page_glyph(word_of(0x82, 0xC1, false), face), 16, CYAN));
    EXPECT_TRUE(shows(72 * 8, 4 * 16, small_kana_page_glyph(word_of(0x82, 0xC1, true), face), 16, CYAN));
    const uint8_t* external = external_glyph(0x010E01);
    ASSERT_NE(external, nullptr);
    EXPECT_TRUE(shows(71 * 8, 5 * 16, external, 16, CYAN));
    EXPECT_TRUE(shows(72 * 8, 5 * 16, external + 16, 16, CYAN));
  }
  // Written off the page (the panel's rows), a small kana stays as it is.
  program.console.set_color(color::CYAN);
  program.console.print_at(20, 24, "\x82\xC1");
  EXPECT_TRUE(shows(19 * 8, 23 * 16, cell_glyph(word_of(0x82, 0xC1, false), FontFace::Mincho), 16, CYAN));
  // Nor does the external glyph stand over a character that replaced the 〓, nor the raised
  // form over one that replaced the っ.
  program.console.print_at(72, 6, "\x88\x9F");
  EXPECT_TRUE(shows(71 * 8, 5 * 16, cell_glyph(word_of(0x88, 0x9F, false), FontFace::Mincho), 16, CYAN));
  program.console.print_at(72, 5, "\x82\xA0");
  EXPECT_TRUE(shows(71 * 8, 4 * 16, cell_glyph(word_of(0x82, 0xA0, false), FontFace::Mincho), 16, CYAN));
}

TEST_F(PageMarksTest, AsTheMachineDrewItThePageHasNoneOfThem) {
  book.printed_page = false;
  ASSERT_EQ(open_book(program, book, 1), 1);
  EXPECT_TRUE(strip_lines_in(CYAN).empty());
  EXPECT_TRUE(shows(71 * 8, 4 * 16, cell_glyph(word_of(0x82, 0xC1, false)), 16, CYAN));
  EXPECT_TRUE(shows(71 * 8, 5 * 16, cell_glyph(word_of(0x81, 0xAC, false)), 16, CYAN));
  // And back: the same page, printed.
  book.printed_page = true;
  show_page(program, book, 1);
  EXPECT_FALSE(strip_lines_in(CYAN).empty());
  EXPECT_TRUE(shows(71 * 8, 4 * 16, small_kana_page_glyph(word_of(0x82, 0xC1, false), FontFace::Gothic), 16, CYAN));
}

// Text drawn over the strip covers the marks, as it covers the page: a reversed cell there shows
// the text colour whole, and a turn to a page without readings leaves nothing behind.
TEST_F(PageMarksTest, TextOverTheStripAndThePageTurnCoverTheMarks) {
  convert("TWO.SRN", numbered_lines(25));
  book.file = TextFile::open((dir / "TWO.SRN").string(), TextFile::Mode::Read);
  ASSERT_EQ(open_book(program, book, 1), 1);
  const uint8_t solid[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  program.console.set_color(color::CYAN | color::REVERSE);
  program.console.print_at(74, 3, " ");
  EXPECT_TRUE(shows(STRIP_X, 32, solid, 16, CYAN)) << "the reversed cell is whole over the readings";
  program.console.set_color(color::CYAN);
  program.console.print_at(74, 3, " ");
  EXPECT_TRUE(shows(STRIP_X, 32, reading_glyph(0x82A9, FontFace::Gothic), 8, CYAN));
  show_page(program, book, 2);
  EXPECT_TRUE(strip_lines_in(CYAN).empty());
}

}  // namespace
}  // namespace soran::test
