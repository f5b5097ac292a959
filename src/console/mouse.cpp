/*
 * Turns the driver's button answers into clicks on text cells. mouse_call tells whether a button
 * is down, while the machine's mouse object tells whether a press is still unseen and where it
 * happened. The waiting and the polling entry both read the press, wait for its release and only
 * then ask for its cell.
 */
#include "console/mouse.h"

#include "console/console.h"
#include "console/keys.h"

namespace soran {

namespace {

constexpr int CELL_WIDTH_PIXELS = 8;
constexpr int CELL_HEIGHT_PIXELS = 16;
constexpr int SCREEN_ROWS = 25;

}  // namespace

int mouse_call(Console& console, int function) {
  return console.machine().mouse_driver(static_cast<uint16_t>(function));
}

int init_mouse(Console& console) {
  int present = mouse_call(console, MOUSE_RESET);
  if (present != 0) mouse_call(console, MOUSE_HIDE);
  return present;
}

namespace {

// Each driver call lets the host deliver events, so this loop sleeps rather than spins.
void wait_for_release(Console& console, int button) {
  while (mouse_call(console, button) != 0) {
  }
}

}  // namespace

void serve_mouse_buttons(Console& console, int mouse_present, const std::function<void()>& on_right,
                         const std::function<void()>& on_left) {
  if (mouse_present == 0) return;
  // Each button is read once per step: the machine reports a click that went down and up
  // between two reads as one "down", and a second read would lose it.
  bool left = mouse_call(console, MOUSE_LEFT) != 0;
  bool right = mouse_call(console, MOUSE_RIGHT) != 0;
  if (!left && right) {
    if (on_right) on_right();
    wait_for_release(console, MOUSE_RIGHT);
    // The callback and the wait take time, so both buttons are read afresh; a left button pressed
    // meanwhile is served in this same step.
    left = mouse_call(console, MOUSE_LEFT) != 0;
    right = mouse_call(console, MOUSE_RIGHT) != 0;
  }
  if (left && !right) {
    if (on_left) on_left();
    wait_for_release(console, MOUSE_LEFT);
  }
}

std::optional<ScreenCell> left_press_cell(Console& console) {
  std::optional<MousePoint> point = console.machine().mouse.left_press_position();
  if (!point) return std::nullopt;
  // Pixels count from 0 and cells from 1: x 100 gives 100 / 8 + 1 = column 13, y 40 gives 40 / 16
  // + 1 = row 3.
  ScreenCell cell{point->x / CELL_WIDTH_PIXELS + 1, point->y / CELL_HEIGHT_PIXELS + 1};
  if (cell.column < 1 || cell.column > TEXT_COLUMNS || cell.row < 1 || cell.row > SCREEN_ROWS) return std::nullopt;
  return cell;
}

std::optional<ScreenCell> poll_click(Console& console) {
  Mouse& mouse = console.machine().mouse;
  // This test comes first so that a button merely held down since an earlier look is not taken for
  // a new click.
  if (!mouse.present || !mouse.left_press_unseen()) return std::nullopt;
  if (mouse_call(console, MOUSE_LEFT) == 0) return std::nullopt;
  wait_for_release(console, MOUSE_LEFT);
  return left_press_cell(console);
}

void forget_click(Console& console) { console.machine().mouse.forget_left_press(); }

int wait_key_or_click(Console& console, ScreenCell& at) {
  Machine& machine = console.machine();
  forget_click(console);
  for (;;) {
    machine.wait_for_key_or_press();
    // A key goes before a press that is waiting too; the next wait then forgets that press.
    if (machine.keyboard.has_key()) return wait_key(console);
    if (mouse_call(console, MOUSE_LEFT) == 0) continue;
    wait_for_release(console, MOUSE_LEFT);
    if (std::optional<ScreenCell> cell = left_press_cell(console)) {
      at = *cell;
      return MOUSE_CLICK;
    }
  }
}

}  // namespace soran
