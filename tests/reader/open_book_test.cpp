#include <gtest/gtest.h>

#include "book/book_file.h"
#include "program/page_background.h"
#include "reader/button_bar.h"
#include "reader/open_book.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

class OpenBookTest : public ReaderTest {
 protected:
  OpenBook book;

  int open(std::string_view name, int start_page) {
    book.file = TextFile::open((dir / name).string(), TextFile::Mode::Read);
    EXPECT_NE(book.file, nullptr);
    return book.file ? open_book(program, book, start_page) : -1;
  }

  // Row 25 from column 1 to `last`, as UTF-8.
  std::string page_line(int last = 25) const {
    return host.row_text(25).substr(0, static_cast<size_t>(last));
  }
};

TEST_F(OpenBookTest, CountsThePagesAndShowsTheStartPageOverTheBackground) {
  const int pages = convert("NOVEL.SRN", numbered_lines(95));
  ASSERT_EQ(pages, 5);
  program.settings.text_color = 4;  // green
  program.settings.bg_red = 3;

  EXPECT_EQ(open("NOVEL.SRN", 3), 3);
  EXPECT_EQ(program.state.total_pages, 5);
  EXPECT_TRUE(page_on_screen("NOVEL.SRN", 3));
  EXPECT_EQ(page_line(), " 60% Page    5 /   3     ");
  EXPECT_EQ(attr(1, 3), cell_attr(color::GREEN));
  EXPECT_EQ(attr(73, 23), cell_attr(color::GREEN));
  EXPECT_EQ(attr(12, 25), cell_attr(color::WHITE));
  EXPECT_EQ(attr(20, 25), cell_attr(color::YELLOW));
  // The book picture with its pages in the paper colour, visible through the page palette.
  EXPECT_EQ(program.settings.bg_style, BOOK_STYLE);
  EXPECT_EQ(host.machine().plane.point(160, 200), PAPER_ENTRY);
  EXPECT_EQ(host.palette_entry(PAPER_ENTRY), paper_colour(program.settings));
  EXPECT_EQ(host.palette_entry(LINES_ENTRY), 0xAAA);
  // The count of the pages is gone from the screen; the buttons stand on the bottom row.
  EXPECT_EQ(host.screen_text().find("ページカウント中"), std::string::npos);
  EXPECT_NE(host.row_text(25).find("次　頁"), std::string::npos);
}

TEST_F(OpenBookTest, TheManuscriptStyleDrawsThePaperSheet) {
  convert("NOVEL.SRN", numbered_lines(30));
  program.settings.bg_style = MANUSCRIPT_STYLE;
  EXPECT_EQ(open("NOVEL.SRN", 1), 1);
  EXPECT_EQ(program.settings.bg_style, MANUSCRIPT_STYLE);
  // The outline of the first strip lies under text column 9.
  EXPECT_EQ(host.machine().plane.point(64, 100), LINES_ENTRY);
  EXPECT_EQ(host.machine().plane.point(50, 100), PAPER_ENTRY);
}

TEST_F(OpenBookTest, AStartPageOutsideTheBookOpensTheNearestPage) {
  ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(50)), 3);
  struct Case {
    int start;
    int shown;
  };
  for (Case c : {Case{9, 3}, Case{4, 3}, Case{0, 1}, Case{-7, 1}}) {
    SCOPED_TRACE(c.start);
    book = OpenBook{};
    EXPECT_EQ(open("NOVEL.SRN", c.start), c.shown);
    EXPECT_TRUE(page_on_screen("NOVEL.SRN", c.shown));
  }
}

TEST_F(OpenBookTest, ABookWithoutACompletePageIsNotShown) {
  write_file(dir / "BROKEN.SRN", std::string(73, ' ') + "\r\n" + std::string(73, 'x') + "\r\n");
  host.machine().plane.set_palette(PAPER_ENTRY, 0x123);
  EXPECT_EQ(open("BROKEN.SRN", 1), 0);
  EXPECT_EQ(program.state.total_pages, 0);
  EXPECT_NE(host.row_text(12).find("ページカウント中"), std::string::npos);
  EXPECT_EQ(host.row_text(14).substr(49, 10), "         0");
  EXPECT_EQ(host.palette_entry(PAPER_ENTRY), 0x123);  // nothing drawn
}

TEST_F(OpenBookTest, ThePageLineKeepsItsPlacesForLongBooks) {
  struct Case {
    int total;
    int page;
    const char* line;  // columns 1 to 25
  };
  // How far the book is read stands before the page line, rounded down, while the total leaves
  // columns 1 to 4 free.
  const Case cases[] = {
      {120, 5, "  4% Page  120 /   5     "},       {999, 999, "100% Page  999 / 999     "},
      {3, 1, " 33% Page    3 /   1     "},       {999, 998, " 99% Page  999 / 998     "},
      {1000, 7, "  0% Page 1000 /    7    "},      {2874, 1234, " 42% Page 2874 / 1234    "},
      {32767, 32767, "    Page 32767 / 32767   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    program.console.set_color(color::WHITE);
    program.console.clear_screen();
    show_page_total(program.console, c.total);
    show_page_number(program.console, c.total, c.page);
    show_read_share(program.console, c.total, c.page);
    EXPECT_EQ(page_line(), c.line);
    EXPECT_EQ(attr(16, 25), cell_attr(color::WHITE));
    EXPECT_EQ(attr(20, 25), cell_attr(color::YELLOW));
  }
}

class ShowPageTest : public OpenBookTest {};

TEST_F(ShowPageTest, BeepsOnlyWhenThePageTurnBeepIsOn) {
  convert("NOVEL.SRN", numbered_lines(50));
  program.settings.page_beep = 0;
  open("NOVEL.SRN", 1);
  show_page(program, book, 2);
  EXPECT_EQ(host.beeps(), 0);
  program.settings.page_beep = 1;
  show_page(program, book, 2);
  show_page(program, book, 3);
  EXPECT_EQ(host.beeps(), 2);
  EXPECT_TRUE(page_on_screen("NOVEL.SRN", 3));
  EXPECT_EQ(page_line(20), "100% Page    3 /   3");
}

TEST_F(ShowPageTest, EveryPageReadsTheSameWhereverTheFileWasLeft) {
  convert("NOVEL.SRN", numbered_lines(200));
  open("NOVEL.SRN", 1);
  for (int page : {10, 1, 7, 10, 2}) {
    show_page(program, book, page);
    EXPECT_TRUE(page_on_screen("NOVEL.SRN", page)) << page;
  }
}

TEST_F(ShowPageTest, ARowShorterThanThePageLeavesNothingOfThePreviousPage) {
  // Page 2 of a book edited by hand: a short row and a row whose last byte is a lone lead byte.
  std::string bytes;
  for (int page = 1; page <= 2; ++page) {
    for (int row = 0; row < 21; ++row) {
      if (page == 2 && row == 0) {
        bytes += "short\r\n";
      } else if (page == 2 && row == 1) {
        bytes += std::string(79, 'y') + "\x82\r\n";  // read as an 80-byte piece and a line end
      } else {
        bytes += std::string(73, 'a' + static_cast<char>(page)) + "\r\n";
      }
    }
    std::string separator = page_separator(page);
    separator.insert(separator.size() - 1, 1, '\r');
    bytes += separator;
  }
  write_file(dir / "EDITED.SRN", bytes);
  ASSERT_EQ(open("EDITED.SRN", 1), 1);
  show_page(program, book, 2);
  EXPECT_EQ(screen_bytes(3), "short" + std::string(68, ' '));
  EXPECT_EQ(screen_bytes(4, 80).substr(0, 79), std::string(79, 'y'));
  // The lone lead byte shows nothing in the row's last cell; the line end after the 80-byte
  // piece is a row of its own, and the row after it is whole.
  EXPECT_EQ(host.cell(80, 4).code, ' ');
  EXPECT_EQ(screen_bytes(5, 80), std::string(80, ' '));
  EXPECT_EQ(screen_bytes(6, 80), std::string(73, 'c') + std::string(7, ' '));
  // The lone lead byte did not take the first byte of the page line as its trail.
  EXPECT_EQ(page_line(20), "100% Page    2 /   2");
}

}  // namespace
}  // namespace soran::test
