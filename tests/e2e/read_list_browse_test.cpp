// The list of books already read, from the main menu: the titles in the right-hand panel, the
// selection bar moving and the list scrolling one line at a time at both ends, and the message
// of an empty history.
#include <cstdio>

#include "e2e/library_run.h"

namespace soran::test {
namespace {

class ReadListBrowse : public LibraryRun {
 protected:
  static std::string title_of(int n) {
    char title[32];
    std::snprintf(title, sizeof title, "第%02d巻・物語", n);
    return title;
  }

  // The 19 rows of the list area as shown, each without its trailing spaces.
  std::vector<std::string> list_rows() const {
    std::vector<std::string> rows;
    for (int row = 4; row <= 22; ++row) rows.push_back(line(46, row, 72));
    return rows;
  }
  std::vector<std::string> titles(int first, int last) const {
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n) out.push_back(title_of(n));
    return out;
  }
  // The row that carries the selection bar (columns 46 to 72), or 0 when none or several do.
  int bar_row() const {
    int found = 0;
    for (int row = 4; row <= 22; ++row) {
      if (!cells_have(row, 46, 72, 0x26)) continue;
      if (found != 0) return 0;
      found = row;
    }
    return found;
  }
};

TEST_F(ReadListBrowse, TwentyFiveBooksScrollOneLineAtATimeAndStopAtBothEnds) {
  std::vector<std::string> records;
  for (int n = 1; n <= 25; ++n) {
    char path[32];
    std::snprintf(path, sizeof path, "BOOK%02d.SRN", n);
    records.push_back("  1, 10," + std::string(path) + "," + title_of(n));
  }
  write_history(records);
  const std::string down(1, '\x0A'), up(1, '\x0B');
  auto repeat = [](const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key;
    return keys;
  };

  EXPECT_TRUE(run({
      [&] { type(TO_READ_LIST); },
      [&] {
        EXPECT_EQ(list_rows(), titles(1, 19));
        EXPECT_EQ(bar_row(), 4);
        // The help lines on the left-hand page, in green.
        EXPECT_EQ(text(11, 20, 28), " ↑↓：選択    CR：決定     ");
        EXPECT_EQ(text(11, 21, 28), "  ESC：中止    D ：削除     ");
        EXPECT_EQ(text(11, 22, 28), "  R  ：ﾀｲﾄﾙ変更             ");
        EXPECT_TRUE(cells_have(21, 11, 38, color::GREEN));
        EXPECT_TRUE(host.save_png(build_dir() / "read_list.png"));
        type(repeat(down, 18));
      },
      [&] {
        EXPECT_EQ(bar_row(), 22);  // the bar has reached the last row without scrolling
        EXPECT_EQ(list_rows(), titles(1, 19));
        type(down);
      },
      [&] {
        EXPECT_EQ(bar_row(), 22);
        EXPECT_EQ(list_rows(), titles(2, 20));
        type(repeat(down, 5));
      },
      [&] {
        EXPECT_EQ(list_rows(), titles(7, 25));
        type(down);  // on the last book: nothing happens, there is no wrap
      },
      [&] {
        EXPECT_EQ(bar_row(), 22);
        EXPECT_EQ(list_rows(), titles(7, 25));
        type(repeat(up, 18));
      },
      [&] {
        EXPECT_EQ(bar_row(), 4);
        EXPECT_EQ(list_rows(), titles(7, 25));
        type(up);
      },
      [&] {
        EXPECT_EQ(bar_row(), 4);
        EXPECT_EQ(list_rows(), titles(6, 24));
        type(repeat(up, 5));
      },
      [&] {
        EXPECT_EQ(list_rows(), titles(1, 19));
        type(up + "\x0C\x08");  // on the first book; and no paging by the other arrows
      },
      [&] {
        EXPECT_EQ(bar_row(), 4);
        EXPECT_EQ(list_rows(), titles(1, 19));
        type("\x1B");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
  // Browsing changes nothing in the history.
  EXPECT_EQ(history_records(), records);
}

TEST_F(ReadListBrowse, HowFarTheBookUnderTheBarIsReadStandsAboveTheHelp) {
  write_history({"  3, 10,BOOK01.SRN," + title_of(1), "  1,120,BOOK02.SRN," + title_of(2),
                 "12345,12345,BOOK03.SRN," + title_of(3), "  9,  0,BOOK04.SRN," + title_of(4)});
  std::vector<std::string> shares;
  auto look = [&] { shares.push_back(line(11, 18, 40)); };
  EXPECT_TRUE(run({
      [&] { type(TO_READ_LIST); },
      [&] { look(); type("\x0A"); },
      [&] { look(); type("\x0A"); },
      [&] { look(); type("\x0A"); },
      [&] { look(); type("\x0B\x0B\x0B\x1B"); },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
  const std::vector<std::string> expected = {
      " 既読  30%  3/10頁",
      " 既読   0%  1/120頁",
      " 既読 100%  12345/12345頁",
      " 既読   0%  9/0頁",  // a record without its page count
  };
  EXPECT_EQ(shares, expected);
}

TEST_F(ReadListBrowse, AnEmptyHistorySaysSoAndGoesBackToTheMainMenu) {
  EXPECT_TRUE(run({
      [&] { type(TO_READ_LIST); },
      [&] {
        EXPECT_EQ(text(47, 11, 24), "既読ファイルがありません");
        EXPECT_EQ(text(47, 13, 24), "何かキーを押してください");
        EXPECT_EQ(line(11, 20, 40), "");  // no help lines for a list that is not there
        type("x");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
  // The history file was made on the way, with its header alone.
  EXPECT_TRUE(std::filesystem::exists(work / "SORAN.DAT"));
  EXPECT_EQ(history_records(), std::vector<std::string>{});
}

}  // namespace
}  // namespace soran::test
