// Pull-down menus and the selection bar, on the reader's function menu.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <vector>

#include "console/keys.h"
#include "console/menu.h"
#include "console/window.h"
#include "console_fixture.h"
#include "reader/function_menu_table.h"

namespace soran::test {
namespace {

// The screen attributes asserted here follow one pattern: the low three bits of the colour move to
// the top three bits of the attribute, 20h in the colour adds 04h, and the lowest bit is set. So
// 27h gives E0h + 04h + 01h = E5h, and 26h gives C5h.
constexpr uint8_t BODY = 0xE5;  // 27h on the screen
constexpr uint8_t BAR = 0xC5;   // 26h

// Keys can be typed ahead when only the outcome matters. To look at the screen while a menu is
// open, a test hands its checks to at_each_wait, because run_menu and select_row do not return
// before the menu ends.
class Menus : public ConsoleTest {
 protected:
  // Runs `step` at each wait for a key that finds nothing queued, in order; a step types the
  // keys that go on.
  void at_each_wait(std::vector<std::function<void()>> steps) {
    // The steps stay in the fixture because the checkpoint runs them after this method has
    // returned. Steps that capture a test's locals by reference must therefore run while those
    // locals still exist.
    steps_ = std::move(steps);
    next_step_ = 0;
    host.set_checkpoint([this](HeadlessHost&, CheckpointReason reason) {
      if (reason != CheckpointReason::WaitForKey || next_step_ >= steps_.size()) return;
      // The index moves on before the step runs, so a step cannot be started twice. Once the list
      // is used up, later waits type nothing.
      steps_[next_step_++]();
    });
  }
  // The row that the bar of the function menu (at 33, 12) covers, by its attribute.
  int bar_item() const {
    int found = 0;
    for (int i = 1; i <= 8; ++i) {
      // More than one row in the bar's attribute gives -1 and none gives 0, so a bar left behind
      // on an old row cannot pass for a valid item.
      if (attr(34, 12 + i) == BAR) found = found == 0 ? i : -1;
    }
    return found;
  }
  std::vector<TextCell> snapshot() const {
    std::vector<TextCell> cells;
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) cells.push_back(cell(x, y));
    }
    return cells;
  }
  void fill_screen() {
    for (int y = 1; y <= 25; ++y) {
      con.set_color(static_cast<ColorValue>(y % 8));
      // Each row takes 2 + 16 + 30 = 48 columns, which puts letters under the whole function menu
      // (columns 33 to 48). The letter and colour vary with the row, so cells restored to a
      // neighbouring row would show.
      con.print_at(1, y, "%s", format_text("%02d", y) + sj("縦書きの本を読む") + std::string(30, 'a' + y % 26));
    }
  }

  std::vector<std::function<void()>> steps_;
  size_t next_step_ = 0;
};

std::string utf8(const char* sjis) { return sjis_to_utf8(sjis); }

TEST_F(Menus, FunctionMenuTables) {
  struct Item {
    int code;
    const char* label;
  };
  struct Case {
    MenuTable table;
    const char* title;
    std::vector<Item> items;
    size_t label_bytes;
  } cases[] = {
      {jump_menu(), "ジャンプ",
       {{10, "　指定ページへジャンプ　"}, {11, "　先頭ページへジャンプ　"}, {12, "　最後ページへジャンプ　"}, {0, "　中　　　　　　　　止　"}},
       24},
      {background_menu(), "背景変更", {{20, "　　 本　　 "}, {21, "　原稿用紙　"}, {0, "　中　　止　"}}, 12},
      {colour_menu(), "色変更", {{30, "　背景色　"}, {31, "　文字色　"}, {0, "　中　止　"}}, 10},
      {phrase_menu(), "参照語句", {{70, "　参照語句を見る　"}, {71, "　参照語句を設定　"}, {0, "　中　　　　　止　"}}, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(utf8(c.table[0].label), c.title);
    EXPECT_EQ(c.table[0].code, 1);
    EXPECT_EQ(c.table[0].submenu, nullptr);
    for (size_t i = 0; i < c.items.size(); ++i) {
      // Entry 0 is the title, so item i stands at index i + 1 and the terminator, known by its
      // null label, follows the last item.
      const MenuEntry& e = c.table[i + 1];
      EXPECT_EQ(e.code, c.items[i].code);
      EXPECT_EQ(utf8(e.label), c.items[i].label);
      EXPECT_EQ(std::strlen(e.label), c.label_bytes);
      EXPECT_EQ(e.submenu, nullptr);
    }
    const MenuEntry& end = c.table[c.items.size() + 1];
    EXPECT_EQ(end.label, nullptr);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(end.submenu, nullptr);
  }

  MenuTable top = function_menu();
  EXPECT_EQ(utf8(top[0].label), "機能");
  struct Top {
    int code;
    const char* label;
    MenuTable submenu;
  } items[] = {
      {60, "　休　　憩", nullptr},        {0, "　ジャンプ　", jump_menu()},   {50, "　自動改頁　", nullptr},
      {40, "　切り抜き　", nullptr},      {0, "　背景変更　", background_menu()}, {0, "　参照語句　", phrase_menu()},
      {0, "　色 変 更　", colour_menu()}, {0, "　中　　止　", nullptr},
  };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(top[i + 1].code, items[i].code);
    EXPECT_EQ(utf8(top[i + 1].label), items[i].label);
    // This compares pointers: the function menu must link to the very tables that the accessors
    // return, not to equal copies. An item that opens a sub-menu carries code 0, the same as the
    // cancel item.
    EXPECT_EQ(top[i + 1].submenu, items[i].submenu);
  }
  EXPECT_EQ(std::strlen(top[1].label), 10u);
  EXPECT_EQ(std::strlen(top[7].label), 12u);
  EXPECT_EQ(top[9].label, nullptr);
}

TEST_F(Menus, OpensOnTheItemCarryingTheCode) {
  struct Case {
    int code;
    int opens_on;
    int chosen;
  } cases[] = {
      {40, 4, 40},  // "　切り抜き　"
      {0, 8, 0},    // "　中　　止　", the last item whose code is 0
      {99, 1, 60},  // no item carries it: the first
      {60, 1, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // bar_item never returns -2, so this value surviving would mean that the menu never waited for
    // a key.
    int seen = -2;
    at_each_wait({[&] {
      seen = bar_item();
      host.type("\r");
    }});
    // The code goes both ways: going in it picks the item to open on, and coming out it holds the
    // choice. A fresh copy keeps the table of cases unchanged.
    int code = c.code;
    EXPECT_EQ(run_menu(con, function_menu(), code, FUNCTION_MENU_X, FUNCTION_MENU_Y), CR);
    EXPECT_EQ(seen, c.opens_on);
    EXPECT_EQ(code, c.chosen);
  }
}

TEST_F(Menus, WindowTitleAndItemsWhereTheyBelong) {
  at_each_wait({[&] {
    // The window (33, 12)-(48, 21): band in 22h, title centred in 24h, items from column 35.
    EXPECT_EQ(attr(33, 12), 0x45);
    EXPECT_EQ(attr(48, 21), 0x45);
    // The four-byte title starts at (33 + 48 - 4 + 1) / 2 = 39.
    EXPECT_EQ(con.read_screen_text(39, 12, 4), sj("機能"));
    EXPECT_EQ(attr(39, 12), 0x85);
    // The read takes 12 columns, the width of the longer labels, and is cut to the label's own
    // length because the first label has only 10 bytes.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(con.read_screen_text(35, 12 + i, 12).substr(0, std::strlen(function_menu()[i].label)), function_menu()[i].label);
    // The bar covers columns 34 to 47 of its row, and the body the rest of the inside.
    for (int x = 34; x <= 47; ++x) EXPECT_EQ(attr(x, 13), BAR) << x;
    EXPECT_EQ(attr(34, 14), BODY);
    EXPECT_FALSE(machine.cursor.shown);
    host.type("\r");
  }});
  int code = 60;
  run_menu(con, function_menu(), code, FUNCTION_MENU_X, FUNCTION_MENU_Y);
}

TEST_F(Menus, BarWrapsRoundAndOnlyReturnEndsIt) {
  struct Case {
    const char* name;
    int start;
    std::string keys;
    int chosen;
  } cases[] = {
      {"down from the last to the first", 4, "\x0A\r", 1},
      {"up from the first to the last", 1, "\x0B\r", 4},
      {"left acts as down", 4, "\x08\r", 1},
      {"right acts as up", 1, "\x0C\r", 4},
      {"ESC and SPACE leave the bar where it is", 2, "\x1B \x1B q\r", 2},
      {"a start of 0 is the first", 0, "\r", 1},
      {"a start beyond the count is the first", 9, "\x0A\r", 2},
      {"round and round", 3, "\x0A\x0A\x0A\x0A\x0A\x0B\r", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    con.clear_screen();
    int sel = c.start;
    // All the keys are queued before the call, so no checkpoint is needed. In "round and round"
    // the bar goes from 3 through 4, 1, 2, 3 to 4, and the last key takes it back to 3.
    host.type(c.keys);
    // The four rows are 4 to 7, one apart, and columns 69 to 72 carry the bar. A start of 9 falls
    // back to row 1 rather than to the last row, which is why one step down from it gives 2.
    EXPECT_EQ(select_row(con, sel, 4, 69, 72, 4, 1, 0x27, 0x26), CR);
    EXPECT_EQ(sel, c.chosen);
    for (int y = 4; y <= 7; ++y) EXPECT_NE(attr(69, y), BAR) << y;  // no bar left behind
    EXPECT_EQ(attr(69, 3 + c.chosen), BODY);
    EXPECT_EQ(con.get_color(), 0x27);
  }
}

TEST_F(Menus, SelectRowWithAStep) {
  int sel = 2;
  std::vector<int> bar_rows;
  at_each_wait({[&] {
                  // All 25 rows are scanned, so a bar not wiped from its old row would add an
                  // extra entry to the list.
                  for (int y = 1; y <= 25; ++y) {
                    if (attr(10, y) == BAR) bar_rows.push_back(y);
                  }
                  host.type("\x0A");
                },
                [&] {
                  for (int y = 1; y <= 25; ++y) {
                    if (attr(10, y) == BAR) bar_rows.push_back(y);
                  }
                  host.type("\r");
                }});
  // Three rows start at row 5 and lie 3 apart: 5, 8 and 11. Item 2 is on row 8, and one step down
  // leads to row 11.
  select_row(con, sel, 3, 10, 20, 5, 3, 0x27, 0x26);
  EXPECT_EQ(bar_rows, (std::vector<int>{8, 11}));
  EXPECT_EQ(sel, 3);
}

TEST_F(Menus, SubMenuOpensBelowRightAndItsChoiceEndsAllMenus) {
  fill_screen();
  // Colour and cursor mode are set to recognisable values before the menu runs, so that the checks
  // at the end can tell whether it put them back.
  con.set_color(color::YELLOW);
  con.set_cursor_mode(3);
  auto before = snapshot();

  struct Case {
    const char* name;
    std::string top_keys;  // from "　休　　憩"
    const char* sub_title;
    std::string sub_keys;
    int chosen;
  } cases[] = {
      {"jump to the last page", "\x0A\r", "ジャンプ", "\x0A\x0A\r", 12},
      {"the jump menu's cancel", "\x0A\r", "ジャンプ", "\x0B\r", 0},
      {"text colour", "\x0B\x0B\r", "色変更", "\x0A\r", 31},  // up twice from the first: "　色 変 更　"
      {"the background menu", "\x0A\x0A\x0A\x0A\r", "背景変更", "\r", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string sub_title;
    bool parent_visible = false;
    at_each_wait({[&] { host.type(c.top_keys); },
                  [&] {
                    // The sub-menu stands at (39, 17), over its parent.
                    sub_title = row_utf8(17, 39, 42);
                    parent_visible = con.read_screen_text(39, 12, 4) == sj("機能");
                    EXPECT_EQ(attr(39, 17), 0x45);
                    // The sub-menu opens on its first item although the parent item just chosen
                    // has code 0. Had that 0 been passed down, the bar would stand on the cancel
                    // item at the bottom.
                    EXPECT_EQ(attr(40, 18), BAR);
                    host.type(c.sub_keys);
                  }});
    // No item in these tables has code 99, so both menus open on their first item and the key
    // strings can count from there.
    int code = 99;
    EXPECT_EQ(run_menu(con, function_menu(), code, FUNCTION_MENU_X, FUNCTION_MENU_Y), CR);
    EXPECT_EQ(code, c.chosen);
    EXPECT_TRUE(parent_visible);
    EXPECT_NE(sub_title.find(c.sub_title), std::string::npos) << sub_title;
    EXPECT_EQ(next_step_, 2u);  // no third wait: the parent did not come back
    // The sub-menu reaches beyond its parent, so an equal screen means that both saved areas were
    // put back.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(con.get_color(), color::YELLOW);
    EXPECT_EQ(con.get_cursor_mode(), 3);
    EXPECT_TRUE(machine.cursor.shown);
    EXPECT_TRUE(machine.cursor.blink);
  }
}

TEST_F(Menus, SubMenuOpensOnTheCodeGiven) {
  // The code chosen last comes back in: the top menu has no item with 31 and opens on its first
  // item; the colour sub-menu opens on "　文字色　".
  int top_bar = -1;
  bool sub_on_text_colour = false;
  at_each_wait({[&] {
                  top_bar = bar_item();
                  // Two steps up from the first item wrap to item 8 and then reach item 7, the
                  // colour menu.
                  host.type("\x0B\x0B\r");
                },
                [&] {
                  sub_on_text_colour = attr(40, 19) == BAR && attr(40, 18) == BODY;
                  host.type("\r");
                }});
  int code = 31;
  run_menu(con, function_menu(), code, FUNCTION_MENU_X, FUNCTION_MENU_Y);
  EXPECT_EQ(top_bar, 1);
  EXPECT_TRUE(sub_on_text_colour);
  EXPECT_EQ(code, 31);
}

TEST_F(Menus, TableWithoutItems) {
  fill_screen();
  auto before = snapshot();
  // The table holds only a title and the terminator, so there is nothing to put a bar on.
  static const MenuEntry empty[] = {{1, "x", nullptr}, {}};
  int code = 40;
  EXPECT_EQ(run_menu(con, empty, code, 10, 10), -1);
  // The code passed in is overwritten even though no menu ran, so a caller that looks only at the
  // code sees 0 and not its old 40.
  EXPECT_EQ(code, 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Menus, WindowThatCannotOpenEndsTheMenuWithNoAction) {
  fill_screen();
  auto before = snapshot();
  // The menu's window is 16 columns by 10 rows. By the size rule used in the window tests its save
  // needs 1 + 4 * 10 * (16 + 4) = 801 bytes, far above this limit.
  con.save_buffer_limit = 100;
  int code = 40;
  EXPECT_EQ(run_menu(con, function_menu(), code, FUNCTION_MENU_X, FUNCTION_MENU_Y), -1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace soran::test
