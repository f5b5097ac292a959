#include "console/mouse.h"

#include "console/console.h"

namespace soran {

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
    left = mouse_call(console, MOUSE_LEFT) != 0;
    right = mouse_call(console, MOUSE_RIGHT) != 0;
  }
  if (left && !right) {
    if (on_left) on_left();
    wait_for_release(console, MOUSE_LEFT);
  }
}

}  // namespace soran
