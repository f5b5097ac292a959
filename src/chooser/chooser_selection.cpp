#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "chooser/chooser_lines.h"
#include "chooser/chooser_path.h"
#include "chooser/file_chooser.h"
#include "chooser/text_viewer.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/window.h"
#include "machine/dos_names.h"
#include "convert/conversion_run.h"
#include "program/panel.h"

namespace soran {

namespace {

constexpr int STATUS_COLUMN = 5;
constexpr int STATUS_ROW = 25;
constexpr int STATUS_WIDTH = 70;                    // cells cleared for the status line
constexpr size_t STATUS_PATH_BYTES = STATUS_WIDTH - 5;  // after "PATH " or "NAME "
constexpr int NAME_ROW = 24;  // the row under the panel, which the chooser leaves free

// The selection: the slot under the bar and the row it stands on.
struct Bar {
  int slot;
  int row;
  int top_slot() const { return slot - row + CHOOSER_TOP_ROW; }
};

void show_status(Console& con, const std::string& chooser_path) {
  con.set_color(color::WHITE);
  con.locate(STATUS_COLUMN, STATUS_ROW);
  con.put_spaces(STATUS_WIDTH);
  con.print_at(STATUS_COLUMN, STATUS_ROW, "PATH %s", fit_path_to_width(chooser_path, STATUS_PATH_BYTES));
}

// The whole host name of the selected entry on the row under the panel, as the host has it (in
// Shift-JIS where it can be), since the list shows 8.3 names and aliases.
void show_host_name(Program& program, const std::string& chooser_path, const ChooserList& list, int slot) {
  Console& con = program.console;
  con.set_color(color::WHITE);
  con.locate(STATUS_COLUMN, NAME_ROW);
  con.put_spaces(STATUS_WIDTH);
  const std::string& name = list[slot].name;
  if (name == "." || name == "..") return;
  std::optional<std::string> host = program.machine.dos.host_path(chooser_path + name);
  if (!host) return;
  std::string whole = std::filesystem::path(*host).filename().string();
  con.print_at(STATUS_COLUMN, NAME_ROW, "NAME %s", host_name_for_screen(whole, STATUS_PATH_BYTES).c_str());
}

void clear_host_name(Console& con) {
  con.locate(STATUS_COLUMN, NAME_ROW);
  con.put_spaces(STATUS_WIDTH);
}

void clear_list_area(Console& con) {
  con.clear_rect(CHOOSER_COLUMN, CHOOSER_TOP_ROW, CHOOSER_CLEAR_LAST_COLUMN, CHOOSER_BOTTOM_ROW);
}

void show_page_from(Program& program, const ChooserList& list, Bar& bar, int top_slot) {
  clear_list_area(program.console);
  draw_chooser_page(program, list, top_slot, CHOOSER_COLUMN, CHOOSER_TOP_ROW);
  bar = Bar{top_slot, CHOOSER_TOP_ROW};
}

void move_down(Program& program, const ChooserList& list, Bar& bar) {
  if (bar.slot == list.last) return;
  ++bar.slot;
  if (bar.row < CHOOSER_BOTTOM_ROW) {
    ++bar.row;
    return;
  }
  scroll_rect(program.console, CHOOSER_COLUMN, CHOOSER_TOP_ROW, CHOOSER_BAR_LAST_COLUMN, CHOOSER_BOTTOM_ROW, -1);
  draw_chooser_line(program, list, bar.slot, CHOOSER_COLUMN, CHOOSER_BOTTOM_ROW);
}

void move_up(Program& program, const ChooserList& list, Bar& bar) {
  if (bar.slot == 1) return;
  --bar.slot;
  if (bar.row > CHOOSER_TOP_ROW) {
    --bar.row;
    return;
  }
  scroll_rect(program.console, CHOOSER_COLUMN, CHOOSER_TOP_ROW, CHOOSER_BAR_LAST_COLUMN, CHOOSER_BOTTOM_ROW, 1);
  draw_chooser_line(program, list, bar.slot, CHOOSER_COLUMN, CHOOSER_TOP_ROW);
}

// A file that the viewer could not open (gone since the listing, or not a regular file): the
// read message in the list area, one key, and the page of the list back as it was.
void report_unreadable(Program& program, const ChooserList& list, const Bar& bar) {
  Console& con = program.console;
  clear_list_area(con);
  con.set_color(color::WHITE);
  report_in_panel(con, {{11, "ファイル読込ができません"}, {13, PRESS_ANY_KEY}});
  clear_list_area(con);
  draw_chooser_page(program, list, bar.top_slot(), CHOOSER_COLUMN, CHOOSER_TOP_ROW);
}

// CR on a directory: the folder to list next.
void enter_directory(std::string& chooser_path, const std::string& name) {
  if (name == ".") return;
  if (name == "..") {
    chooser_path = parent_chooser_path(chooser_path);
  } else {
    chooser_path += name;
  }
}

// CR on a file: it goes to the title entry and, with a title, to the conversion.
void take_file(Program& program, const std::string& chooser_path, ChooserList& list, int slot) {
  clear_host_name(program.console);
  program.console.set_color(color::WHITE);
  program.state.source_path = chooser_path + list[slot].name;
  list = ChooserList{};  // the listing is done with
  take_source_file(program);
}

}  // namespace

ChooserNext select_chooser_entry(Program& program, std::string& chooser_path, ChooserList& list, int selected) {
  Console& con = program.console;
  if (selected < 1 || selected > list.last) selected = 1;
  Bar bar{selected, CHOOSER_TOP_ROW};
  for (;;) {
    show_status(con, chooser_path);
    show_host_name(program, chooser_path, list, bar.slot);
    con.color_rect(CHOOSER_COLUMN, bar.row, CHOOSER_BAR_LAST_COLUMN, bar.row, CHOOSER_BAR_COLOR);
    ScreenCell click;
    int key = wait_key_or_click(con, click);
    con.color_rect(CHOOSER_COLUMN, bar.row, CHOOSER_BAR_LAST_COLUMN, bar.row,
                   list.is_directory(bar.slot) ? CHOOSER_DIR_COLOR : CHOOSER_FILE_COLOR);
    if (key == MOUSE_CLICK) {
      // A click on an entry takes it, as CR on it does; a click elsewhere does nothing.
      int slot = bar.top_slot() + (click.row - CHOOSER_TOP_ROW);
      bool on_entry = click.row >= CHOOSER_TOP_ROW && click.row <= CHOOSER_BOTTOM_ROW &&
                      click.column >= CHOOSER_COLUMN && click.column <= CHOOSER_BAR_LAST_COLUMN && slot <= list.last;
      if (!on_entry) continue;
      bar = Bar{slot, click.row};
      key = CR;
    }
    bool directory = list.is_directory(bar.slot);
    switch (key) {
      case SPACE:
        if (!directory) {
          program.state.source_path = chooser_path + list[bar.slot].name;
          // The placeholder "." of an empty folder is no file: the viewer just comes back.
          bool placeholder = list[bar.slot].name == ".";
          if (!view_text_file(program) && !placeholder) report_unreadable(program, list, bar);
        }
        break;
      case ROLL_DOWN:
        if (bar.slot != 1) show_page_from(program, list, bar, std::max(1, bar.top_slot() - CHOOSER_PAGE_ROWS));
        break;
      case ROLL_UP:
        if (bar.slot != list.last && bar.top_slot() + CHOOSER_PAGE_ROWS <= list.last) {
          show_page_from(program, list, bar, bar.top_slot() + CHOOSER_PAGE_ROWS);
        }
        break;
      case DOWN:
        move_down(program, list, bar);
        break;
      case UP:
        move_up(program, list, bar);
        break;
      case 'D':
      case 'd':
        choose_drive(program, chooser_path);
        clear_list_area(con);
        return ChooserNext::ListAgain;
      case ESC:
        clear_host_name(con);
        return ChooserNext::Leave;
      case CR:
        if (directory) {
          clear_list_area(con);
          enter_directory(chooser_path, list[bar.slot].name);
          return ChooserNext::ListAgain;
        }
        take_file(program, chooser_path, list, bar.slot);
        return ChooserNext::Leave;
      default:
        break;
    }
  }
}

}  // namespace soran
