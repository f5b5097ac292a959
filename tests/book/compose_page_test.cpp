// The page composer: layout, line breaks, conversions and hostile input, asserted on the exact
// bytes of the grid.
#include <gtest/gtest.h>
#include <random>

#include "book/compose_page.h"
#include "convert_test_helpers.h"

namespace soran::test {
namespace {

// One row of a layout table. Columns are listed from the right, two bytes per cell. Cells missing
// at the end of a column, and columns missing at the end of the list, are expected to be blank, so
// a short list still checks the whole page.
struct Case {
  // Not owned: the tables pass string literals, which outlive the run.
  const char* name;
  std::string source;
  std::vector<std::string> columns;  // expected columns of the first page
};

// Composes each source from a file of its own and checks page 0 only, so a case that runs on to a
// second page needs a test that looks at the other pages itself. The trace puts the case name into
// failures raised inside expect_columns.
void run_cases(const std::vector<Case>& cases, const ConversionOptions& settings) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Composed composed = compose_all(c.source, settings);
    ASSERT_FALSE(composed.pages.empty());
    expect_columns(composed.pages[0], c.columns);
  }
}

std::string col_of_kanji(int count, int first = 0) {
  return kanji_run(count, first);
}

// Twenty characters fill a column, leaving only the 21st grid row, where closing marks may hang.
// Nineteen leave one free cell at the foot, which is where the rule for opening marks applies.
const std::string K20 = kanji_run(20);
const std::string K19 = kanji_run(19);
const std::string A = sj("あ");
const std::string I = sj("い");
const std::string U = sj("う");
const std::string E = sj("え");

// compose_all composes before it tests for the end of the file, so even an empty source gives one
// page.
TEST(ComposePage, EmptySourceGivesOneBlankPage) {
  Composed composed = compose_all("");
  ASSERT_EQ(composed.pages.size(), 1u);
  expect_columns(composed.pages[0], {});
  EXPECT_EQ(composed.progress[0], 0u);
}

TEST(ComposePage, CharactersRunDownTheColumnsFromTheRight) {
  Composed composed = compose_all(kanji_run(25));
  ASSERT_EQ(composed.pages.size(), 1u);
  expect_columns(composed.pages[0], {col_of_kanji(20), col_of_kanji(5, 20)});
  // Cells are two bytes wide and columns three bytes apart, so the first column starts at byte 71
  // of the 73 text bytes and the second at 68.
  EXPECT_EQ(std::string(composed.pages[0].cell(0, 71), 2), kanji(0));
  EXPECT_EQ(std::string(composed.pages[0].cell(19, 71), 2), kanji(19));
  EXPECT_EQ(std::string(composed.pages[0].cell(0, 68), 2), kanji(20));
}

TEST(ComposePage, TwentyColumnsOfTwentyAroundTheGutter) {
  // 20 columns of 20 take 400 characters, so the 401st must open a second page.
  Composed composed = compose_all(kanji_run(401));
  ASSERT_EQ(composed.pages.size(), 2u);
  std::vector<std::string> full;
  for (int c = 0; c < PAGE_COLUMNS; ++c) full.push_back(col_of_kanji(20, 20 * c));
  expect_columns(composed.pages[0], full);
  // Slot 44 is the last column of the right half-page; slot 35 the first of the left one.
  EXPECT_EQ(std::string(composed.pages[0].cell(0, 44), 2), kanji(180));
  // From column 9 to column 10 the slot drops by 9 instead of 3: the gutter lies between the
  // half-pages. Ten columns of 20 come before this one, hence character 200.
  EXPECT_EQ(std::string(composed.pages[0].cell(0, 35), 2), kanji(200));
  expect_columns(composed.pages[1], {kanji(400)});
}

// A line end alone does not end a column, so it takes an empty line to leave a blank one. Where a
// column has only just been opened at the top of a page or half-page, the empty line has no
// effect. The marker line of five dollar signs moves to column 10, which is why nine blank columns
// follow A there.
TEST(ComposePage, EmptyLines) {
  run_cases(
      {
          {"ignored at the top of the page", "\n\n" + A, {A}},
          {"one blank column after text", A + "\n\n" + I, {A, "", I}},
          {"a second one leaves one more", A + "\n\n\n" + I, {A, "", "", I}},
          {"ignored at the top of the left half-page",
           A + "\n$$$$$\n\n" + I,
           {A, "", "", "", "", "", "", "", "", "", I}},
          {"after a full column only the opened column stays blank",
           K20 + "\n\n" + I,
           {K20, "", I}},
      },
      ConversionOptions{});
}

TEST(ComposePage, SkippedLeadingSpaces) {
  ConversionOptions rule_a = settings_with(0, 0, 1, RULE_A);
  ConversionOptions rule_b = settings_with(0, 0, 1, RULE_B);
  run_cases(
      {
          {"any mix of spaces", " " + sj("　") + " " + A, {A}},
          {"a line of spaces adds nothing and ends no column",
           A + "\n  " + sj("　") + "\n" + I,
           {A + I}},
          {"later spaces stay", A + " " + I, {A + "  " + I}},
      },
      rule_a);
  // These two sources do open a column under rule B when leading spaces are kept, as the rule B
  // test below shows. With skipping switched on, the text runs on in the same column.
  run_cases(
      {
          {"rule B does not break before an opening mark",
           A + "\n" + sj("「") + I,
           {A + V_OPEN_CORNER + I}},
          {"rule B does not break before an indent", A + "\n" + sj("　") + I, {A + I}},
      },
      rule_b);
}

// Default options are used here, so this also pins that they behave as rule A.
TEST(ComposePage, RuleAEndsTheColumnAfterALineEndingInAClosingMark) {
  struct Mark {
    const char* utf8;
    std::string cell;
  };
  // Several marks share one vertical code: the round and the tortoise-shell bracket both give EB
  // D5, the angle bracket and the full-width greater-than sign both EB D7. The closing quotation
  // marks keep their ordinary codes 81 66 and 81 68.
  std::vector<Mark> marks = {{"。", "\xEB\xE3"}, {"．", "\xEB\xE5"}, {"’", "\x81\x66"},
                             {"”", "\x81\x68"},  {"）", "\xEB\xD5"}, {"〕", "\xEB\xD5"},
                             {"］", "\xEB\xDF"}, {"｝", "\xEB\xDD"}, {"〉", "\xEB\xD7"},
                             {"》", "\xEB\xE1"}, {"」", "\xEB\xD3"}, {"』", "\xEB\xD9"},
                             {"】", "\xEB\xDB"}, {"＞", "\xEB\xD7"}};
  std::vector<Case> cases;
  for (const Mark& m : marks) {
    // The mark serves as case name and as source text. The name stays valid because it points to a
    // literal, not into the vector.
    cases.push_back({m.utf8, A + sj(m.utf8) + "\n" + I, {A + m.cell, I}});
  }
  cases.push_back({"CR LF line ends too", A + sj("」") + "\r\n" + I, {A + V_CLOSE_CORNER, I}});
  cases.push_back({"a comma does not end it", A + sj("、") + "\n" + I, {A + V_COMMA + I}});
  cases.push_back({"a kanji does not end it", A + "\n" + I, {A + I}});
  cases.push_back(
      {"only at the end of the line", A + sj("」") + I + "\n" + U, {A + V_CLOSE_CORNER + I + U}});
  cases.push_back(
      {"an opening mark begins no column", A + "\n" + sj("「") + I, {A + V_OPEN_CORNER + I}});
  run_cases(cases, ConversionOptions{});
}

// Under this rule the start of a line decides, not the end of the one before. A column is opened
// only if the current one already holds text; at a fresh column, whether after a full one, an
// empty line or the half-page marker, the line starts right there, so no extra blank column
// appears.
TEST(ComposePage, RuleBOpensAColumnForALineBeginningWithAnIndentOrAnOpeningMark) {
  run_cases(
      {
          {"corner bracket", A + "\n" + sj("「") + I, {A, V_OPEN_CORNER + I}},
          {"ASCII space stays as the first cell", A + "\n " + I, {A, BLANK + I}},
          {"full-width space stays as the first cell", A + "\n" + sj("　") + I, {A, sj("　") + I}},
          {"parenthesis", A + "\n" + sj("（") + I, {A, V_OPEN_PAREN + I}},
          {"quotation mark", A + "\n" + sj("‘") + I, {A, "\x81\x65" + I}},
          {"not at the top of the page", sj("「") + A, {V_OPEN_CORNER + A}},
          {"not at the top of the left half-page",
           A + "\n$$$$$\n" + sj("「") + I,
           {A, "", "", "", "", "", "", "", "", "", V_OPEN_CORNER + I}},
          {"not right after a full column", K20 + "\n" + sj("「") + I, {K20, V_OPEN_CORNER + I}},
          {"not right after a hanging mark",
           K20 + sj("。") + "\n" + sj("「") + I,
           {K20 + V_PERIOD, V_OPEN_CORNER + I}},
          {"not right after an empty line", A + "\n\n" + sj("「") + I, {A, "", V_OPEN_CORNER + I}},
          {"other lines continue the column", A + "\n" + I, {A + I}},
          {"an ASCII parenthesis is no opening mark here", A + "\n(" + I, {A + V_OPEN_PAREN + I}},
          {"a closing mark ends no column", A + sj("」") + "\n" + I, {A + V_CLOSE_CORNER + I}},
      },
      settings_with(0, 0, 0, RULE_B));
}

// The hanging row takes a closing mark that follows directly on a full column, and the next
// character then starts the next column. An ASCII closing brace hangs in the vertical parenthesis
// form, although inside a column it stays a plain brace. A full-width space is swallowed here,
// while an ASCII space moves on and takes a cell.
TEST(ComposePage, HangingRowBelowAFullColumn) {
  run_cases(
      {
          {"period hangs", K20 + sj("。") + I, {K20 + V_PERIOD, I}},
          {"closing corner bracket hangs", K20 + sj("」") + I, {K20 + V_CLOSE_CORNER, I}},
          {"colon hangs in its vertical form", K20 + sj("：") + I, {K20 + "\x81\x64", I}},
          {"full-width space is dropped", K20 + sj("　") + I, {K20, I}},
          {"ASCII ) hangs", K20 + ")" + I, {K20 + V_CLOSE_PAREN, I}},
          {"ASCII } hangs", K20 + "}" + I, {K20 + V_CLOSE_PAREN, I}},
          {"ASCII > hangs", K20 + ">" + I, {K20 + V_CLOSE_PAREN, I}},
          {"a kanji begins the next column", K20 + U + I, {K20, U + I}},
          {"an ASCII space begins the next column", K20 + " " + I, {K20, BLANK + I}},
          {"an opening mark begins the next column", K20 + sj("「") + I, {K20, V_OPEN_CORNER + I}},
          {"a tab is dropped in the next column", K20 + "\t" + I, {K20, I}},
      },
      ConversionOptions{});
}

// With 19 cells taken, an opening mark would land in the last one. It moves to the next column
// instead and the foot stays blank, so the mark is not parted from the text it opens.
TEST(ComposePage, OpeningMarkNeverStandsAtTheFootOfAColumn) {
  run_cases(
      {
          {"corner bracket", K19 + sj("「") + I, {K19, V_OPEN_CORNER + I}},
          {"ASCII (", K19 + "(" + I, {K19, V_OPEN_PAREN + I}},
          {"ASCII <", K19 + "<" + I, {K19, V_OPEN_PAREN + I}},
          {"ASCII {", K19 + "{" + I, {K19, "{ " + I}},
          {"angle bracket", K19 + sj("＜") + I, {K19, "\xEB\xD6" + I}},
          {"quotation mark", K19 + sj("“") + I, {K19, "\x81\x67" + I}},
          {"a closing mark stays", K19 + sj("」") + I, {K19 + V_CLOSE_CORNER, I}},
          {"a period in the middle of a line stays in the last row", K19 + sj("。") + U + I, {K19 + V_PERIOD, U + I}},
      },
      ConversionOptions{});
}

TEST(ComposePage, HalfPageMarker) {
  Composed right = compose_all(A + "\n$$$$$ the rest is ignored\n" + I);
  ASSERT_EQ(right.pages.size(), 1u);
  expect_columns(right.pages[0], {A, "", "", "", "", "", "", "", "", "", I});
  EXPECT_EQ(right.progress[0], 5u) << "the marker line is not counted";

  // 200 characters fill the right half-page, so U stands in column 10, already on the left. A
  // marker met there ends the page instead of moving to column 10.
  Composed left = compose_all(kanji_run(200) + "\n" + U + "\n$$$$$\n" + E);
  ASSERT_EQ(left.pages.size(), 2u);
  std::vector<std::string> first;
  for (int c = 0; c < 10; ++c) first.push_back(col_of_kanji(20, 20 * c));
  first.push_back(U);
  expect_columns(left.pages[0], first);
  expect_columns(left.pages[1], {E});

  // Four signs are one short of a marker and are set as ordinary text, one cell each.
  Composed four = compose_all("$$$$");
  expect_columns(four.pages[0], {"$ $ $ $ "});
}

// Once the last cell is filled, what has not been taken must be read again for the next page. A
// line end left over this way looks like an empty line at the top of that page and is ignored, so
// E still comes first. In the last case 380 characters fill 19 columns and A stands in the
// twentieth; the new column rule B asks for can only be on the next page.
TEST(ComposePage, APageFullInsideALineContinuesAtItsFirstByteNotTaken) {
  const std::string K400 = kanji_run(400);
  struct PageCase {
    const char* name;
    std::string source;
    ConversionOptions settings;
    std::string second_page_first_column;
  };
  std::vector<PageCase> cases = {
      {"the next character", kanji_run(401), {}, kanji(400)},
      {"a pushed-back line end is ignored at the top", K400 + "\n" + E, {}, E},
      {"a pushed-back CR LF too", K400 + "\r\n" + E + "\r\n", {}, E},
      {"leading spaces of the rest are skipped", K400 + "  " + sj("　") + E,
       settings_with(0, 0, 1, RULE_A), E},
      {"and kept without the setting", K400 + " " + E, {}, BLANK + E},
      {"a CR before the last character taken", kanji_run(399) + "\r" + A + I, {}, I},
      {"a CR right after it", K400 + "\r" + I, {}, I},
      {"rule A pushes back the line end", kanji_run(399) + sj("」") + "\n" + E, {}, E},
      {"a pushed-back rule B line start", kanji_run(380) + A + "\n" + sj("「") + I,
       settings_with(0, 0, 0, RULE_B), V_OPEN_CORNER + I},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Composed composed = compose_all(c.source, c.settings);
    ASSERT_EQ(composed.pages.size(), 2u);
    // The readable form is compared first so that a failure shows characters; the comparison of
    // raw bytes after it is the exact one.
    EXPECT_EQ(describe(column(composed.pages[1], 0)), describe(cells(c.second_page_first_column)));
    EXPECT_EQ(column(composed.pages[1], 0), cells(c.second_page_first_column));
    // Proves that the rest of the source did not spill into a further column, for example through
    // an unwanted break.
    EXPECT_EQ(column(composed.pages[1], 1), cells(""));
  }
}

TEST(ComposePage, ProgressCountsTheBytesTakenWithoutCarriageReturns) {
  Composed short_text = compose_all(A + I + "\r\n" + U + "\r\n");
  EXPECT_EQ(short_text.progress, std::vector<uint32_t>({8}));
  // 802 bytes in one line: the first page takes 800 of them, the second the rest.
  Composed long_line = compose_all(kanji_run(401) + "\r\n");
  // 802 bytes of text plus the line feed make 803.
  EXPECT_EQ(long_line.progress, std::vector<uint32_t>({800, 803}));
}

// A voiced or semi-voiced mark is merged only with a kana that has such a form; after anything
// else it becomes a character with a cell of its own. Half-width brackets of the corner kind stop
// at the horizontal code, while ASCII parentheses go on to the vertical one.
TEST(ComposePage, FullWidthConversion) {
  run_cases(
      {
          {"voiced kana join", "\xB6\xDE", {"\x83\x4B"}},                        // ｶﾞ -> ガ
          {"semi-voiced kana join", "\xCA\xDF", {"\x83\x70"}},                   // ﾊﾟ -> パ
          {"u with a voiced mark", "\xB3\xDE", {"\x83\x94"}},                    // ｳﾞ -> ヴ
          {"other kana keep the mark apart", "\xB1\xDE", {"\x83\x41\x81\x4A"}},  // ｱﾞ -> ア゛
          {"ka with a semi-voiced mark", "\xB6\xDF", {"\x83\x4A\x81\x4B"}},      // ｶﾟ -> カ゜
          {"a mark after a letter", "A\xDE", {"\x82\x60\x81\x4A"}},
          {"a mark alone", "\xDF", {"\x81\x4B"}},
          {"letters and space", "Az ", {"\x82\x60\x82\x9A\x81\x40"}},
          {"yen sign and overline", "\\~", {"\x81\x8F\x81\x50"}},
          {"dash and prolonged mark", "-\xB0", {"\x81\x62\x81\x62"}},
          {"parentheses take vertical forms",
           "()<>",
           {V_OPEN_PAREN + V_CLOSE_PAREN + V_OPEN_PAREN + V_CLOSE_PAREN}},
          {"braces stay horizontal", "{}", {"\x81\x6F\x81\x70"}},
          {"a half-width corner bracket becomes the horizontal one", "\xA2", {"\x81\x75"}},
          {"a full-width corner bracket takes its vertical form", sj("「"), {V_OPEN_CORNER}},
          {"bytes without a full-width form stay",
           "\x7F\x80\xFD\xFE\xFF\x01",
           {"\x7F \x80 \xFD \xFE \xFF \x01 "}},
          {"a mark after such a byte keeps its own cell", "\x7F\xDE", {"\x7F \x81\x4A"}},
          {"digits without kanji numerals", "24", {"\x82\x51\x82\x53"}},
      },
      settings_with(1, 0, 0, RULE_A));
  // Without the conversion, a mark is stored as the second byte of the cell before it, whatever
  // byte that cell holds, so B6 DE CA DF takes two cells and not four.
  run_cases(
      {
          {"kana and mark share one cell", "\xB6\xDE\xCA\xDF", {"\xB6\xDE\xCA\xDF"}},
          {"a mark joins any byte", "A\xDE", {"A\xDE"}},
          {"dash and prolonged mark become a bar", "-\xB0", {"| | "}},
          {"half-width corner bracket stays", "\xA2", {"\xA2 "}},
          {"letters stay", "Az", {"A z "}},
          {"braces stay", "{}", {"{ } "}},
          {"parentheses take vertical forms", "(>", {V_OPEN_PAREN + V_CLOSE_PAREN}},
      },
      ConversionOptions{});
}

// Digits are replaced one by one, so 10 becomes the signs for one and zero, not the sign for ten.
// A digit sharing its cell with a voiced mark is left alone.
TEST(ComposePage, KanjiNumerals) {
  const std::string nijuuyon = "\x93\xF1\x81\x5A\x93\xF1\x8E\x6C";  // 二〇二四
  run_cases(
      {
          {"ASCII digits", "2024", {nijuuyon}},
          {"full-width digits", sj("２０２４"), {nijuuyon}},
          {"no positional notation", "10", {"\x88\xEA\x81\x5A"}},
          {"every digit",
           "0123456789",
           {"\x81\x5A\x88\xEA\x93\xF1\x8E\x4F\x8E\x6C\x8C\xDC\x98\x5A\x8E\xB5\x94\xAA\x8B\xE3"}},
          {"a voiced mark keeps its digit", "2\xDE", {"2\xDE"}},
      },
      settings_with(0, 1, 0, RULE_A));
  // With both conversions on, kanji numerals win over full-width digits.
  run_cases(
      {{"ASCII digits", "2024", {nijuuyon}}, {"full-width digits", sj("２０２４"), {nijuuyon}}},
      settings_with(1, 1, 0, RULE_A));
  run_cases({{"full-width digits stay", sj("２"), {sj("２")}}}, ConversionOptions{});
}

TEST(ComposePage, TabsTakeNoCell) {
  run_cases({{"tabs", A + "\t" + I + "\t\t" + U, {A + I + U}}}, ConversionOptions{});
}

TEST(ComposePage, BadInputNeverReachesTheGridAsNulLineFeedOrLoneTrailByte) {
  run_cases(
      {
          {"NUL ends the line", A + std::string("\0", 1) + I + "\n" + U, {A + U}},
          {"lead byte before the line end", A + "\x88\n" + I, {A + "\x88 " + I}},
          {"lead byte at the very end", A + "\x88", {A + "\x88 "}},
          {"lead byte before a NUL", std::string("\x88\0", 2) + I, {"\x88 "}},
          {"1Ah ends the text", A + "\x1A" + I + "\n", {A}},
          {"a lone CR is dropped", A + "\r" + I, {A + I}},
      },
      ConversionOptions{});
}

TEST(ComposePage, ADoubleByteCharacterIsNeverSplitBetweenLinePieces) {
  // Tabs take no cell, so a piece of 1023 bytes can end inside the first page.
  const std::string a_kanji = "\x88\x9F";  // 亜: both of its bytes lie in the lead-byte range
  auto tabs = [](size_t n) { return std::string(n, '\t'); };
  // Looking at byte 1023 alone cannot settle the cut, because 9F may be a lead or a trail byte.
  // After 1022 tabs it is the lead of A and has to wait for the next piece; after 1021 tabs and
  // the kanji 88 9F it is a trail byte and has to stay. Only the characters before it tell the two
  // apart.
  run_cases(
      {
          {"a lead byte that would end the piece begins the next",
           tabs(1022) + A + "b",
           {A + "b "}},
          {"after a character whose trail byte looks like a lead",
           tabs(1020) + a_kanji + A + "b",
           {a_kanji + A + "b "}},
          {"a trail byte in the lead range ends the piece",
           tabs(1021) + a_kanji + "b",
           {a_kanji + "b "}},
          {"a character that just fits", tabs(1021) + A + "b", {A + "b "}},
      },
      ConversionOptions{});
  run_cases(
      {{"rule B opens no column at the cut", tabs(1022) + sj("「") + "b", {V_OPEN_CORNER + "b "}}},
      settings_with(0, 0, 0, RULE_B));
}

// Where a line is read in pieces, or its text is cut by a NUL, the page is laid out as if the
// line went on: a column filled by the last character of a piece is still the current column,
// so a closing mark that begins the next piece hangs below it.
TEST(ComposePage, APieceBoundaryChangesNothingOnThePage) {
  auto tabs = [](size_t n) { return std::string(n, '\t'); };
  const std::string period = sj("。");
  // 983 tabs and the 40 bytes of K20 make exactly 1023, so the piece ends with the character that
  // fills the column. In the NUL case the dropped text takes its line end with it, and the mark on
  // the next line hangs as well.
  run_cases(
      {
          {"a piece of 1023 bytes that fills its column", tabs(983) + K20 + period + "\r\n" + I,
           {K20 + V_PERIOD, I}},
          {"a closing parenthesis after the cut", tabs(983) + K20 + ")" + I,
           {K20 + V_CLOSE_PAREN, I}},
          {"a kanji after the cut begins the next column", tabs(983) + K20 + I, {K20, I}},
          {"a line cut by a NUL", K20 + std::string("\0", 1) + "xyz\n" + period + I,
           {K20 + V_PERIOD, I}},
      },
      ConversionOptions{});
  // The last column of the page: the mark still hangs on it, and the next page begins after it.
  std::string source;
  // Each line fills its column exactly, and its line end adds no blank one, so 19 lines leave just
  // the last column free.
  for (int c = 0; c < PAGE_COLUMNS - 1; ++c) source += K20 + "\n";
  Composed composed = compose_all(source + tabs(1023 - 40) + K20 + period + I);
  ASSERT_EQ(composed.pages.size(), 2u);
  // Twenty characters and the hanging mark are all 21 cells of the column, so no padding is needed
  // for the comparison.
  EXPECT_EQ(column(composed.pages[0], PAGE_COLUMNS - 1), K20 + V_PERIOD);
  expect_columns(composed.pages[1], {I});
}

TEST(ComposePage, ALineOfSeveralMegabytes) {
  const size_t chars = 1'500'000;
  std::string line;
  for (size_t i = 0; i < chars; ++i) line += A;
  Composed composed = compose_all(line + "\n");
  // 1,500,000 characters at 400 a page give 3750 full pages, and the blank one makes 3751.
  ASSERT_EQ(composed.pages.size(), chars / 400 + 1);  // the pushed-back line end: a blank page
  size_t found = 0;
  for (const PageGrid& page : composed.pages) {
    expect_grid_shape(page);
    for (int c = 0; c < PAGE_COLUMNS; ++c) {
      // Stepping by two bytes compares whole cells, so a match across two neighbouring cells is
      // not counted. The total shows that no character was lost or doubled at a piece or page
      // boundary.
      std::string col = column(page, c);
      for (size_t k = 0; k < col.size(); k += 2) found += col.compare(k, 2, A) == 0;
    }
  }
  EXPECT_EQ(found, chars);
  expect_columns(composed.pages.back(), {});
}

TEST(ComposePage, BinaryFilesKeepTheGridWhole) {
  // The fixed seed gives the same bytes in each run, so a failing trial can be repeated.
  std::mt19937 random(20240601);
  for (int trial = 0; trial < 8; ++trial) {
    std::string bytes(64 * 1024, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    // Some trials with more line ends, marks and lead bytes than noise would give.
    if (trial % 2) {
      for (size_t i = 0; i < bytes.size(); i += 37) bytes[i] = '\n';
      // Runs after the line feeds and overwrites those that fall on its positions. 81 is a lead
      // byte, so many of them meet a following byte that is no valid trail.
      for (size_t i = 5; i < bytes.size(); i += 11) bytes[i] = '\x81';
    }
    SCOPED_TRACE(trial);
    // The four bits of the counter are the four settings, from full-width conversion in bit 0 to
    // the break rule in bit 3, so the 16 rounds cover each combination. No expected layout exists
    // for noise; only the grid's shape and the wholeness of its characters are checked.
    for (int settings = 0; settings < 16; ++settings) {
      Composed composed = compose_all(bytes, settings_with(settings & 1, (settings >> 1) & 1,
                                                           (settings >> 2) & 1, settings >> 3));
      for (const PageGrid& page : composed.pages) {
        expect_grid_shape(page);
        expect_whole_characters(page);
      }
    }
  }
}

}  // namespace
}  // namespace soran::test
