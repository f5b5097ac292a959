#include "app/run_program.h"

#include <array>
#include <string_view>

#include "app/opening_screen.h"
#include "app/start_file.h"
#include "chooser/file_chooser.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/window.h"
#include "graphics/graphics.h"
#include "library/read_list.h"
#include "library/settings_screen.h"
#include "program/page_background.h"
#include "program/panel.h"
#include "program/saved_files.h"
#include "records/history_file.h"
#include "records/settings_file.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr std::array<std::string_view, 4> MENU_LABELS = {
    "新規ファイル読書",
    "既読ファイル読書",
    "環境＆変換等設定",
    "終　　　　　　了",
};

// The menu window on the right-hand page, and the rows of its items on the screen.
constexpr int MENU_LEFT = 50, MENU_TOP = 16, MENU_RIGHT = 69, MENU_BOTTOM = 21;
constexpr ColorValue MENU_BODY = 0x27;       // reverse white
constexpr ColorValue MENU_BORDER = 0x22;     // reverse red
constexpr ColorValue MENU_HIGHLIGHT = 0x26;  // reverse yellow
constexpr int ITEM_FIRST_COLUMN = 51, ITEM_LAST_COLUMN = 68, ITEM_FIRST_ROW = 17;

// The date, which the panel for the lists of items 1 and 2 would otherwise leave standing.
constexpr int DATE_LEFT = 53, DATE_TOP = 14, DATE_RIGHT = 66, DATE_BOTTOM = 16;

// Graphics screen mode of the run: 640 x 400, page 0 drawn, page 1 shown, as the graphics layer
// numbers them.
constexpr int SCREEN_MODE = 3, SCREEN_SWITCH = 0, ACTIVE_PAGE = 0, DISPLAY_PAGE = 1;

}  // namespace

void rebuild_opening_screen(Program& program) {
  Console& console = program.console;
  Graphics& graphics = program.graphics;
  console.clear_screen();
  graphics.gr_cls();
  blank_palette(graphics);
  draw_book_background(graphics, MENU_PAGE_FILL);
  set_standard_palette(graphics, program.settings);
  load_settings(program.machine.dos, program.settings);
  show_opening_titles(console);
  show_date(console);
}

void prepare_list_panel(Program& program) {
  draw_panel_box(program);
  program.console.clear_rect(DATE_LEFT, DATE_TOP, DATE_RIGHT, DATE_BOTTOM);
}

namespace {

// Opens the menu window, lets the user choose and closes it again; gives the chosen item.
int choose_menu_item(Program& program, int& selected) {
  Console& console = program.console;
  Window window;
  open_window(console, window, MENU_LEFT, MENU_TOP, MENU_RIGHT, MENU_BOTTOM, WS_BAND, MENU_BODY, MENU_BORDER);
  console.set_color(MENU_BODY);
  for (size_t i = 0; i < MENU_LABELS.size(); ++i) {
    window_put_string_at(console, window, 1, static_cast<int>(i) + 1, sj(MENU_LABELS[i]));
  }
  select_with_animation(program, selected, static_cast<int>(MENU_LABELS.size()), ITEM_FIRST_COLUMN,
                        ITEM_LAST_COLUMN, ITEM_FIRST_ROW, 1, MENU_BODY, MENU_HIGHLIGHT);
  close_window(console, window);
  console.set_color(color::WHITE);
  return selected;
}

// Item 1: a new source file through the file chooser.
void read_new_file(Program& program) {
  prepare_list_panel(program);
  choose_source_file(program);
}

// Item 2: a book read before, from the list of the reading history.
// After a deletion or a book read, the list is shown again from the history as it now stands.
void read_again(Program& program) {
  HistoryList list;
  do {
    prepare_list_panel(program);
    load_history(program.machine.dos, list);
  } while (show_read_list(program, list) != LIST_LEFT_ALONE);
}

// Item 3: the settings screen, whose changes the menu then keeps in the settings file.
void change_settings(Program& program) {
  edit_settings(program);
  if (!save_settings(program.machine.dos, program.settings)) report_settings_not_written(program.console);
}

}  // namespace

void main_menu(Program& program) {
  int selected = 1;
  for (;;) {
    rebuild_opening_screen(program);
    switch (choose_menu_item(program, selected)) {
      case MENU_NEW_FILE:
        read_new_file(program);
        break;
      case MENU_READ_AGAIN:
        read_again(program);
        break;
      case MENU_SETTINGS:
        change_settings(program);
        break;
      case MENU_END:
        return;
      default:
        break;
    }
  }
}

int run_program(Program& program, std::string_view start_file) {
  Console& console = program.console;
  Graphics& graphics = program.graphics;

  console.console_init();
  console.clear_screen();
  console.show_function_key_line(false);
  console.set_cursor_mode(Console::CURSOR_HIDDEN);

  if (graphics.graphics_init(GRAPHICS_FAR_WORK_AREA) == GRAPHICS_NO_MEMORY) {
    program.machine.write_stdout(sj("ﾒﾓﾘ不足で実行出来ません！\n"));
    console.set_cursor_mode(Console::CURSOR_SHOWN);
    console.show_function_key_line(true);
    console.console_restore();
    return EXIT_NO_MEMORY;
  }

  set_far_buffers(console, 1);
  program.state.mouse_present = init_mouse(console);
  graphics.gr_screen(SCREEN_MODE, SCREEN_SWITCH, ACTIVE_PAGE, DISPLAY_PAGE);
  // From now on the roll keys send the single codes ROLL_UP and ROLL_DOWN, everywhere in the
  // program (and after it, as the console keeps its definitions).
  set_key_definition(console, KEY_ROLL_UP, std::string_view("\xB3", 1));
  set_key_definition(console, KEY_ROLL_DOWN, std::string_view("\xBC", 1));

  try {
    if (!start_file.empty()) open_start_file(program, start_file);
    main_menu(program);
  } catch (const HostClosed&) {
    // The window was closed: the run ends as if the user had chosen to end it.
  }

  console.set_cursor_mode(Console::CURSOR_SHOWN);
  console.show_function_key_line(true);
  console.clear_screen();
  graphics.gr_cls();
  graphics.graphics_end();
  console.console_restore();
  return EXIT_NORMAL;
}

}  // namespace soran
