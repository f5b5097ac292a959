/*
 * Draws the chooser's list: the page function walks the slots and hands each to the line function,
 * which picks colour and wording by whether the slot is a directory.
 */
#include "chooser/chooser_lines.h"

#include <string>

#include "text/system_text.h"

namespace soran {

namespace {
constexpr int LINE_BLANK_WIDTH = 26;
}  // namespace

void draw_chooser_line(Program& program, const ChooserList& list, int slot, int column, int row) {
  Console& con = program.console;
  // The index is not checked, so the caller must pass a slot that the list holds.
  const ChooserEntry& entry = list[slot];
  bool directory = list.is_directory(slot);
  con.set_color(directory ? CHOOSER_DIR_COLOR : CHOOSER_FILE_COLOR);
  con.locate(column, row);
  con.put_spaces(LINE_BLANK_WIDTH);
  if (!directory) {
    con.print_at(column, row, "%-13s%9s byte", entry.name, std::to_string(entry.size));
  } else if (entry.name == ".") {
    con.print_at(column, row, "%s", sj("このﾃﾞｨﾚｸﾄﾘ"));
  } else if (entry.name == "..") {
    con.print_at(column, row, "%s", sj("親  ﾃﾞｨﾚｸﾄﾘ"));
  } else {
    con.print_at(column, row, "<DIR> %s", entry.name);
  }
}

void draw_chooser_page(Program& program, const ChooserList& list, int first_slot, int column,
                       int top_row) {
  // With last = 20 and first_slot = 15, six rows are drawn; rows below them stay untouched.
  for (int k = 0; k < CHOOSER_PAGE_ROWS && first_slot + k <= list.last; ++k) {
    draw_chooser_line(program, list, first_slot + k, column, top_row + k);
  }
}

}  // namespace soran
