#include "program/saved_files.h"

#include <string_view>

#include "console/keys.h"
#include "records/history_file.h"
#include "records/settings_file.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int MESSAGE_ROW = 25;
constexpr int ROW_SPACES = 80;

// The message in yellow across row 25, one key, and the row cleared again.
void report_on_bottom_row(Console& console, std::string_view utf8) {
  console.set_color(color::YELLOW);
  console.locate(1, MESSAGE_ROW);
  console.put_spaces(ROW_SPACES);
  console.locate(1, MESSAGE_ROW);
  console.put_string(sj(utf8));
  console.set_color(color::WHITE);
  wait_key(console);
  console.locate(1, MESSAGE_ROW);
  console.put_spaces(ROW_SPACES);
}

}  // namespace

bool save_settings_with_message(Program& program) {
  if (save_settings(program.machine.dos, program.settings)) return true;
  report_on_bottom_row(program.console,
                       "　　　初期値定義ファイルを書き込めません！　　何かキーを押してください");
  return false;
}

bool record_reading_with_message(Program& program, int last_page) {
  if (record_reading(program.machine.dos, program.state, last_page)) return true;
  report_on_bottom_row(program.console,
                       "　　　既読情報ファイルを書き込めません！　　　何かキーを押してください");
  return false;
}

}  // namespace soran
