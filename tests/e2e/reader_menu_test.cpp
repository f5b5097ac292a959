// The reader's function menu: where it opens, the dimmed page behind it, and the items that act.
#include <gtest/gtest.h>

#include "program/page_background.h"
#include "reader/button_bar.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

constexpr char OPEN_MENU[] = "\r";  // with the menu button selected
constexpr char DOWN_KEY[] = "\x0A";
constexpr char UP_KEY[] = "\x0B";
constexpr ColorValue BAR = 0x26;

class ReaderMenu : public ReaderTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
    program.settings.page_beep = 1;
    program.state.selected_button = BUTTON_MENU;
  }

  static std::string downs(int n) {
    std::string k;
    for (int i = 0; i < n; ++i) k += DOWN_KEY;
    return k;
  }

  // The item of the top menu under the bar (its rows are 13 to 20), 0 when none is.
  int top_item_under_bar() const {
    for (int item = 1; item <= 8; ++item) {
      if (attr(35, 12 + item) == cell_attr(BAR)) return item;
    }
    return 0;
  }
  // The same for a sub-menu, whose items start on row 18.
  int sub_item_under_bar(int count) const {
    for (int item = 1; item <= count; ++item) {
      if (attr(41, 17 + item) == cell_attr(BAR)) return item;
    }
    return 0;
  }
};

TEST_F(ReaderMenu, OpensOnCancelAtFirstAndThenOnTheItemChosenLast) {
  int first = 0, after_auto = 0, after_jump = 0;
  uint16_t dim_paper = 0, dim_lines = 0;
  read("NOVEL.SRN", 2,
       {{keys(OPEN_MENU),
         [&] {
           first = top_item_under_bar();
           dim_paper = host.palette_entry(PAPER_ENTRY);
           dim_lines = host.palette_entry(LINES_ENTRY);
         }},
        // "自動改頁", three down from "中止", wrapping round, and its slider left with ESC.
        {keys(downs(3) + "\r\x1B" + OPEN_MENU), [&] { after_auto = top_item_under_bar(); }},
        // Up to "ジャンプ", then "先頭ページへジャンプ" in its sub-menu.
        {keys(std::string(UP_KEY) + "\r" + DOWN_KEY + "\r" + OPEN_MENU),
         [&] { after_jump = top_item_under_bar(); }},
        {keys(std::string(UP_KEY) + "\r")}});
  EXPECT_EQ(first, 8);  // "中止", the last item with code 0
  EXPECT_EQ(dim_paper, MENU_DIM_COLOUR);
  EXPECT_EQ(dim_lines, MENU_DIM_COLOUR);
  EXPECT_EQ(after_auto, 3);
  EXPECT_EQ(after_jump, 1);  // no top item carries the code of a sub-menu's choice
}

TEST_F(ReaderMenu, CancelRestoresThePaletteWithoutARedraw) {
  int beeps_before = 0;
  std::string row_before, row_after;
  uint16_t paper = 0, lines = 0;
  read("NOVEL.SRN", 2,
       {{{},
         [&] {
           beeps_before = host.beeps();
           row_before = host.row_text(13);
         }},
        {keys(std::string(OPEN_MENU) + "\r"), [&] {
           paper = host.palette_entry(PAPER_ENTRY);
           lines = host.palette_entry(LINES_ENTRY);
           row_after = host.row_text(13);
           EXPECT_EQ(host.beeps(), beeps_before);  // the page was not shown again
         }}});
  EXPECT_EQ(paper, paper_colour(program.settings));
  EXPECT_EQ(lines, 0xAAA);
  EXPECT_EQ(row_after, row_before);  // the menu's window has gone, the page is as it was
}

TEST_F(ReaderMenu, TheJumpItemsGoToTheLastAndTheFirstPage) {
  int last = 0, first = 0, sub_bar = 0;
  read("NOVEL.SRN", 2,
       {// "ジャンプ" is two down from "中止"; in its sub-menu "最後ページへジャンプ" three down
        // from its own "中止".
        {keys(std::string(OPEN_MENU) + downs(2) + "\r" + downs(3) + "\r"),
         [&] { last = page_shown(); }},
        // The top menu now opens on its first item; the sub-menu on the item chosen last.
        {keys(std::string(OPEN_MENU) + DOWN_KEY + "\r"), [&] { sub_bar = sub_item_under_bar(4); }},
        {keys(std::string(UP_KEY) + "\r"), [&] { first = page_shown(); }}});
  EXPECT_EQ(last, 5);
  EXPECT_EQ(sub_bar, 3);
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(page_on_screen("NOVEL.SRN", 1));
}

TEST_F(ReaderMenu, SwitchesToTheManuscriptPaperAndBack) {
  int manuscript_style = -1, book_style = -1;
  uint8_t strip_pixel = 0, page_pixel = 0;
  uint16_t paper = 0;
  bool page_kept = false;
  program.settings.bg_red = 9;
  read("NOVEL.SRN", 4,
       {// "背景変更" is five down from "中止"; "原稿用紙" two down from the sub-menu's "中止".
        {keys(std::string(OPEN_MENU) + downs(5) + "\r" + downs(2) + "\r"),
         [&] {
           manuscript_style = program.settings.bg_style;
           strip_pixel = host.machine().plane.point(64, 100);
           paper = host.palette_entry(PAPER_ENTRY);
           page_kept = page_on_screen("NOVEL.SRN", 4);
         }},
        // The top menu opens on its first item, the sub-menu on "原稿用紙"; "本" is just above.
        {keys(std::string(OPEN_MENU) + downs(4) + "\r" + UP_KEY + "\r"), [&] {
           book_style = program.settings.bg_style;
           page_pixel = host.machine().plane.point(64, 100);
         }}});
  EXPECT_EQ(manuscript_style, MANUSCRIPT_STYLE);
  EXPECT_EQ(strip_pixel, LINES_ENTRY);
  EXPECT_EQ(paper, paper_colour(program.settings));
  EXPECT_TRUE(page_kept);
  EXPECT_EQ(book_style, BOOK_STYLE);
  EXPECT_EQ(page_pixel, PAPER_ENTRY);
}

}  // namespace
}  // namespace soran::test
