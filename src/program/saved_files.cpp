/*
 * Shows a failure message on the bottom row and holds the program until a key is pressed. The
 * public functions differ only in their text; one private routine does the showing and the
 * clearing.
 */
#include "program/saved_files.h"

#include <string_view>

#include "console/keys.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int MESSAGE_ROW = 25;
constexpr int ROW_SPACES = 80;

// The message in yellow across row 25, one key, and the row cleared again.
void report_on_bottom_row(Console& console, std::string_view utf8) {
  console.set_color(color::YELLOW);
  console.locate(1, MESSAGE_ROW);
  // The whole row is blanked first, so that no earlier text shows beside the message.
  console.put_spaces(ROW_SPACES);
  console.locate(1, MESSAGE_ROW);
  console.put_string(sj(utf8));
  // Set after the message is written, so the message stays yellow while the blanks that replace
  // it, and the caller's next output, are white.
  console.set_color(color::WHITE);
  wait_key(console);
  console.locate(1, MESSAGE_ROW);
  console.put_spaces(ROW_SPACES);
}

}  // namespace

void report_annotations_not_written(Console& console) {
  report_on_bottom_row(console, "　　　ルビ情報ファイルを書き込めません！　　　何かキーを押してください");
}

void report_settings_not_written(Console& console) {
  report_on_bottom_row(console, "　　　初期値定義ファイルを書き込めません！　　何かキーを押してください");
}

void report_page_look_not_written(Console& console) {
  report_on_bottom_row(console, "　　　ページの表示方法を書き込めません！　　　何かキーを押してください");
}

void report_history_not_written(Console& console) {
  report_on_bottom_row(console, "　　　既読情報ファイルを書き込めません！　　　何かキーを押してください");
}

}  // namespace soran
