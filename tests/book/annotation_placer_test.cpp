// The places of a text's annotations on the pages: the composer's trace of each cell, the parts
// of spans split across columns and pages with their share of a reading, and the tails of lines
// set toward the foot of their column.
#include <gtest/gtest.h>

#include <random>

#include "book/annotation_placer.h"
#include "book/book_writer.h"
#include "convert_test_helpers.h"

namespace soran::test {
namespace {

struct Placed {
  std::vector<PageGrid> pages;
  PlacedAnnotations placed;
};

// Composes `source` as a conversion of a text with `annotations` does.
Placed compose_placed(std::string_view source, TextAnnotations annotations,
                      const ConversionOptions& options = {}) {
  TempDir dir;
  write_file(dir / "SOURCE.TXT", source);
  auto file = TextFile::open((dir / "SOURCE.TXT").string(), TextFile::Mode::Read);
  Placed out;
  if (!file) {
    ADD_FAILURE() << "no source";
    return out;
  }
  AnnotationPlacer placer(std::move(annotations));
  uint32_t progress = 0;
  do {
    PageGrid grid;
    compose_page(*file, options, progress, grid, &placer.trace());
    out.pages.push_back(grid);
    placer.place_page(static_cast<int>(out.pages.size()), static_cast<uint64_t>(file->tell()));
  } while (!file->eof() && out.pages.size() < 1000);
  out.placed = placer.finish();
  return out;
}

TextAnnotations::Made span(AnnotationKind kind, size_t begin, size_t end, std::string text = {},
                           uint8_t style = 0, uint32_t code = 0) {
  TextAnnotation a;
  a.kind = kind;
  a.begin = begin;
  a.end = end;
  a.style = style;
  a.code = code;
  return {a, std::move(text)};
}

// A part as the expectations write it: kind, page, column (0 to 19), rows, text.
struct Part {
  AnnotationKind kind;
  int page, column, first, last;
  std::string text;
};

void expect_parts(const PlacedAnnotations& placed, const std::vector<Part>& want) {
  ASSERT_EQ(placed.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(placed[i].kind, want[i].kind);
    EXPECT_EQ(placed[i].page, want[i].page);
    EXPECT_EQ(placed[i].slot, COLUMN_SLOTS[static_cast<size_t>(want[i].column)]);
    EXPECT_EQ(placed[i].first_row, want[i].first);
    EXPECT_EQ(placed[i].last_row, want[i].last);
    EXPECT_EQ(describe(placed[i].text), describe(want[i].text));
  }
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(SplitReading, SharesFollowTheBaseCellsAndNeverCutACharacter) {
  struct Case {
    std::string reading;
    std::vector<int> bases;
    std::vector<std::string> shares;
  };
  const std::string A = sj("あ"), I = sj("い"), U = sj("う"), E = sj("え");
  const Case cases[] = {
      {A + I + U + E, {4}, {A + I + U + E}},
      {A + I + U + E, {1, 1}, {A + I, U + E}},
      {A + I + U + E, {3, 1}, {A + I + U, E}},
      {A + I + U, {1, 1}, {A + I, U}},       // the half rounds up to the first part
      {A, {1, 1}, {A, ""}},                  // too short to share
      {A + "ab" + I, {1, 1}, {A + "a", "b" + I}},
      {std::string("\x82"), {1}, {"\x82"}},  // a lead byte alone stays one character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(split_reading(c.reading, c.bases), c.shares) << describe(c.reading);
  }
}

TEST(AnnotationPlacer, ASmallTextGivesEachAnnotationItsPlaces) {
  // Line 1: 18 kanji, then a base of 4 kanji (rows 18-19 of column 0 and 0-1 of column 1) with
  // a reading of eight kana; then two bases side by side, each with its reading; emphasis over
  // five kanji; an external character; then a heading on a line of its own.
  const std::string ka = sj("か");
  std::string text = kanji_run(18);
  size_t split_base = text.size();
  text += kanji_run(4, 100);
  size_t side_a = text.size();
  text += kanji_run(2, 200);
  size_t side_b = text.size();
  text += kanji_run(1, 300);
  size_t emphasis = text.size();
  text += kanji_run(5, 400);
  size_t geta = text.size();
  text += sj("〓") + "\n";
  size_t heading = text.size();
  text += sj("　第一") + "\n";
  TextAnnotations annotations = {
      span(AnnotationKind::Ruby, split_base, side_a, repeat(ka, 8)),
      span(AnnotationKind::Ruby, side_a, side_b, sj("ふたつ")),
      span(AnnotationKind::Ruby, side_b, emphasis, sj("ひとつのよみ")),  // longer than its base
      span(AnnotationKind::Emphasis, emphasis, geta, {}, 3),
      span(AnnotationKind::ExternalCharacter, geta, geta + 2, {}, 0, 0x015536),
      span(AnnotationKind::Heading, heading, text.size() - 1, sj("　第一"), 2),
  };
  Placed out = compose_placed(text, annotations);
  ASSERT_EQ(out.pages.size(), 1u);
  expect_parts(out.placed, {
                               {AnnotationKind::Ruby, 1, 0, 18, 19, repeat(ka, 4)},
                               {AnnotationKind::Ruby, 1, 1, 0, 1, repeat(ka, 4)},
                               {AnnotationKind::Ruby, 1, 1, 2, 3, sj("ふたつ")},
                               {AnnotationKind::Ruby, 1, 1, 4, 4, sj("ひとつのよみ")},
                               {AnnotationKind::Emphasis, 1, 1, 5, 9, ""},
                               {AnnotationKind::ExternalCharacter, 1, 1, 10, 10, ""},
                               // Rule A opens no column for the indent: the heading runs on.
                               {AnnotationKind::Heading, 1, 1, 11, 13, sj("　第一")},
                           });
  EXPECT_EQ(out.placed[4].style, 3);
  EXPECT_EQ(out.placed[5].code, 0x015536u);
  EXPECT_EQ(out.placed[6].style, 2);
}

TEST(AnnotationPlacer, ASpanAcrossPagesAndAHangingMarkGetTheirParts) {
  // 399 kanji, then a base of three: one cell ends page 1, two begin page 2.
  std::string text = kanji_run(399);
  size_t base = text.size();
  text += kanji_run(3, 500);
  size_t emphasis = text.size();
  // Emphasis over the rest of the second page's first column and a closing mark that hangs.
  text += kanji_run(18, 600) + sj("」") + "\n";
  TextAnnotations annotations = {
      span(AnnotationKind::Ruby, base, emphasis, sj("あいうえおか")),
      span(AnnotationKind::SideLine, emphasis, text.size() - 1, {}, 1),
  };
  Placed out = compose_placed(text, annotations);
  ASSERT_EQ(out.pages.size(), 2u);
  expect_parts(out.placed, {
                               {AnnotationKind::Ruby, 1, 19, 19, 19, sj("あい")},
                               {AnnotationKind::Ruby, 2, 0, 0, 1, sj("うえおか")},
                               {AnnotationKind::SideLine, 2, 0, 2, 20, ""},
                           });
}

TEST(AnnotationPlacer, TheTraceChangesNothingOnThePageAndNamesEachCellsCharacter) {
  // A text of everything the composer treats apart: half-width kana with voiced marks, digits,
  // tabs, brackets, marks at the foot, empty lines, a line longer than a piece, a half-page.
  std::mt19937 random(7);
  const std::vector<std::string> parts = {
      kanji_run(3), sj("「"), sj("」"), sj("、"), "\t", "(", ")", "\xB6\xDE", "\xCA\xDF", "12",
      sj("１２"), " ", sj("　"), "\n", "\n\n", "ab", sj("ー"), "$$$$$\n", kanji_run(30, 50)};
  std::string text;
  while (text.size() < 30000) text += parts[random() % parts.size()];
  text += kanji_run(700, 100) + "\n";  // longer than a piece
  // Annotations over every few bytes, none of them a tail: the pages must not change.
  TextAnnotations annotations;
  for (size_t at = 0; at + 6 < text.size(); at += 13) {
    annotations.add(span(AnnotationKind::Emphasis, at, at + 6, {}, 1));
  }
  for (int rule = 0; rule < 2; ++rule) {
    for (int wide = 0; wide < 2; ++wide) {
      ConversionOptions options{wide, wide, 1 - rule, rule};
      SCOPED_TRACE(rule * 2 + wide);
      Composed plain = compose_all(text, options);
      Placed traced = compose_placed(text, annotations, options);
      ASSERT_EQ(plain.pages.size(), traced.pages.size());
      for (size_t p = 0; p < plain.pages.size(); ++p) {
        ASSERT_EQ(plain.pages[p].text(), traced.pages[p].text()) << "page " << p + 1;
      }
      EXPECT_FALSE(traced.placed.empty());
    }
  }
  // Each kanji cell's trace names its bytes in the text.
  TempDir dir;
  write_file(dir / "S.TXT", text);
  auto file = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
  ASSERT_TRUE(file);
  PageTrace trace;
  PageGrid grid;
  uint32_t progress = 0;
  int checked = 0;
  size_t all_cells = 0;
  size_t all_runs = 0;
  do {
    compose_page(*file, {}, progress, grid, &trace);
    // Every filled cell is traced once, in the order of the text.
    int filled = 0;
    for (int slot : COLUMN_SLOTS) {
      for (int row = 0; row < GRID_ROWS; ++row) filled += std::string(grid.cell(row, slot), 2) != "  ";
    }
    int traced_cells = 0;
    uint64_t previous = 0;
    bool in_order = true;
    trace.for_each_cell([&](const TracedCell& traced) {
      ++traced_cells;
      ASSERT_LT(traced.offset, text.size());
      in_order = in_order && (checked == 0 || traced.offset > previous);
      previous = traced.offset;
      std::string cell(grid.cell(traced.row, traced.slot), 2);
      if (static_cast<uint8_t>(cell[0]) >= 0x89 && static_cast<uint8_t>(cell[0]) < 0xA0) {
        ASSERT_EQ(text.substr(traced.offset, 2), cell) << "row " << traced.row << " slot " << traced.slot;
        ++checked;
      }
    });
    EXPECT_TRUE(in_order);
    EXPECT_GE(traced_cells, filled);
    all_cells += traced_cells;
    all_runs += trace.runs().size();
  } while (!file->eof());
  EXPECT_GT(checked, 5000);
  // The runs of kanji tell many cells each.
  EXPECT_LT(all_runs * 2, all_cells);
}

TEST(AnnotationPlacer, BooksWithoutTailsAreTheSameWithAndWithoutThePlacer) {
  std::string text = sj("　吾輩は猫である。名前はまだ無い。") + "\n" + kanji_run(900) + "\n";
  TempDir dir;
  write_file(dir / "S.TXT", text);
  std::string books[2];
  for (int with = 0; with < 2; ++with) {
    auto source = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
    std::string name = with ? "B.SRN" : "A.SRN";
    auto book = TextFile::open((dir / name).string(), TextFile::Mode::Write);
    ASSERT_TRUE(source && book);
    AnnotationPlacer placer({span(AnnotationKind::Ruby, 2, 6, sj("わがはい"))});
    PageGrid grid;
    uint32_t progress = 0;
    BookWriteResult written =
        write_book(*source, *book, {}, progress, grid, {}, with ? &placer : nullptr);
    ASSERT_TRUE(written.ok && book->close());
    books[with] = read_file(dir / name);
    if (with) {
      expect_parts(placer.finish(), {{AnnotationKind::Ruby, 1, 0, 1, 2, sj("わがはい")}});
    }
  }
  EXPECT_EQ(books[0], books[1]);
}

// A tail set toward the foot: `head` then the tail on one line, then `after` on the next.
struct TailCase {
  const char* name;
  std::string before;  // whole lines before the line
  std::string head;
  std::string tail;
  int raise;
  std::string after;
  std::vector<std::string> columns;  // expected columns of the first page
};

TEST(AnnotationPlacer, TailsEndTheirRaiseAboveTheFootAndWhatFollowsBeginsAColumn) {
  const std::string K = kanji_run(3, 700);  // the tail
  const std::string A = kanji_run(2, 800);  // what follows
  auto at_rows = [](int first, const std::string& chars) { return cells(std::string(2 * first, ' ') + chars); };
  const std::vector<TailCase> cases = {
      {"set to the foot after a short head", "", kanji_run(5), K, 0, A,
       {kanji_run(5) + std::string(24, ' ') + K, A}},
      {"two above the foot", "", kanji_run(5), K, 2, A,
       {kanji_run(5) + std::string(20, ' ') + K, A}},
      {"exactly fitting after its head", "", kanji_run(17), K, 0, A, {kanji_run(17) + K, A}},
      {"too long for what is left: the foot of the next column", "", kanji_run(18), K, 0, A,
       {kanji_run(18), at_rows(17, K), A}},
      {"a whole line set to the foot", "", "", K, 0, A, {at_rows(17, K), A}},
      {"a whole line after a line of its own", kanji_run(4) + "\n", "", K, 0, A,
       {kanji_run(4) + std::string(26, ' ') + K, A}},
      {"a raise deeper than the column leaves one row", "", "", kanji_run(1, 700), 40, A,
       {cells(kanji_run(1, 700)), A}},
      {"longer than a column: a column of its own, run on", "", kanji_run(3), kanji_run(25, 700), 0,
       A, {kanji_run(3), kanji_run(20, 700), kanji_run(5, 720), A}},
      {"with a closing mark at its end", "", kanji_run(2), kanji_run(2, 700) + sj("」"), 0, A,
       {kanji_run(2) + std::string(30, ' ') + kanji_run(2, 700) + V_CLOSE_CORNER, A}},
      {"an empty line after it leaves one blank column", "", kanji_run(2), K, 0, "\n" + A,
       {kanji_run(2) + std::string(30, ' ') + K, "", A}},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.before + c.head;
    size_t begin = text.size();
    text += c.tail;
    size_t end = text.size();
    text += "\n" + c.after + "\n";
    Placed out = compose_placed(text, {span(AnnotationKind::RaiseFromFoot, begin, end, {},
                                            static_cast<uint8_t>(c.raise))});
    ASSERT_FALSE(out.pages.empty());
    expect_columns(out.pages[0], c.columns);
    EXPECT_TRUE(out.placed.empty());
  }
}

TEST(AnnotationPlacer, TheLinesOfABlockSetToTheFootTakeAColumnEach) {
  // Three whole lines raised by two, as a block of them gives: each ends two rows above the foot
  // of a column of its own, the text before and after them in columns of their own too.
  const std::string lines[] = {kanji_run(3, 100), kanji_run(5, 200), kanji_run(1, 300)};
  std::string text = kanji_run(4) + "\n";
  TextAnnotations tails;
  for (const std::string& line : lines) {
    tails.add(span(AnnotationKind::RaiseFromFoot, text.size(), text.size() + line.size(), {}, 2));
    text += line + "\n";
  }
  text += kanji_run(2, 400) + "\n";
  Placed out = compose_placed(text, tails);
  auto raised = [](const std::string& line) {
    return std::string(2 * 18 - line.size(), ' ') + line;
  };
  expect_columns(out.pages[0], {kanji_run(4) + std::string(2 * 11, ' ') + lines[0],
                                raised(lines[1]), raised(lines[2]), kanji_run(2, 400)});
}

TEST(AnnotationPlacer, ATailThatDoesNotFitTheLastColumnGoesToTheFootOnTheNextPage) {
  // Nineteen full columns and 18 kanji: the tail of three needs the next column, on page 2.
  std::string text = kanji_run(19 * 20 + 18);
  size_t begin = text.size();
  text += kanji_run(3, 700);
  size_t end = text.size();
  size_t ruby = end - 2;
  text += "\n" + kanji_run(2, 800) + "\n";
  Placed out = compose_placed(text, {span(AnnotationKind::RaiseFromFoot, begin, end),
                                     span(AnnotationKind::Ruby, ruby, end, sj("よ"))});
  ASSERT_EQ(out.pages.size(), 2u);
  expect_columns(out.pages[1], {std::string(34, ' ') + kanji_run(3, 700), kanji_run(2, 800)});
  expect_parts(out.placed, {{AnnotationKind::Ruby, 2, 0, 19, 19, sj("よ")}});
  // Spaces skipped at a line start, rule B and a half-width tail reckon its cells as placed.
  std::string line = "  ab" + std::string("\xB6\xDE") + "\t" + sj("」");
  Placed skipped = compose_placed(kanji_run(4) + "\n" + line + "\n",
                                  {span(AnnotationKind::RaiseFromFoot, 9, 9 + line.size())},
                                  {1, 0, 1, 0});
  expect_columns(skipped.pages[0],
                 {kanji_run(4) + std::string(24, ' ') + sj("ａｂ") + sj("ガ") + V_CLOSE_CORNER});
}

}  // namespace
}  // namespace soran
