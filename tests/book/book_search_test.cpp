// Finding a text in a book as the reader sees it: across column ends, half-pages and pages, the
// vertical forms of the marks and the two widths of letters and digits alike, round the end of
// the book both ways, and in a book far longer than any novel.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "book/book_search.h"
#include "book/convert_test_helpers.h"
#include "book/search_key.h"
#include "support/test_books.h"

namespace soran::test {
namespace {

class BookSearchTest : public ::testing::Test {
 protected:
  // Converts `source` (Shift-JIS) into the book and opens it with its page table.
  int open(std::string_view source, const Settings& settings = {}) {
    write_file(dir / "SOURCE.TXT", source);
    int written = write_test_book(dir / "SOURCE.TXT", dir / "BOOK.SRN", settings);
    open_file();
    return written;
  }
  void open_file() {
    file = TextFile::open((dir / "BOOK.SRN").string(), TextFile::Mode::Read);
    ASSERT_NE(file, nullptr);
    count_pages(*file, table);
  }

  std::optional<SearchHit> next(std::string_view utf8, BookPlace from = {1, 0}) {
    BookSearch search(*file, table);
    return search.find_next(typed_text_keys(sj(utf8)), from);
  }
  std::optional<SearchHit> previous(std::string_view utf8, BookPlace before) {
    BookSearch search(*file, table);
    return search.find_previous(typed_text_keys(sj(utf8)), before);
  }

  static std::string sj(std::string_view utf8) {
    std::string s;
    utf8_to_sjis(utf8, s, "?");
    return s;
  }

  TempDir dir;
  std::unique_ptr<TextFile> file;
  PageTable table;
};

// The cells of kanji(first) .. kanji(first + count - 1), typed as the search takes them.
std::string kanji_query(int first, int count) { return sjis_to_utf8(kanji_run(count, first)); }

TEST_F(BookSearchTest, FindsATextAcrossTheEndsOfColumnsHalfPagesAndPages) {
  // One line of 405 kanji: 20 to a column, 200 to a half-page, 400 to a page.
  ASSERT_EQ(open(kanji_run(405) + "\n"), 2);
  struct Case {
    const char* what;
    int first;  // the kanji the text begins with
    std::vector<PageCell> cells;
  };
  const Case cases[] = {
      {"within a column", 3, {{1, 71, 3}, {1, 71, 4}, {1, 71, 5}}},
      {"across a column end", 18, {{1, 71, 18}, {1, 71, 19}, {1, 68, 0}}},
      {"across the gutter", 199, {{1, 44, 19}, {1, 35, 0}, {1, 35, 1}}},
      {"across a page break", 398, {{1, 8, 18}, {1, 8, 19}, {2, 71, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hit = next(kanji_query(c.first, 3));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->cells, c.cells);
    EXPECT_EQ(hit->start.page, c.cells.front().page);
  }
}

TEST_F(BookSearchTest, MarksAreFoundInTheirVerticalFormsAndBothWidthsAreOne) {
  Settings full_width;
  full_width.to_full_width = 1;
  ASSERT_EQ(open(sj("「ラーメン」と言った。\nＡＢＣ１２３は。\n(abc)-42の話：\n"), full_width), 1);
  struct Case {
    const char* what;
    const char* typed;
    int column;  // the column the hit begins in, counted from 0
    int row;
  };
  const Case cases[] = {
      {"the opening bracket and the long vowel mark", "「ラー", 0, 0},
      {"the closing bracket and the comma-like full stop", "」と言った。", 0, 5},
      {"half-width letters and digits find full-width ones", "abc123", 1, 0},
      {"small letters find capitals", "ｂｃ１２３は", 1, 1},
      {"full-width brackets and dash find the half-width ones of the source", "（ＡＢＣ）－４２", 2, 0},
      {"the colon, which trades places with the two-dot leader", "の話：", 2, 8},
      {"spaces typed are passed over", "ラー メン", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hit = next(c.typed);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->start.cell, c.column * 21 + c.row);
  }
  EXPECT_FALSE(next("ラーメンと"));
  EXPECT_FALSE(next("")) << "an empty text finds nothing";
}

TEST_F(BookSearchTest, GoesRoundTheEndOfTheBookBothWays) {
  // "目印" on pages 1 and 3, twice on page 3.
  std::string source;
  for (int page = 1; page <= 4; ++page) {
    for (int column = 0; column < 20; ++column) {
      std::string line = kanji_run(10, column * 10);
      if ((page == 1 && column == 4) || (page == 3 && (column == 2 || column == 15))) line += sj("目印");
      source += line + sj("。") + "\n";
    }
  }
  ASSERT_GE(open(source), 4);
  const int col2 = 2 * 21 + 10, col4 = 4 * 21 + 10, col15 = 15 * 21 + 10;

  struct Case {
    const char* what;
    bool forward;
    BookPlace from;
    BookPlace found;
  };
  const Case cases[] = {
      {"forward from the page after page 1", true, {2, 0}, {3, col2}},
      {"forward finds the second hit of the same page", true, {3, col2 + 1}, {3, col15}},
      {"forward past the last hit goes round to page 1", true, {3, col15 + 1}, {1, col4}},
      {"forward from beyond the last page starts at page 1", true, {9, 0}, {1, col4}},
      {"forward from the place of a hit finds that hit", true, {1, col4}, {1, col4}},
      {"back from page 3 finds page 1", false, {3, col2}, {1, col4}},
      {"back from page 1 goes round to the last hit of the book", false, {1, col4}, {3, col15}},
      {"back within page 3", false, {3, col15}, {3, col2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hit = c.forward ? next("目印", c.from) : previous("目印", c.from);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->start, c.found);
  }
  EXPECT_FALSE(next("目印目印", {2, 0})) << "a miss, searched round the whole book";
  EXPECT_FALSE(previous("印目", {2, 0}));
}

TEST_F(BookSearchTest, OneHitBeforeTheStartIsFoundByGoingRound) {
  // The only hit lies on the page searched from; the search comes round to it last.
  ASSERT_EQ(open(kanji_run(30) + "\n"), 1);
  auto hit = next(kanji_query(25, 2), {2, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->start, (BookPlace{1, 21 + 5}));
}

TEST_F(BookSearchTest, ABookOfAHundredThousandPagesStaysSearchable) {
  // Pages of blank rows (as short lines) make a book of 100,000 pages in a few megabytes; the
  // text stands on page 2 and on page 99,999.
  constexpr int PAGES = 100000;
  std::string row_with_text = std::string(71, ' ') + sj("目") + "\r\n";
  std::string next_row = std::string(71, ' ') + sj("印") + "\r\n";
  std::string bytes;
  bytes.reserve(static_cast<size_t>(PAGES) * 50);
  for (int page = 1; page <= PAGES; ++page) {
    const bool marked = page == 2 || page == PAGES - 1;
    for (int row = 0; row < 21; ++row) {
      if (marked && row == 7) {
        bytes += row_with_text;
      } else if (marked && row == 8) {
        bytes += next_row;
      } else {
        bytes += "\r\n";
      }
    }
    bytes += "\r\n";
  }
  write_file(dir / "BOOK.SRN", bytes);
  open_file();
  ASSERT_EQ(table.total_pages(), PAGES);

  auto far = next("目印", {3, 0});
  ASSERT_TRUE(far);
  EXPECT_EQ(far->start, (BookPlace{PAGES - 1, 7}));
  auto round = next("目印", {PAGES - 1, 8});
  ASSERT_TRUE(round);
  EXPECT_EQ(round->start, (BookPlace{2, 7}));
  auto back = previous("目印", {2, 7});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->start.page, PAGES - 1);
}

}  // namespace
}  // namespace soran::test
