// A book of more than 32,767 pages (a source of about 100 MB makes one of 129,196): every page
// is counted, reached by the jump, shown with its number on the page line, and recorded in the
// history when the book is left.
#include <gtest/gtest.h>
#include <string>

#include "book/book_file.h"
#include "reader/button_bar.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

constexpr int PAGES = 129'196;
constexpr char JUMP[] = "\r\x0A\x0A\r\x0A\r";  // the function menu's "指定ページへジャンプ"
constexpr char UP_KEY[] = "\x0B";

class LongBook : public ReaderTest {
 protected:
  LongBook() {
    program.state.selected_button = BUTTON_MENU;
    // Short rows keep the file small: only the first row of a page is written, naming it.
    std::string bytes;
    for (int page = 1; page <= PAGES; ++page) {
      bytes += "PAGE " + std::to_string(page) + "\r\n";
      for (int row = 1; row < 21; ++row) bytes += "\r\n";
      std::string separator = page_separator(page);
      separator.pop_back();
      bytes += separator + "\r\n";
    }
    write_file(dir / "HUGE.SRN", bytes);
  }
};

TEST_F(LongBook, EveryPageCanBeReachedAndIsRecorded) {
  const int start = 129'000;
  std::string start_row, first_row, jumped_row;
  read("HUGE.SRN", start,
       {{nullptr,
         [&] {
           start_row = host.row_text(25).substr(0, 24);
           first_row = line(1, 3);
           EXPECT_TRUE(host.save_png(build_dir() / "reader_long_book_page_line.png"));
         }},
        {keys(JUMP + std::string(30, UP_KEY[0]) + "\r"), [&] {
           jumped_row = host.row_text(25).substr(0, 24);
           EXPECT_EQ(page_shown(), PAGES);  // held to the last page
           EXPECT_EQ(line(1, 3), "PAGE 129196");
         }}});
  EXPECT_EQ(start_row, "   Page 129196 / 129000 ");
  EXPECT_EQ(first_row, "PAGE 129000");
  EXPECT_EQ(jumped_row, "   Page 129196 / 129196 ");
  std::vector<HistoryEntry> records = history();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].last_page, PAGES);
  EXPECT_EQ(records[0].total_pages, PAGES);
}

}  // namespace
}  // namespace soran::test
