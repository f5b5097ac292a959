#include "library/read_list.h"

#include <array>

#include "book/book_file.h"
#include "book/book_path.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/line_input.h"
#include "console/window.h"
#include "graphics/graphics.h"
#include "machine/dos_names.h"
#include "machine/dos_paths.h"
#include "program/drive_check.h"
#include "program/opening_titles.h"
#include "program/page_background.h"
#include "program/panel.h"
#include "program/saved_files.h"
#include "reader/open_book.h"
#include "reader/reader_loop.h"
#include "records/companion_files.h"
#include "text/system_text.h"

namespace soran {

namespace {

// The help lines on the left-hand page.
constexpr int HELP_COLUMN = 11;
constexpr std::array<std::string_view, 3> HELP_LINES = {
    " ↑↓：選択    CR：決定     ",
    "  ESC：中止    D ：削除     ",
    "  R  ：ﾀｲﾄﾙ変更             ",
};
constexpr int HELP_FIRST_ROW = 20;
constexpr int SHARE_ROW = 18;    // how far the book under the bar is read
constexpr int SHARE_WIDTH = 28;  // the widest line, of two five-place numbers, and more

// The messages of the list are written in the panel from this column.
constexpr int MESSAGE_COLUMN = PANEL_TEXT_COLUMN;

// The small window in which a title is changed.
constexpr int RETITLE_TOP = 15, RETITLE_BOTTOM = 17;
constexpr int RETITLE_LEFT_COLUMN = 47, RETITLE_RIGHT_COLUMN = 71, RETITLE_ROW = 16;

// The deletion question.
constexpr int DELETE_TITLE_COLUMN = 48, DELETE_TITLE_ROW = 11;
constexpr int DELETE_QUESTION_ROW = 13, DELETE_DONE_KEY_ROW = 15;
constexpr int ANSWER_ROW = 16, YES_COLUMN = 52, NO_COLUMN = 62, ANSWER_CLEAR_WIDTH = 16;
constexpr ColorValue CHOSEN_COLOR = 0x26, OTHER_COLOR = 0x27;


// Where the list stands: the selected slot and the screen row that shows it.
struct Selection {
  int slot = 1;
  int row = LIST_TOP;
  int first_visible() const { return slot - (row - LIST_TOP); }
};

void write_title(Console& console, const HistoryList& list, int slot, int row) {
  console.print_at(LIST_LEFT, row, "%s", list.slots[static_cast<size_t>(slot)].title);
}

// The titles of the slots from `first` on, one per row of the list area.
void write_titles(Console& console, const HistoryList& list, int first) {
  for (int row = LIST_TOP, slot = first; row <= LIST_BOTTOM && slot <= list.count; ++row, ++slot) {
    write_title(console, list, slot, row);
  }
}

// The list rows drawn again from scratch, for when a window over them could not keep them.
void redraw_titles(Console& console, const HistoryList& list, const Selection& at) {
  console.set_color(color::WHITE);
  console.clear_rect(LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM);
  write_titles(console, list, at.first_visible());
}

void show_empty_history(Console& console) {
  clear_panel(console);
  report_in_panel(console, {{11, "既読ファイルがありません"}, {13, PRESS_ANY_KEY}});
}

void write_help_lines(Console& console) {
  console.set_color(color::GREEN);
  for (size_t i = 0; i < HELP_LINES.size(); ++i) {
    console.print_at(HELP_COLUMN, HELP_FIRST_ROW + static_cast<int>(i), "%s", sj(HELP_LINES[i]));
  }
  console.set_color(color::WHITE);
}

// How far the book under the bar is read, above the help lines: its share of the pages up to the
// page recorded, and the two numbers. The row is cleared first, so nothing of a longer line of
// the book before stays.
void write_reading_share(Console& console, const HistoryEntry& entry) {
  console.set_color(color::WHITE);
  console.locate(HELP_COLUMN, SHARE_ROW);
  console.put_spaces(SHARE_WIDTH);
  console.print_at(HELP_COLUMN, SHARE_ROW, sj(" 既読 %3d%%  %d/%d頁"), read_share_percent(entry.total_pages, entry.last_page),
                   entry.last_page, entry.total_pages);
}

void move_up(Console& console, const HistoryList& list, Selection& at) {
  if (at.slot == 1) return;
  --at.slot;
  if (at.row > LIST_TOP) {
    --at.row;
    return;
  }
  scroll_rect(console, LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM, 1);
  write_title(console, list, at.slot, LIST_TOP);
}

void move_down(Console& console, const HistoryList& list, Selection& at) {
  if (at.slot >= list.count) return;
  ++at.slot;
  if (at.row < LIST_BOTTOM) {
    ++at.row;
    return;
  }
  scroll_rect(console, LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM, -1);
  write_title(console, list, at.slot, LIST_BOTTOM);
}

// The title of the selected book, edited in a small window over the list and written to the
// history at once. The title lives only in the history: no file changes its name. When the
// history cannot be written, the person is told and the old title stands again, as in the file.
void change_title(Program& program, HistoryList& list, const Selection& at) {
  Console& console = program.console;
  std::string& title = list.slots[static_cast<size_t>(at.slot)].title;
  const std::string old_title = title;
  Window window;
  open_window(console, window, LIST_LEFT, RETITLE_TOP, LIST_RIGHT, RETITLE_BOTTOM, WS_BAND, color::WHITE,
              color::WHITE);
  draw_box(console, LIST_LEFT, RETITLE_TOP, LIST_RIGHT, RETITLE_BOTTOM);
  console.set_cursor_mode(Console::CURSOR_SHOWN);
  input_line(console, title, static_cast<int>(TITLE_TYPED_MAX), RETITLE_LEFT_COLUMN, RETITLE_ROW,
             RETITLE_RIGHT_COLUMN, RETITLE_ROW, 0);
  console.set_cursor_mode(Console::CURSOR_HIDDEN);
  bool restored = window.saved;
  close_window(console, window);
  if (!restored) redraw_titles(console, list, at);
  // The whole row of the list goes, so that nothing of a longer old title stays beside the new.
  auto show_title = [&] {
    console.locate(LIST_LEFT, at.row);
    console.put_spaces(LIST_RIGHT - LIST_LEFT + 1);
    write_title(console, list, at.slot, at.row);
  };
  show_title();
  if (rewrite_history_entry(program.machine.dos, list, at.slot)) return;
  report_history_not_written(console);
  title = old_title;
  show_title();
}

// Deletion over a window that keeps the list, so that "いいえ" brings the list back as it was.
// Gives 1 when the book was deleted.
int delete_selected(Program& program, HistoryList& list, const Selection& at) {
  Console& console = program.console;
  Window window;
  open_window(console, window, LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM, WS_BAND, color::WHITE, color::WHITE);
  if (confirm_and_delete_book(program, list, at.slot) == 1) return 1;  // the panel is left clear
  bool restored = window.saved;
  close_window(console, window);
  if (!restored) redraw_titles(console, list, at);
  return 0;
}

// Whether the record's path leads to a book. A record can outlive its book, or (a folder of a
// long name found under another alias) lead to a file that is not the book: such a file is not
// opened as one. A drive that is not ready is left for the reader to report.
bool is_book_at(Program& program, std::string_view book_path) {
  if (int drive = drive_of_path(book_path); drive != 0 && !program.machine.dos.drive_ready(drive)) {
    return true;
  }
  auto file = program.machine.dos.open_text(dos_upper(book_path), TextFile::Mode::Read);
  return file && starts_as_book(*file);
}

// Opens the selected book at its last page; once the reader is done the opening screen is drawn
// again under the panel the main menu puts over it.
void open_selected(Program& program, HistoryList& list, const Selection& at) {
  const HistoryEntry entry = list.slots[static_cast<size_t>(at.slot)];
  // The list is not needed while the book is open: it is given up here, before the reader
  // starts, and loaded again from the file afterwards.
  list = HistoryList{};
  program.console.set_color(color::WHITE);
  program.state.book_path = entry.book_path;
  program.state.book_title = entry.title;
  if (is_book_at(program, entry.book_path)) {
    run_reader(program, entry.last_page);
  } else {
    clear_panel(program.console);
    report_in_panel(program.console, {{11, "ファイル読込ができません"}, {13, PRESS_ANY_KEY}});
  }

  Graphics& graphics = program.graphics;
  program.console.clear_screen();
  graphics.gr_cls();
  blank_palette(graphics);
  draw_book_background(graphics, MENU_PAGE_FILL);
  set_standard_palette(graphics, program.settings);
  show_opening_titles(program.console);
}

// The choice between "は  い" and "いいえ"; only CR ends it. Gives true for "は  い".
bool ask_delete(Console& console) {
  bool yes = true;
  for (;;) {
    console.print_at_color(YES_COLUMN, ANSWER_ROW, yes ? CHOSEN_COLOR : OTHER_COLOR, "%s", sj("は  い"));
    console.print_at_color(NO_COLUMN, ANSWER_ROW, yes ? OTHER_COLOR : CHOSEN_COLOR, "%s", sj("いいえ"));
    int key = wait_key(console);
    if (key == LEFT || key == RIGHT || key == UP || key == DOWN) yes = !yes;
    if (key == CR) return yes;
  }
}

bool names_book_file(std::string_view path) {
  std::string last = dos_upper(path.substr(dos_last_name_start(path)));
  return is_dos_name(last) && last.ends_with(BOOK_EXTENSION);
}

}  // namespace

std::vector<std::string> files_of_book(std::string_view book_path) {
  std::vector<std::string> files;
  if (!names_book_file(book_path)) return files;
  files.emplace_back(book_path);
  files.push_back(clipping_file_path(book_path));
  files.push_back(phrase_file_path(book_path));
  files.push_back(annotation_file_path(book_path));
  return files;
}

namespace {

// Removes the book of a record and its companions, and says what went. A book is a regular file:
// its companions go with it, or, when nothing is left at its name (a book removed by hand), as
// the notes of a book that is gone; anything else at its name (a folder, a device) is no book,
// and nothing beside it is touched.
const char* remove_files_of_book(DosServices& dos, std::string_view book_path) {
  std::vector<std::string> files = files_of_book(book_path);
  if (files.empty()) return "記録だけ削除しました";
  DosServices::EntryKind kind = dos.entry_kind(files.front());
  bool is_book = kind == DosServices::EntryKind::File ||
                 (kind == DosServices::EntryKind::Link && dos.file_size(files.front()));
  if (kind != DosServices::EntryKind::Missing && !is_book) return "記録だけ削除しました";
  bool book_removed = is_book && dos.remove_file(files.front());
  if (is_book && !book_removed) return "記録だけ削除しました";
  bool companions_removed = false;
  for (size_t i = 1; i < files.size(); ++i) {
    companions_removed = dos.remove_file(files[i]) || companions_removed;
  }
  if (book_removed) return "削除しました　";
  return companions_removed ? "記録と付属ﾌｧｲﾙを削除" : "記録だけ削除しました";
}

}  // namespace

int confirm_and_delete_book(Program& program, HistoryList& list, int slot) {
  Console& console = program.console;
  const HistoryEntry& entry = list.slots[static_cast<size_t>(slot)];
  clear_panel(console);
  console.locate(YES_COLUMN, ANSWER_ROW);
  console.put_spaces(ANSWER_CLEAR_WIDTH);
  console.print_at(DELETE_TITLE_COLUMN, DELETE_TITLE_ROW, "%s", entry.title);
  console.print_at(MESSAGE_COLUMN, DELETE_QUESTION_ROW, "%s", sj("削除しますか？"));

  if (!ask_delete(console)) {
    clear_panel(console);
    return 0;
  }

  program.state.book_path = entry.book_path;
  if (int drive = drive_of_path(entry.book_path); drive != 0 && !drive_is_ready(program, drive)) {
    show_drive_not_ready(program, drive);
    return 0;
  }
  // The record goes first: when the history cannot be written, the person is told and the book
  // stays whole with its record, instead of a record that leads to nothing. A file that is not
  // there, or cannot go, is passed over.
  if (!delete_history_entry(program.machine.dos, slot)) {
    clear_panel(console);
    report_history_not_written(console);
    return 0;
  }
  const char* done = remove_files_of_book(program.machine.dos, entry.book_path);

  clear_panel(console);
  console.print_at(DELETE_TITLE_COLUMN, DELETE_TITLE_ROW, "%s", entry.title);
  console.print_at_color(MESSAGE_COLUMN, DELETE_QUESTION_ROW, color::YELLOW, "%s", sj(done));
  console.print_at_color(MESSAGE_COLUMN, DELETE_DONE_KEY_ROW, color::WHITE, "%s", sj(PRESS_ANY_KEY));
  wait_key(console);
  clear_panel(console);
  return 1;
}

ReadListResult show_read_list(Program& program, HistoryList& list) {
  Console& console = program.console;
  if (list.count < 1) {
    show_empty_history(console);
    return LIST_LEFT_ALONE;
  }
  write_help_lines(console);
  write_titles(console, list, 1);

  Selection at;
  for (;;) {
    console.color_rect(LIST_LEFT, at.row, LIST_RIGHT, at.row, LIST_HIGHLIGHT);
    write_reading_share(console, list.slots[static_cast<size_t>(at.slot)]);
    ScreenCell click;
    int key = wait_key_or_click(console, click);
    console.color_rect(LIST_LEFT, at.row, LIST_RIGHT, at.row, color::WHITE);
    if (key == MOUSE_CLICK) {
      // A click on a title opens its book, as CR on it does; a click elsewhere does nothing.
      int slot = at.first_visible() + (click.row - LIST_TOP);
      bool on_title = click.row >= LIST_TOP && click.row <= LIST_BOTTOM && click.column >= LIST_LEFT &&
                      click.column <= LIST_RIGHT && slot <= list.count;
      if (!on_title) continue;
      at = Selection{slot, click.row};
      key = CR;
    }
    switch (key) {
      case UP:
      case ROLL_DOWN:  // the mouse wheel turned away from the person
        move_up(console, list, at);
        break;
      case DOWN:
      case ROLL_UP:
        move_down(console, list, at);
        break;
      case 'D':
      case 'd':
        if (delete_selected(program, list, at) == 1) {
          list = HistoryList{};
          return LIST_RELOAD;
        }
        break;
      case 'R':
      case 'r':
        change_title(program, list, at);
        break;
      case ESC:
        list = HistoryList{};
        return LIST_LEFT_ALONE;
      case CR:
        open_selected(program, list, at);
        list = HistoryList{};
        return LIST_RELOAD;
      default:
        break;
    }
  }
}

}  // namespace soran
