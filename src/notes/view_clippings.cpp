#include "notes/view_clippings.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/window.h"
#include "records/clipping_file.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int VIEW_LEFT = 15, VIEW_TOP = 5, VIEW_RIGHT = 65, VIEW_BOTTOM = 22;
constexpr ColorValue VIEW_BORDER = 0x24;
constexpr int LINE_COLUMN = 5;  // window column of the lines
constexpr int BOTTOM_EDGE = 1;

// What the viewer has open: the file, the start of its lines and the line at the top.
struct ClippingView {
  Console& console;
  Window& window;
  TextFile& file;
  std::vector<int64_t> starts;  // lines 0..n, line n being the end of what is reached
  int top = 0;

  int last() const { return static_cast<int>(starts.size()) - 1; }
};

// A piece of a line longer than the read ends where the read stopped, which may be between
// the two bytes of a character: a lead byte without its trail would join the next line shown.
std::string printable(std::string line) {
  size_t i = 0;
  while (i < line.size()) {
    if (is_sjis_lead(static_cast<uint8_t>(line[i])) && i + 1 == line.size()) {
      line.pop_back();
      break;
    }
    i += is_sjis_lead(static_cast<uint8_t>(line[i])) ? 2 : 1;
  }
  return line;
}

void print_line(ClippingView& view, int index, int window_row) {
  std::string line = printable(read_clipping_line(view.file, view.starts[static_cast<size_t>(index)]));
  window_print_at(view.console, view.window, LINE_COLUMN, window_row, "%s", line);
}

// Lines top.. on the window's rows; with the end of the file in view, one empty line after it.
void show_lines(ClippingView& view) {
  for (int i = 0; i < CLIP_VIEW_LINES && view.top + i <= view.last(); ++i) print_line(view, view.top + i, 1 + i);
}

void scroll_by_one(ClippingView& view, int step) {
  scroll_rect(view.console, VIEW_LEFT + 1, VIEW_TOP + 1, VIEW_RIGHT - 1, VIEW_BOTTOM - 1, -step);
  if (step > 0) {
    print_line(view, view.top + CLIP_VIEW_LINES, CLIP_VIEW_LINES);
  } else {
    print_line(view, view.top - 1, 1);
  }
  view.top += step;
}

void show_page_of_lines(ClippingView& view, int top) {
  view.top = top;
  window_clear(view.console, view.window);
  show_lines(view);
}

void browse(ClippingView& view) {
  for (;;) {
    switch (wait_key(view.console)) {
      case DOWN:
        if (view.top + CLIP_VIEW_LINES <= view.last()) scroll_by_one(view, +1);
        break;
      case UP:
        if (view.top > 0) scroll_by_one(view, -1);
        break;
      case ROLL_UP:
        if (view.top + CLIP_VIEW_LINES <= view.last()) {
          show_page_of_lines(view, std::min(view.top + CLIP_VIEW_LINES, view.last()));
        }
        break;
      case ROLL_DOWN:
        if (view.top > 0) show_page_of_lines(view, std::max(view.top - CLIP_VIEW_LINES, 0));
        break;
      case CR:
        return;
      default:
        break;
    }
  }
}

}  // namespace

void view_clippings(Program& program, std::string_view path) {
  Console& console = program.console;
  Window window;
  open_window(console, window, VIEW_LEFT, VIEW_TOP, VIEW_RIGHT, VIEW_BOTTOM, WS_BAND, color::WHITE, VIEW_BORDER);

  std::unique_ptr<TextFile> file;
  if (!path.empty()) file = program.machine.dos.open_text(path, TextFile::Mode::Read);
  if (!file) {
    console.set_color(color::YELLOW);
    window_put_string_at(console, window, 12, 8, sj(" 切り抜きはありません！！ "));
    window_put_string_at(console, window, 12, 9, sj(" 何かキーを押してください "));
    console.set_color(color::WHITE);
    wait_key(console);
    close_window(console, window);
    return;
  }

  ClippingView view{console, window, *file, index_clipping_lines(*file)};
  window_title(console, window, BOTTOM_EDGE, VIEW_BORDER, sj(" Rup/Rdown↑↓： ｽｸﾛｰﾙ　　CR：戻る"));
  console.set_color(color::WHITE);
  show_lines(view);
  browse(view);

  file.reset();
  close_window(console, window);
  console.set_color(color::WHITE);
}

}  // namespace soran
