#include "reader/auto_page_turn.h"

#include <algorithm>

#include "console/console.h"
#include "console/keys.h"
#include "graphics/graphics.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int ROW = PAGE_LINE_ROW;
constexpr int ROW_SPACES = 80;

// The slider: 30 cells from column 18, one for each second of the interval, with a yellow
// frame on the graphics plane exactly around them.
constexpr int SLIDER_FIRST_COLUMN = 18;
constexpr int SLIDER_CLEAR_LAST_COLUMN = 48;
constexpr ColorValue SLIDER_BAR = 0x26;  // reverse yellow
constexpr int SECONDS_COLUMN = 50;
struct Frame {
  int x1, y1, x2, y2;
};
constexpr Frame SLIDER_FRAME = {136, 384, 375, 399};
constexpr int FRAME_COLOUR = 6;
constexpr int ERASED = 0;

// The line while the pages turn.
constexpr int RUNNING_COLUMN = 29;
constexpr int ANY_KEY_COLUMN = 60;
constexpr int RUNNING_CLEAR_COLUMN = 27;  // what the turning wrote besides the page line
constexpr int RUNNING_CLEAR_SPACES = 48;

void draw_frame(Graphics& graphics, int colour) {
  graphics.gr_line(SLIDER_FRAME.x1, SLIDER_FRAME.y1, SLIDER_FRAME.x2, SLIDER_FRAME.y2, colour, GR_BOX);
}

void clear_row(Console& console) {
  console.locate(1, ROW);
  console.put_spaces(ROW_SPACES);
}

// The slider until CR (true) or ESC (false). `seconds` follows every step.
bool choose_interval(Program& program, int& seconds) {
  Console& console = program.console;
  console.set_color(color::WHITE);
  console.locate(1, ROW);
  console.put_string(
      sj("　自動改ページ        速い ←      → 遅い         秒    CR:決定　ESC:中止　"));
  draw_frame(program.graphics, FRAME_COLOUR);

  for (;;) {
    console.color_rect(SLIDER_FIRST_COLUMN, ROW, SLIDER_CLEAR_LAST_COLUMN, ROW, color::WHITE);
    console.color_rect(SLIDER_FIRST_COLUMN, ROW, SLIDER_FIRST_COLUMN + seconds - 1, ROW, SLIDER_BAR);
    console.set_color(color::WHITE);
    console.print_at(SECONDS_COLUMN, ROW, "%2d", seconds);
    switch (wait_key(console)) {
      case LEFT:
        seconds = std::max(seconds - 1, AUTO_PAGE_FASTEST);
        break;
      case RIGHT:
        seconds = std::min(seconds + 1, AUTO_PAGE_SLOWEST);
        break;
      case CR:
        return true;
      case ESC:
        draw_frame(program.graphics, ERASED);
        console.set_color(color::WHITE);
        clear_row(console);
        return false;
      default:
        break;
    }
  }
}

void show_running_line(Console& console, int total, int seconds, int page) {
  console.set_color(color::YELLOW);
  clear_row(console);
  console.print_at(RUNNING_COLUMN, ROW, sj("毎%d秒 自動改ページ実行中"), seconds);
  show_page_total(console, total);
  console.locate(ANY_KEY_COLUMN, ROW);
  console.put_string(sj(" Anykey:中止"));
  show_page_number(console, total, page);
  show_read_share(console, total, page);
  console.set_color(color::WHITE);
}

// Waits until the seconds of the clock change. False as soon as a key comes (it is taken) or
// when the last page is shown: either ends the turning.
bool wait_for_next_second(Console& console, bool on_last_page) {
  Machine& machine = console.machine();
  const int second = machine.now().second;
  for (;;) {
    // Polling lets the host sleep a little, so the wait costs next to no processor time.
    if (poll_key(console) != 0 || on_last_page) return false;
    if (machine.now().second != second) return true;
  }
}

bool wait_interval(Console& console, int seconds, bool on_last_page) {
  for (int i = 0; i < seconds; ++i) {
    if (!wait_for_next_second(console, on_last_page)) return false;
  }
  return true;
}

void clear_running_line(Console& console) {
  console.locate(RUNNING_CLEAR_COLUMN, ROW);
  console.put_spaces(RUNNING_CLEAR_SPACES);
}

}  // namespace

int auto_page_turn(Program& program, OpenBook& book, int page) {
  Console& console = program.console;
  int& seconds = program.settings.auto_page_seconds;
  // A value edited into the settings file by hand must not give a bar past the slider, nor an
  // interval of no time at all, which would run through the book at once.
  seconds = std::clamp(seconds, AUTO_PAGE_FASTEST, AUTO_PAGE_SLOWEST);
  if (!choose_interval(program, seconds)) return page;

  const int total = book.total_pages();
  draw_frame(program.graphics, ERASED);
  show_running_line(console, total, seconds, page);
  for (;;) {
    if (!wait_interval(console, seconds, page >= total)) break;
    if (++page > total) {
      page = total;
      break;
    }
    show_page(program, book, page);
  }
  clear_running_line(console);
  return page;
}

}  // namespace soran
