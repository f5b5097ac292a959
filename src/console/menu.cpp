#include "console/menu.h"

#include <algorithm>
#include <cstring>

#include "console/keys.h"
#include "console/mouse.h"
#include "console/window.h"

namespace soran {

int select_row(Console& console, int& sel, int count, int x1, int x2, int first_row, int step, ColorValue normal,
               ColorValue bar) {
  count = std::max(count, 1);
  if (sel < 1 || sel > count) sel = 1;
  for (;;) {
    console.set_cursor_mode(Console::CURSOR_HIDDEN);
    int row = (sel - 1) * step + first_row;
    console.color_rect(x1, row, x2, row, bar);
    ScreenCell click;
    int key = wait_key_or_click(console, click);
    console.color_rect(x1, row, x2, row, normal);
    if (key == MOUSE_CLICK) {
      // A click on a row chooses it; a click elsewhere does nothing.
      int offset = click.row - first_row;
      bool on_row = offset >= 0 && offset % step == 0 && offset / step < count;
      if (on_row && click.column >= x1 && click.column <= x2) {
        sel = offset / step + 1;
        return CR;
      }
    } else if (key == DOWN || key == LEFT || key == ROLL_UP) {
      // The wheel turned towards the person (ROLL UP) moves down the rows, as the arrow does.
      sel = sel == count ? 1 : sel + 1;
    } else if (key == UP || key == RIGHT || key == ROLL_DOWN) {
      sel = sel == 1 ? count : sel - 1;
    } else if (key == CR) {
      return CR;
    }
  }
}

namespace {

// The remembered colour and cursor mode, put back however the menu ends.
class KeepLook {
 public:
  explicit KeepLook(Console& console)
      : console_(console), mode_(console.get_cursor_mode()), color_(console.get_color()) {}
  ~KeepLook() {
    console_.set_color(color_);
    console_.set_cursor_mode(mode_);
  }
  KeepLook(const KeepLook&) = delete;
  KeepLook& operator=(const KeepLook&) = delete;

 private:
  Console& console_;
  int mode_;
  ColorValue color_;
};

}  // namespace

int run_menu(Console& console, MenuTable table, int& code, int x, int y) {
  KeepLook look(console);
  if (table == nullptr || table[0].label == nullptr) {
    code = 0;
    return -1;
  }
  int width = 0;
  int count = 0;
  for (int i = 0; table[i].label != nullptr; ++i) {
    width = std::max(width, static_cast<int>(std::strlen(table[i].label)));
    count = i;
  }
  if (count == 0) {
    code = 0;
    return -1;
  }
  int sel = 1;
  for (int i = 1; i <= count; ++i) {
    if (table[i].code == code) sel = i;  // the last match wins
  }

  Window window;
  if (open_window(console, window, x, y, x + width + 3, y + count + 1, WS_BAND, MENU_BODY_COLOR, MENU_BORDER_COLOR) != 0) {
    code = 0;
    return -1;
  }
  window_title(console, window, 0, MENU_TITLE_COLOR, table[0].label);
  console.set_color(MENU_BODY_COLOR);
  for (int i = 1; i <= count; ++i) console.print_at(x + 2, y + i, "%s", table[i].label);

  // The window is closed however the menu ends, the person closing the program included.
  struct Closer {
    Console& console;
    Window& window;
    ~Closer() { close_window(console, window); }
  } closer{console, window};

  select_row(console, sel, count, x + 1, x + width + 2, y + 1, 1, MENU_BODY_COLOR, MENU_BAR_COLOR);
  const MenuEntry& chosen = table[sel];
  if (chosen.submenu != nullptr) {
    if (run_menu(console, chosen.submenu, code, x + 6, y + 5) != CR) code = 0;
  } else {
    code = chosen.code;
  }
  return CR;
}

}  // namespace soran
