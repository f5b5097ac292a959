// Clippings of a real novel: a range of columns across the middle of the spread cut from a page
// of 坊っちゃん, read back in the viewer, with screenshots of both for people to look at.
#include <gtest/gtest.h>

#include "notes/horizontal_form.h"
#include "reader/button_bar.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

class ClippingsCorpus : public ReaderTest {
 protected:
  // Screen column `x` of page `page` as the clipping file holds it: each cell of the book's 21
  // rows in horizontal form.
  std::string book_column(std::string_view book, int page, int x) const {
    std::vector<std::string> lines = book_lines(book);
    std::string column;
    for (int i = 0; i < 21; ++i) {
      std::string row = lines[static_cast<size_t>((page - 1) * 22 + i)];
      row.resize(80, ' ');
      CellBytes cell = to_horizontal_form(
          {static_cast<uint8_t>(row[static_cast<size_t>(x - 1)]), static_cast<uint8_t>(row[static_cast<size_t>(x)])});
      column += static_cast<char>(cell[0]);
      column += static_cast<char>(cell[1]);
    }
    return column;
  }
};

TEST_F(ClippingsCorpus, ARangeAcrossTheMiddleOfAPageOfBotchan) {
  std::filesystem::path source = corpus_dir() / "novels" / "botchan.txt";
  ASSERT_GT(convert("BOTCHAN.SRN", read_file(source)), 10);
  program.state.selected_button = BUTTON_MENU;
  program.settings.text_color = 1;
  host.set_start(DateTime{2026, 12, 20, 0, 21, 30, 0, 0});
  std::vector<std::string> viewer_rows;
  read("BOTCHAN.SRN", 7,
       {// 機能, 切り抜き, 切り抜きをする; the start on column 51, the end over the gutter to 33.
        {keys(std::string("\r\x0B\x0B\x0B\x0B\r\r") + "\x08\x08\x08\x08\x08\x08\x08\r" + "\x08\x08\x08\x08"),
         [&] { screenshot("clippings_cutting_range.png"); }},
        {keys("\r\r\r\x0A\r"),  // stored; then 機能, 切り抜き, 切り抜きを見る
         [&] {
           for (int row = 6; row <= 12; ++row) viewer_rows.push_back(program.console.read_screen_text(20, row, 42));
           screenshot("clippings_viewer.png");
         }},
        {keys("\r")}});
  std::vector<std::string> columns;
  for (int x : {51, 48, 45, 36, 33}) columns.push_back(book_column("BOTCHAN.SRN", 7, x));
  std::string expected = sj("=-=-=-=-=-= 切り抜きページ   7 =-=-=-=-=-=") + "\r\n" + std::string(42, ' ') + "\r\n";
  for (const std::string& c : columns) expected += c + "\r\n";
  expected += std::string(42, ' ') + "\r\n";
  EXPECT_EQ(read_file(dir / "BOTCHAN.CUT"), expected);
  // The viewer shows the header, the blank line and the five columns.
  ASSERT_EQ(viewer_rows.size(), 7u);
  EXPECT_EQ(viewer_rows[0], sj("=-=-=-=-=-= 切り抜きページ   7 =-=-=-=-=-="));
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(viewer_rows[2 + i], columns[i]) << i;
  // The clipboard holds the same text as UTF-8, one line per column.
  std::string clipboard;
  for (const std::string& c : columns) {
    if (!clipboard.empty()) clipboard += '\n';
    clipboard += sjis_to_utf8(c.substr(0, c.find_last_not_of(' ') + 1));
  }
  EXPECT_EQ(host.clipboard_text(), clipboard);
}

}  // namespace
}  // namespace soran::test
