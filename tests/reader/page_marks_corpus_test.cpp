// A page of 坊っちゃん with readings beside their kanji, in both faces, as pictures for people to
// look at. The readings are those the text gives in 《》 for words of its second page, placed
// where the words stand in the columns of the tidied book.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/notation_filter.h"
#include "book/page_grid.h"
#include "host/render/frame_renderer.h"
#include "reader/open_book.h"
#include "reader/reader_fixture.h"
#include "text/sjis.h"

namespace soran::test {
namespace {

// The text without its notation, as the conversion tidies it (its lines read in text mode).
std::string tidied(std::string source) {
  std::erase(source, '\r');
  NotationFilter filter;
  std::string out;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    end = end == std::string::npos ? source.size() : end + 1;
    filter.feed(std::string_view(source).substr(start, end - start), out);
    start = end;
  }
  filter.finish(out);
  return out;
}

// Where `base` stands in one column of the page (rows of the page's lines), on whole
// characters; nothing when it is not there.
std::vector<PlacedAnnotation> place(const std::vector<std::string>& rows, int page, std::string_view base,
                                    std::string_view reading) {
  std::vector<PlacedAnnotation> found;
  for (int slot : COLUMN_SLOTS) {
    std::string column;
    for (const std::string& row : rows) {
      column += row.size() >= static_cast<size_t>(slot) + 2 ? row.substr(static_cast<size_t>(slot), 2) : "  ";
    }
    for (size_t at = column.find(base); at != std::string::npos; at = column.find(base, at + 2)) {
      if (at % 2 != 0) continue;
      PlacedAnnotation a;
      a.kind = AnnotationKind::Ruby;
      a.page = page;
      a.slot = slot;
      a.first_row = static_cast<int>(at / 2);
      a.last_row = static_cast<int>((at + base.size()) / 2) - 1;
      a.text = std::string(reading);
      found.push_back(a);
    }
  }
  return found;
}

TEST_F(ReaderTest, BotchanWithItsReadingsInBothFaces) {
  const std::filesystem::path source = corpus_dir() / "novels" / "botchan.txt";
  if (corpus_dir().empty() || !std::filesystem::exists(source)) GTEST_SKIP() << "the corpus is absent";
  ASSERT_GT(convert("BOTCHAN.SRN", tidied(read_file(source))), 1);

  const int page = 2;
  std::vector<std::string> lines = book_lines("BOTCHAN.SRN");
  std::vector<std::string> rows(lines.begin() + (page - 1) * 22, lines.begin() + (page - 1) * 22 + 21);
  const std::pair<const char*, const char*> readings[] = {
      {"親譲", "おやゆず"}, {"無鉄砲", "むてっぽう"}, {"腰", "こし"},       {"無闇", "むやみ"},
      {"冗談", "じょうだん"}, {"威張", "いば"},       {"囃", "はや"},         {"小使", "こづかい"},
      {"眼", "め"},         {"奴", "やつ"},         {"貰", "もら"},         {"奇麗", "きれい"},
      {"刃", "は"},         {"翳", "かざ"},         {"友達", "ともだち"},   {"甲", "こう"},
      {"堅", "かた"},       {"創痕", "きずあと"},   {"尽", "つく"},         {"真中", "まんなか"},
      {"栗", "くり"},       {"背戸", "せど"},       {"山城屋", "やましろや"}, {"勘太郎", "かんたろう"},
      {"倅", "せがれ"},     {"癖", "くせ"},         {"盗", "ぬす"},         {"折戸", "おりど"},
  };
  std::vector<PlacedAnnotation> placed;
  for (const auto& [base, reading] : readings) {
    for (const PlacedAnnotation& a : place(rows, page, sj(base), sj(reading))) placed.push_back(a);
  }
  ASSERT_GE(placed.size(), 10u) << "the words of the page stand in its columns";
  OpenBook book;
  book.annotations = BookAnnotations::of(placed);

  book.file = TextFile::open((dir / "BOTCHAN.SRN").string(), TextFile::Mode::Read);
  ASSERT_EQ(open_book(program, book, page), page);
  const std::filesystem::path shots = build_dir() / "screenshots";
  std::filesystem::create_directories(shots);
  // The strip beside each base as the machine drew it, then as a printed book sets it.
  auto strip_pixels = [&](const PlacedAnnotation& a) {
    std::vector<uint32_t> pixels;
    for (int y = (2 + a.first_row) * 16; y < (3 + a.last_row) * 16; ++y) {
      for (int x = 0; x < 8; ++x) pixels.push_back(host.pixel((a.slot + 2) * 8 + x, y));
    }
    return pixels;
  };
  const uint32_t text_colour = text_frame_colour(static_cast<uint8_t>(color_to_attr(program.settings.text_color)));
  for (FontFace face : {FontFace::Gothic, FontFace::Mincho}) {
    host.set_face(face);
    book.printed_page = false;
    show_page(program, book, page);
    std::vector<std::vector<uint32_t>> bare;
    for (const PlacedAnnotation& a : placed) bare.push_back(strip_pixels(a));
    book.printed_page = true;
    show_page(program, book, page);
    // Beside each base, in the text colour, something of its reading.
    for (size_t i = 0; i < placed.size(); ++i) {
      const std::vector<uint32_t> printed = strip_pixels(placed[i]);
      int drawn = 0;
      for (size_t p = 0; p < printed.size(); ++p) drawn += printed[p] != bare[i][p] && printed[p] == text_colour;
      EXPECT_GT(drawn, 4) << "slot " << placed[i].slot << " row " << placed[i].first_row;
    }
    EXPECT_TRUE(host.save_png(shots / (face == FontFace::Gothic ? "reader_botchan_readings_gothic.png"
                                                                : "reader_botchan_readings_mincho.png")));
  }
}

}  // namespace
}  // namespace soran::test
