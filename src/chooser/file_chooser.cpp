#include "chooser/file_chooser.h"

#include "chooser/chooser_lines.h"
#include "chooser/chooser_path.h"
#include "chooser/chooser_table.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int HELP_COLUMN = 9;
constexpr ColorValue HELP_COLOR = color::GREEN;

void show_help(Console& con) {
  con.set_color(HELP_COLOR);
  con.print_at(HELP_COLUMN, 20, "%s", sj(" Rup/Rdown ↑ ↓ ：選択      "));
  con.print_at(HELP_COLUMN, 21, "%s", sj(" CR ：決定  SPACE：ﾌｧｨﾙ閲覧  "));
  con.print_at(HELP_COLUMN, 22, "%s", sj(" ESC：中止  D    ：ﾄﾞﾗｲﾌﾞ変更"));
  con.set_color(color::WHITE);
}

}  // namespace

void choose_source_file(Program& program) {
  program.console.set_color(color::WHITE);
  // A folder that has gone since start-up is no place to start: the current one is.
  const std::string& start = program.state.chooser_start;
  bool start_there = !start.empty() && program.machine.dos.host_path(start).has_value();
  std::string chooser_path = start_there ? start : program.machine.dos.current_path();
  while (list_directory(program, chooser_path) == ChooserNext::ListAgain) {
  }
}

ChooserNext list_directory(Program& program, std::string& chooser_path) {
  Console& con = program.console;
  show_help(con);
  chooser_path = with_final_backslash(chooser_path);
  ChooserList list = read_chooser_entries(program.machine.dos, chooser_path, program.settings.source_ext);

  con.set_color(CHOOSER_DIR_COLOR);
  draw_chooser_page(program, list, 1, CHOOSER_COLUMN, CHOOSER_TOP_ROW);
  if (list.last == 0) {
    // An empty folder: its one entry is "." taken as a file, which the title entry and the
    // conversion then meet as a file that cannot be read.
    list.slots[1] = ChooserEntry{".", 0};
    list.last = 1;
    list.first_file = 1;
    con.print_at(CHOOSER_COLUMN, CHOOSER_TOP_ROW, "%s", sj("ファイルがありません"));
  }
  return select_chooser_entry(program, chooser_path, list, 1);
}

}  // namespace soran
