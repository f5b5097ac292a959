// The single entry to the mouse driver. The program uses the two buttons, and where the left
// one went down, only when a driver answered the reset at start: there is no pointer on the
// screen.
#pragma once

#include <functional>
#include <optional>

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

// A text cell of the screen: column 1 to 80, row 1 to 25.
struct ScreenCell {
  int column = 0;
  int row = 0;
};

// The cell where the left button last went down; none when the host gave no place.
std::optional<ScreenCell> left_press_cell(Console& console);

// What wait_key_or_click gives for a click of the left button.
constexpr int MOUSE_CLICK = -2;

// Waits for a key, as wait_key does, or for a click of the left button (it is read and its
// release waited for): the key, or MOUSE_CLICK with the click's cell in `at`. Only a click made
// during the wait counts: one left from a screen that takes no clicks, or whose place the host
// cannot tell, is dropped. Without a mouse only a key ends the wait.
int wait_key_or_click(Console& console, ScreenCell& at);

// For loops that poll: a click of the left button that came since the last look (it is read
// and its release waited for), with its cell; none when there was none or its place is unknown.
// A loop that begins forgets a click left from before (forget_click).
std::optional<ScreenCell> poll_click(Console& console);
void forget_click(Console& console);

}  // namespace soran
