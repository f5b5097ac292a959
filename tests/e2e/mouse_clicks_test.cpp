// The mouse as a person uses it: a click on a button of the reader's bottom line presses it, a
// click on an item of a menu, a list or the chooser chooses it, the wheel moves through a menu,
// and a click anywhere else on the page turns it as the left button always has.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "app/run_program.h"
#include "e2e/chooser_fixture.h"
#include "reader/button_bar.h"
#include "support/scripted_run.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;

class MouseClicks : public ChooserRun {
 protected:
  MouseClicks() { program.state.selected_button = BUTTON_NEXT; }
  int page_shown() const { return std::stoi(host.row_text(25).substr(17, 5)); }
  bool reader_shown() const { return host.row_text(25).find(" Page ") != std::string::npos; }
  void click(int column, int row) { host.click_at(column, row); }
  // The row of the function menu that its bar (reverse yellow) stands on; 0 when none.
  int menu_bar_row() const {
    for (int row = 13; row <= 22; ++row) {
      if (attr(35, row) == attr_of(0x26)) return row;
    }
    return 0;
  }
  int bar_row = 0;
};

TEST_F(MouseClicks, TheReadersButtonsMenusAndListsAnswerClicks) {
  ASSERT_EQ(make_book("NOVEL.SRN", source_of_lines(95)), 5);
  write_history({"  1,  5,NOVEL.SRN,吾輩は猫である"});
  int opened_from_list_at = 0;
  bool all = false;
  run_steps([&] { return run_program(program, "A:\\WORK\\NOVEL.SRN"); },
            {
                [&] {
                  ASSERT_TRUE(reader_shown());
                  click(70, 25);  // 次　頁
                },
                [&] {
                  EXPECT_EQ(page_shown(), 2);
                  EXPECT_EQ(program.state.selected_button, BUTTON_NEXT);
                  click(61, 25);  // 前　頁
                },
                [&] {
                  EXPECT_EQ(page_shown(), 1);
                  EXPECT_EQ(program.state.selected_button, BUTTON_PREV) << "the button clicked is selected";
                  click(20, 10);  // the page: the left button turns on, as before
                },
                [&] {
                  EXPECT_EQ(page_shown(), 2);
                  click(38, 25);  // the mouse mark, no button: on again
                },
                [&] {
                  EXPECT_EQ(page_shown(), 3);
                  click(52, 25);  // 機　能
                },
                [&] {
                  EXPECT_EQ(line(35, 13, 44), "　休　　憩");
                  bar_row = menu_bar_row();
                  ASSERT_GT(bar_row, 13);
                  host.press(EditKey::RollDown);  // the wheel away from the person: one item up
                },
                [&] {
                  EXPECT_EQ(menu_bar_row(), bar_row - 1);
                  click(30, 14);  // beside the menu: nothing
                },
                [&] {
                  EXPECT_EQ(menu_bar_row(), bar_row - 1);
                  click(36, 14);  // ジャンプ, whose menu opens below
                },
                [&] {
                  EXPECT_EQ(line(41, 20, 62), "　最後ページへジャンプ");
                  click(45, 20);
                },
                [&] {
                  EXPECT_EQ(page_shown(), 5);
                  EXPECT_EQ(program.state.selected_button, BUTTON_MENU);
                  type("\x08\r");  // 終　了 with the keys: the question
                },
                [&] {
                  // The question takes no clicks: one made on it is not left over for the main
                  // menu, where it would choose the item under it.
                  click(55, 18);
                  type("\r");
                },
                [&] {
                  ASSERT_TRUE(main_menu_shown());
                  click(55, 18);  // 既読ファイル読書
                },
                [&] {
                  EXPECT_EQ(line(46, 4), "吾輩は猫である");
                  click(50, 4);
                },
                [&] {
                  ASSERT_TRUE(reader_shown());
                  opened_from_list_at = page_shown();
                  click(43, 25);  // 終　了: the question
                },
                [&] {
                  EXPECT_EQ(program.state.selected_button, BUTTON_QUIT);
                  click(70, 25);  // いいえ, where 次頁 was
                },
                [&] {
                  ASSERT_TRUE(reader_shown());
                  click(43, 25);
                },
                [&] { click(62, 25); },  // は  い
                [&] {
                  EXPECT_EQ(line(46, 4), "吾輩は猫である") << "back in the list of books";
                  type("\x1B");
                },
            },
            &all);
  EXPECT_TRUE(all);
  EXPECT_EQ(opened_from_list_at, 5);
  EXPECT_EQ(history_records(), (std::vector<std::string>{"  5,  5,NOVEL.SRN,吾輩は猫である"}));
}

TEST_F(MouseClicks, AClickInTheChooserTakesTheEntry) {
  fs::create_directories(work / "TEXT");
  write_file(work / "TEXT" / "STORY.TXT", source_of_lines(30));
  settings.source_ext = "TXT";
  bool done = run({
      [&] {
        EXPECT_EQ(line(46, 6), "<DIR> TEXT");
        click(60, 6);
      },
      [&] {
        EXPECT_EQ(line(1, 25), "    PATH A:\\WORK\\TEXT\\");
        click(60, 23);  // under the list: nothing
      },
      [&] {
        EXPECT_EQ(line(46, 6).substr(0, 9), "STORY.TXT");
        click(50, 6);
      },
      [&] {
        EXPECT_EQ(line(47, 12), "タイトルを入れてください");
        type("\r");
      },
      [&] { EXPECT_TRUE(reader_shown()); },
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(fs::exists(work / "STORY.SRN"));
}

}  // namespace
}  // namespace soran::test
