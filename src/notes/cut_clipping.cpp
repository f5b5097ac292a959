#include "notes/cut_clipping.h"

#include <algorithm>

#include "console/keys.h"
#include "notes/horizontal_form.h"
#include "program/page_background.h"
#include "records/clipping_file.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int TOP_ROW = 3;
constexpr int BOTTOM_ROW = 23;
constexpr int PROMPT_ROW = 25;
constexpr int PROMPT_WIDTH = 78;
constexpr int PROMPT_WORD_COLUMN = 14;  // where "先頭" and "最後" go
constexpr int MESSAGE_CLEAR_WIDTH = 77;
constexpr int CURSOR_HIDDEN = 1, CURSOR_SHOWN = 2;
constexpr int RIGHT_PAGE_FIRST = 45, LEFT_PAGE_LAST = 36;

void clear_prompt(Console& console) {
  console.set_cursor_mode(CURSOR_HIDDEN);
  console.set_color(color::WHITE);
  console.locate(1, PROMPT_ROW);
  console.put_spaces(PROMPT_WIDTH);
}

void show_prompt(Console& console) {
  console.set_color(color::WHITE);
  console.locate(1, PROMPT_ROW);
  console.put_string(sj(" 切抜きをする　　の行にカーソルを合わせリターンキーを押してください  ESC:中止 "));
  console.set_color(color::CYAN);
  console.locate(PROMPT_WORD_COLUMN, PROMPT_ROW);
  console.put_string(sj("先頭"));
  console.set_color(color::WHITE);
}

// The first column, picked with the cursor on the top row; 0 when the person gave up.
int pick_first_column(Console& console) {
  int x = CLIP_FIRST_COLUMN;
  for (;;) {
    console.set_cursor_mode(CURSOR_SHOWN);
    console.locate(x, TOP_ROW);
    switch (wait_key(console)) {
      case RIGHT:
      case DOWN:
        x = column_to_the_right(x);
        break;
      case LEFT:
      case UP:
        x = column_to_the_left(x);
        break;
      case ESC:
        return 0;
      case CR:
        return x;
      default:
        break;
    }
  }
}

// The last column, from `first` leftwards, the range shown in reverse as it grows; the end
// never passes the start. 0 when the person gave up (the range stays reversed until the page
// is shown again).
int pick_last_column(Console& console, int first, int text_colour) {
  console.set_color(color::GREEN);
  console.locate(PROMPT_WORD_COLUMN, PROMPT_ROW);
  console.put_string(sj("最後"));
  int e = first;
  for (;;) {
    console.locate(e, TOP_ROW);
    reverse_area(console, e, TOP_ROW, e + 1, BOTTOM_ROW, text_colour);
    switch (wait_key(console)) {
      case LEFT:
      case UP:
        e = column_to_the_left(e);
        break;
      case RIGHT:
      case DOWN:
        if (e != first) {
          int leaving = e;
          e = column_to_the_right(e);
          colour_area(console, leaving, TOP_ROW, leaving + 1, BOTTOM_ROW, text_colour);
        }
        break;
      case ESC:
        return 0;
      case CR:
        return e;
      default:
        break;
    }
  }
}

void report_failure(Console& console, ClippingAppend result) {
  console.set_color(color::YELLOW);
  console.locate(1, PROMPT_ROW);
  console.put_string(result == ClippingAppend::NotOpened
                         ? sj("　　切り抜きファイルが開けません！　　　何かキーを押してください　　　　  　")
                         : sj("　　　切り抜きを書き込めません！　　　　何かキーを押してください　　　　  　"));
  console.set_color(color::WHITE);
  wait_key(console);
  console.locate(1, PROMPT_ROW);
  console.put_spaces(MESSAGE_CLEAR_WIDTH);
}

// A control character of a column (a book may hold any byte) would act in the program the text
// is pasted into, or in the terminal that carries it to the clipboard: it goes as a space.
void blank_control_characters(std::string& utf8) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x20 || b == 0x7F) {
      utf8[i] = ' ';
    } else if (b == 0xC2 && i + 1 < utf8.size() && static_cast<uint8_t>(utf8[i + 1]) <= 0x9F) {
      utf8.replace(i, 2, " ");  // U+0080 to U+009F
    }
  }
}

}  // namespace

int column_to_the_right(int x) {
  x += 3;
  if (x == LEFT_PAGE_LAST + 3) x = RIGHT_PAGE_FIRST;
  return std::min(x, CLIP_FIRST_COLUMN);
}

int column_to_the_left(int x) {
  x -= 3;
  if (x == RIGHT_PAGE_FIRST - 3) x = LEFT_PAGE_LAST;
  return std::max(x, CLIP_LAST_COLUMN);
}

std::vector<std::string> read_clipping_columns(const Console& console, int first, int last) {
  std::vector<std::string> columns;
  for (int k = first;; k = column_to_the_left(k)) {
    std::string line;
    for (int row = TOP_ROW; row <= BOTTOM_ROW; ++row) {
      std::string cell = console.read_screen_text(k, row, 2);
      cell.resize(2, ' ');
      CellBytes horizontal = to_horizontal_form({static_cast<uint8_t>(cell[0]), static_cast<uint8_t>(cell[1])});
      line += static_cast<char>(horizontal[0]);
      line += static_cast<char>(horizontal[1]);
    }
    columns.push_back(line);
    if (k <= last || k == CLIP_LAST_COLUMN) break;  // from the leftmost, a step stays there
  }
  return columns;
}

std::string clipboard_text(const std::vector<std::string>& columns) {
  std::string text;
  for (const std::string& column : columns) {
    if (!text.empty()) text += '\n';
    std::string line = sjis_to_utf8(column.substr(0, column.find_last_not_of(' ') + 1));
    blank_control_characters(line);
    text += line;
  }
  return text;
}

int cut_clipping(Program& program, std::string_view path, int page) {
  Console& console = program.console;
  show_prompt(console);
  const int first = pick_first_column(console);
  if (first == 0) {
    clear_prompt(console);
    return page;
  }
  const int last = pick_last_column(console, first, program.settings.text_color);
  clear_prompt(console);
  if (last == 0) return page;

  std::vector<std::string> columns = read_clipping_columns(console, first, last);
  program.machine.set_clipboard_text(clipboard_text(columns));
  ClippingAppend result = path.empty() ? ClippingAppend::NotOpened
                                       : append_clipping(program.machine.dos, path, clipping_text(page, columns));
  if (result != ClippingAppend::Appended) report_failure(console, result);
  return page;
}

}  // namespace soran
