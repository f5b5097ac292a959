#include "notes/clipping_menu.h"

#include <string>

#include "console/keys.h"
#include "console/menu.h"
#include "console/window.h"
#include "graphics/palette_color.h"
#include "notes/cut_clipping.h"
#include "notes/view_clippings.h"
#include "program/page_background.h"
#include "records/companion_files.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int MENU_LEFT = 32, MENU_TOP = 17, MENU_RIGHT = 49, MENU_BOTTOM = 22;
constexpr int ITEM_CUT = 1, ITEM_VIEW = 2, ITEM_DELETE = 3;
constexpr int ITEM_COUNT = 4;
constexpr int MESSAGE_ROW = 25;
constexpr int MESSAGE_CLEAR_WIDTH = 77;

// Paper and lines come back from the dark blue of the menus.
void restore_page_palette(Program& program) {
  program.graphics.gr_color2(LINES_ENTRY, STANDARD_PALETTE[LINES_ENTRY]);
  program.graphics.gr_color2(PAPER_ENTRY, paper_colour(program.settings));
}

int choose_item(Console& console) {
  Window window;
  open_window(console, window, MENU_LEFT, MENU_TOP, MENU_RIGHT, MENU_BOTTOM, WS_BAND, MENU_BODY_COLOR,
              MENU_BORDER_COLOR);
  console.set_color(MENU_BODY_COLOR);
  const char* items[ITEM_COUNT] = {"切り抜きをする", "切り抜きを見る", "切り抜きを削除", "中　　　　　止"};
  for (int i = 0; i < ITEM_COUNT; ++i) window_put_string_at(console, window, 2, i + 1, sj(items[i]));
  int item = 1;
  select_row(console, item, ITEM_COUNT, MENU_LEFT + 1, MENU_RIGHT - 1, MENU_TOP + 1, 1, MENU_BODY_COLOR,
             MENU_BAR_COLOR);
  close_window(console, window);
  return item;
}

// No question is asked: the clippings of the book go at once.
void delete_clippings(Program& program, const std::string& path) {
  Console& console = program.console;
  bool deleted = !path.empty() && program.machine.dos.remove_file(path);
  console.set_color(color::YELLOW);
  console.locate(1, MESSAGE_ROW);
  console.put_string(deleted ? sj("　　　　　　　　　削除しました！　　　　何かキーを押してください　　　　  　")
                             : sj("　　　　　切り抜きはありません！　　　　何かキーを押してください　　　　  　"));
  console.set_color(color::WHITE);
  wait_key(console);
  console.locate(1, MESSAGE_ROW);
  console.put_spaces(MESSAGE_CLEAR_WIDTH);
}

}  // namespace

int clipping_menu(Program& program, int page) {
  // A book whose last name is nothing but an extension has no clipping file: a .CUT there
  // would be a hidden file of the folder.
  const std::string& book = program.state.book_path;
  const std::string path = names_companions(book) ? clipping_file_path(book) : std::string();

  switch (choose_item(program.console)) {
    case ITEM_VIEW:
      view_clippings(program, path);
      restore_page_palette(program);
      return page;
    case ITEM_DELETE:
      delete_clippings(program, path);
      restore_page_palette(program);
      return page;
    case ITEM_CUT:
      restore_page_palette(program);
      return cut_clipping(program, path, page);
    default:
      restore_page_palette(program);
      return page;
  }
}

}  // namespace soran
