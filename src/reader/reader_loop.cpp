#include "reader/reader_loop.h"

#include <algorithm>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "console/menu.h"
#include "console/mouse.h"
#include "machine/dos_names.h"
#include "machine/dos_paths.h"
#include "notes/clipping_menu.h"
#include "notes/every_note.h"
#include "notes/set_phrase.h"
#include "notes/view_phrases.h"
#include "program/clock_line.h"
#include "program/drive_check.h"
#include "program/page_background.h"
#include "program/panel.h"
#include "program/saved_files.h"
#include "reader/auto_page_turn.h"
#include "reader/button_bar.h"
#include "reader/colour_screens.h"
#include "reader/contents_window.h"
#include "reader/function_menu_table.h"
#include "reader/jump_to_page.h"
#include "reader/rest_mode.h"
#include "records/book_annotations.h"
#include "records/history_file.h"
#include "records/page_look_file.h"
#include "records/settings_file.h"
#include "text/system_text.h"

namespace soran {

namespace {

// V switches the page between the look of a printed book and the look the machine gave it.
constexpr int PAGE_LOOK_KEY = 'V';

// A message in the cleared panel of the screen that led here, and one key.
void report_failure(Console& console, std::string_view utf8) {
  clear_panel(console);
  report_in_panel(console, {{11, utf8}, {13, PRESS_ANY_KEY}});
}

// The window's title bar names the book while it is open (the title without the spaces that
// may pad it in the history).
void show_book_title(Program& program) {
  std::string_view title = program.state.book_title;
  while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
  program.machine.set_book_title(sjis_to_utf8(title));
}

// The book is closed and its phrases released, then the page reached goes into the history and
// the settings are saved.
void leave_book(Program& program, ReaderState& reader) {
  program.machine.set_book_title("");
  program.machine.annotations.clear();
  reader.book.file.reset();
  reader.phrases = PhraseIndex{};
  // Both files are written before either failure is told, so that a window closed at the
  // message loses nothing that could be kept.
  bool recorded = record_reading(program.machine.dos, program.state, reader.current_page);
  bool saved = save_settings(program.machine.dos, program.settings);
  if (!recorded) report_history_not_written(program.console);
  if (!saved) report_settings_not_written(program.console);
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

// The marks beside the text go while a screen covers the page, and come back with it; the
// glyphs in place of the page's own stay where the screen leaves the page's cells alone.
void cover_page(Program& program) { program.machine.annotations.clear_marks(); }
void uncover_page(Program& program, const ReaderState& reader) {
  show_page_layer(program, reader.book, reader.current_page);
}

// Runs `screen`, a screen over the page (the search line, a list), with the page covered.
template <typename Screen>
void over_the_page(Program& program, ReaderState& reader, Screen screen) {
  cover_page(program);
  screen();
  uncover_page(program, reader);
}

// The page as a printed book sets it, or as the machine drew it; the choice is kept for the
// next run.
void switch_page_look(Program& program, ReaderState& reader) {
  reader.book.printed_page = !reader.book.printed_page;
  uncover_page(program, reader);
  if (!save_page_look(program.machine.dos,
                      reader.book.printed_page ? PageLook::Printed : PageLook::AsTheMachineDrew)) {
    // The message takes the bottom row, which gets its page line and buttons back.
    report_page_look_not_written(program.console);
    show_page_total(program.console, reader.book.total_pages());
    show_page_number(program.console, reader.book.total_pages(), reader.current_page);
    program.console.set_color(color::WHITE);
    redraw_buttons(program);
  }
}

void run_function_menu(Program& program, ReaderState& reader) {
  Graphics& graphics = program.graphics;
  cover_page(program);
  graphics.gr_color2(LINES_ENTRY, MENU_DIM_COLOUR);
  graphics.gr_color2(PAPER_ENTRY, MENU_DIM_COLOUR);
  run_menu(program.console, function_menu(), reader.menu_code, FUNCTION_MENU_X, FUNCTION_MENU_Y);
  // The clippings menu opens over the page still dimmed, and gives it its colours back itself.
  if (reader.menu_code == CMD_CLIPPINGS) reader.current_page = clipping_menu(program, reader.current_page);
  restore_page_palette(program);

  switch (reader.menu_code) {
    case CMD_CANCEL:
      uncover_page(program, reader);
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
    case CMD_JUMP_TO_PAGE:
      reader.current_page = jump_to_page(program, reader.current_page);
      break;
    case CMD_AUTO_PAGE:
      reader.current_page = auto_page_turn(program, reader.book, reader.current_page);
      break;
    case CMD_BACKGROUND_COLOUR:
      adjust_background_colour(program);
      break;
    case CMD_TEXT_COLOUR:
      adjust_text_colour(program, reader.book, reader.current_page);
      break;
    case CMD_VIEW_PHRASES:
      reader.current_page = view_phrases(program, reader.phrases, reader.current_page);
      break;
    case CMD_SET_PHRASE:
      reader.current_page = set_phrase(program, reader.phrases, reader.current_page);
      // The phrases just added are in the file only until the index is built again.
      reader.phrases = load_phrase_index(program.machine.dos, program.state.book_path);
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
      cover_page(program);
      if (confirm_quit(program) == 0) return true;
      uncover_page(program, reader);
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

// The page of an entry of the contents or of the notes, which a file edited by hand (or made for
// another book of the same name) may put beyond the book: the nearest page of the book is shown.
void go_to_listed_page(Program& program, ReaderState& reader, int page) {
  reader.current_page = std::clamp(page, 1, reader.book.total_pages());
  redraw_buttons(program);
  show_current_page(program, reader);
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
    case PAGE_LOOK_KEY:
    case PAGE_LOOK_KEY + ('a' - 'A'):
      switch_page_look(program, reader);
      return false;
    case KEY_SEARCH:
    case KEY_SEARCH_CTRL_F:
      over_the_page(program, reader, [&] {
        reader.current_page = search_book(program, reader.book, reader.search, reader.current_page);
      });
      return false;
    case KEY_NEXT_HIT:
    case KEY_PREVIOUS_HIT: {
      const SearchDirection way = key == KEY_NEXT_HIT ? SearchDirection::Forward : SearchDirection::Backward;
      over_the_page(program, reader, [&] {
        reader.current_page = search_again(program, reader.book, reader.search, reader.current_page, way);
      });
      return false;
    }
    case KEY_CONTENTS:
      over_the_page(program, reader, [&] {
        go_to_listed_page(program, reader,
                          show_contents(program, reader.book.annotations.headings(), reader.recorded_page,
                                        reader.current_page));
      });
      return false;
    case KEY_EVERY_NOTE:
      over_the_page(program, reader, [&] {
        go_to_listed_page(program, reader, view_every_note(program, reader.phrases, reader.current_page));
      });
      return false;
    default:
      return false;
  }
}

void reader_loop(Program& program, ReaderState& reader) {
  Console& console = program.console;
  for (;;) {
    show_clock(console);
    int key = poll_key(console);
    // The right button turns back, the left one forward, and a left click on a button of the
    // bottom row presses that button; a held button acts once.
    bool leave = false;
    serve_mouse_buttons(
        console, program.state.mouse_present, [&] { turn_back(program, reader); },
        [&] {
          std::optional<ScreenCell> cell = left_press_cell(console);
          int button = cell ? button_at(cell->column, cell->row) : -1;
          if (button < 0) {
            turn_forward(program, reader);
            return;
          }
          program.state.selected_button = button;
          redraw_buttons(program);
          leave = press_button(program, reader);
        });
    if (leave || act_on_key(program, reader, key)) return;
  }
}

}  // namespace

ReaderResult run_reader(Program& program, int start_page) {
  Console& console = program.console;
  clear_panel(console);

  const std::string path = dos_upper(program.state.book_path);
  if (int drive = drive_of_path(path); drive != 0) {
    program.state.critical_error_code = 0;
    if (!drive_is_ready(program, drive)) {
      show_drive_not_ready(program, drive);
      return READER_NOT_OPENED;
    }
  }

  ReaderState reader;
  reader.book.file = program.machine.dos.open_text(path, TextFile::Mode::Read);
  if (!reader.book.file) {
    report_failure(console, "ファイル読込ができません");
    return READER_NOT_OPENED;
  }

  reader.menu_code = 0;
  reader.book.printed_page = load_page_look(program.machine.dos) == PageLook::Printed;
  // The annotations of the pages (readings, marks, external characters) from the book's
  // annotation file; a book without one reads as before.
  reader.book.annotations = BookAnnotations::load(program.machine.dos, program.state.book_path);
  reader.current_page = open_book(program, reader.book, start_page);
  reader.recorded_page = reader.current_page;
  if (reader.current_page == 0) {
    reader.book.file.reset();
    report_failure(console, "表示できるページがありません");
    return READER_NOT_OPENED;
  }
  reader.phrases = load_phrase_index(program.machine.dos, program.state.book_path);
  show_book_title(program);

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
