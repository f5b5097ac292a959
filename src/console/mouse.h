// The single entry to the mouse driver. The program uses only the two buttons, and only when a
// driver answered the reset at start: there is no pointer on the screen.
#pragma once

#include <functional>

namespace soran {

class Console;

constexpr int MOUSE_RESET = 0;  // non-zero when a driver is present
constexpr int MOUSE_HIDE = 2;   // hides the driver's pointer
constexpr int MOUSE_LEFT = 5;   // non-zero while the left button is down
constexpr int MOUSE_RIGHT = 7;  // non-zero while the right button is down

// Calls the driver with that function and returns its answer.
int mouse_call(Console& console, int function);

// Start-up: resets the driver and, when one answered, hides its pointer. Returns the
// mouse-present flag (non-zero when a driver is present).
int init_mouse(Console& console);

// One reading of the buttons in a polling loop, so that a button held down acts once: the right
// button alone runs `on_right` and then waits for its release; after that, the left button alone
// runs `on_left` and waits likewise. Both buttons down, or neither, do nothing. Without a mouse
// (mouse_present 0) the driver is not called at all.
void serve_mouse_buttons(Console& console, int mouse_present, const std::function<void()>& on_right,
                         const std::function<void()>& on_left);

}  // namespace soran
