#include "reader/reader_loop.h"

#include <algorithm>
#include <string>

#include "app/opening_screen.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/menu.h"
#include "console/mouse.h"
#include "convert/drive_check.h"
#include "library/history_file.h"
#include "library/settings_file.h"
#include "machine/dos_names.h"
#include "reader/button_bar.h"
#include "reader/function_menu_table.h"
#include "reader/page_background.h"
#include "reader/rest_mode.h"
#include "text/system_text.h"

namespace soran {

namespace {

void put_at(Console& console, int column, int row, std::string_view utf8) {
  console.locate(column, row);
  console.put_string(sj(utf8));
}

// A message in the cleared panel of the screen that led here, and one key.
void report_in_panel(Console& console, std::string_view utf8) {
  console.set_color(color::WHITE);
  console.clear_rect(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM);
  put_at(console, PANEL_TEXT_COLUMN, 11, utf8);
  put_at(console, PANEL_TEXT_COLUMN, 13, "何かキーを押してください");
  wait_key(console);
}

// The book is closed, then the page reached goes into the history and the settings are saved.
void leave_book(Program& program, ReaderState& reader) {
  reader.book.file.reset();
  record_reading(program.machine.dos, program.state, reader.current_page);
  save_settings(program.machine.dos, program.settings);
}

void show_current_page(Program& program, ReaderState& reader) {
  show_page(program, reader.book, reader.current_page);
}

// A turn shows the page even when it did not change (on the first or the last page), and so
// beeps again.
void turn_back(Program& program, ReaderState& reader) {
  reader.current_page = std::max(reader.current_page - 1, 1);
  show_current_page(program, reader);
}
void turn_forward(Program& program, ReaderState& reader) {
  reader.current_page = std::min(reader.current_page + 1, reader.book.total_pages());
  show_current_page(program, reader);
}

void redraw_buttons(Program& program) {
  program.state.selected_button = draw_button_bar(program, program.state.selected_button);
}

void select_button(Program& program, int step) {
  program.state.selected_button =
      (program.state.selected_button + step + BUTTON_COUNT) % BUTTON_COUNT;
  redraw_buttons(program);
}

// Paper and lines come back from the dark blue of the menu without a redraw of the picture.
void restore_page_palette(Program& program) {
  program.graphics.gr_color2(LINES_ENTRY, STANDARD_PALETTE[LINES_ENTRY]);
  program.graphics.gr_color2(PAPER_ENTRY, paper_colour(program.settings));
}

void redraw_background(Program& program, int style) {
  Graphics& graphics = program.graphics;
  blank_palette(graphics);
  program.settings.bg_style = style == BOOK_STYLE
                                  ? draw_book_background(graphics, READER_PAPER_FILL)
                                  : draw_manuscript_background(graphics);
  set_standard_palette(graphics, program.settings);
}

void run_function_menu(Program& program, ReaderState& reader) {
  Graphics& graphics = program.graphics;
  graphics.gr_color2(LINES_ENTRY, MENU_DIM_COLOUR);
  graphics.gr_color2(PAPER_ENTRY, MENU_DIM_COLOUR);
  run_menu(program.console, function_menu(), reader.menu_code, FUNCTION_MENU_X, FUNCTION_MENU_Y);
  restore_page_palette(program);

  switch (reader.menu_code) {
    case CMD_CANCEL:
      return;  // the page stays as it is, not even redrawn
    case CMD_REST:
      rest_from_reading(program);
      redraw_background(program, program.settings.bg_style == BOOK_STYLE ? BOOK_STYLE : MANUSCRIPT_STYLE);
      break;
    case CMD_BOOK_BACKGROUND:
      redraw_background(program, BOOK_STYLE);
      break;
    case CMD_MANUSCRIPT_BACKGROUND:
      redraw_background(program, MANUSCRIPT_STYLE);
      break;
    case CMD_FIRST_PAGE:
      reader.current_page = 1;
      break;
    case CMD_LAST_PAGE:
      reader.current_page = reader.book.total_pages();
      break;
    default:
      break;  // the screens of the other codes come back to the page
  }
  redraw_buttons(program);
  show_current_page(program, reader);
}

// CR on the selected button. Returns true when the user chose to leave the reader.
bool press_button(Program& program, ReaderState& reader) {
  switch (program.state.selected_button) {
    case BUTTON_QUIT:
      if (confirm_quit(program) == 0) return true;
      redraw_buttons(program);
      return false;
    case BUTTON_MENU:
      run_function_menu(program, reader);
      return false;
    case BUTTON_PREV:
      turn_back(program, reader);
      return false;
    case BUTTON_NEXT:
      turn_forward(program, reader);
      return false;
    default:
      return false;
  }
}

// Acts on one key. Returns true when the user chose to leave the reader.
bool act_on_key(Program& program, ReaderState& reader, int key) {
  switch (key) {
    case LEFT:
    case DOWN:
      select_button(program, -1);
      return false;
    case RIGHT:
    case UP:
      select_button(program, +1);
      return false;
    case SPACE:
      // The page turns away from the selected page button.
      if (program.state.selected_button == BUTTON_PREV) {
        turn_forward(program, reader);
      } else if (program.state.selected_button == BUTTON_NEXT) {
        turn_back(program, reader);
      } else {
        select_button(program, +1);
      }
      return false;
    case ROLL_UP:
      if (reader.current_page < reader.book.total_pages()) turn_forward(program, reader);
      return false;
    case ROLL_DOWN:
      if (reader.current_page > 1) turn_back(program, reader);
      return false;
    case CR:
      return press_button(program, reader);
    default:
      return false;
  }
}

void reader_loop(Program& program, ReaderState& reader) {
  Console& console = program.console;
  for (;;) {
    show_clock(console);
    int key = poll_key(console);
    // The right button turns back, the left one forward; a held button turns once.
    serve_mouse_buttons(
        console, program.state.mouse_present, [&] { turn_back(program, reader); },
        [&] { turn_forward(program, reader); });
    if (act_on_key(program, reader, key)) return;
  }
}

}  // namespace

int run_reader(Program& program, int start_page) {
  // The list of books already read is not needed while a book is open.
  program.history_list = HistoryList{};

  Console& console = program.console;
  console.set_color(color::WHITE);
  console.clear_rect(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM);

  const std::string path = dos_upper(program.state.book_path);
  if (path.size() >= 2 && path[1] == ':') {
    program.state.critical_error_code = 0;
    int drive = static_cast<unsigned char>(path[0]) - 'A' + 1;
    if (!drive_is_ready(program, drive)) {
      show_drive_not_ready(program, drive);
      return READER_NOT_OPENED;
    }
  }

  ReaderState reader;
  reader.book.file = program.machine.dos.open_text(path, TextFile::Mode::Read);
  if (!reader.book.file) {
    report_in_panel(console, "ファイル読込ができません");
    return READER_NOT_OPENED;
  }

  reader.menu_code = 0;
  reader.current_page = open_book(program, reader.book, start_page);
  if (reader.current_page == 0) {
    reader.book.file.reset();
    report_in_panel(console, "表示できるページがありません");
    return READER_NOT_OPENED;
  }

  // A window closed while the book is open loses nothing: the page reached is recorded and the
  // settings are saved as on quitting, and the close goes on to end the program.
  try {
    reader_loop(program, reader);
  } catch (const HostClosed&) {
    leave_book(program, reader);
    throw;
  }
  leave_book(program, reader);
  return READER_QUIT;
}

}  // namespace soran
