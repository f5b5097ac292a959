// Pop-up windows and screen save. A window is drawn over whatever the text screen shows and,
// when closed, leaves the screen exactly as it was: opening saves the covered cells (and two
// columns on each side, since opening can blank half of a full-width character beside it),
// draws a border band and a body, and gives the window its own output context so that text is
// written into it with window-relative positions. Windows nest like a stack and are closed
// innermost first.
//
// The rectangle primitives share the saving code: a saved rectangle is kept row by row, each
// row its character words followed by its attribute words.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace soran {

constexpr int WS_BAND = 2;   // a one-cell border band in the border colour; body inside
constexpr int WS_PLAIN = 4;  // the whole rectangle in the body colour

// Cells of a saved rectangle, in the row layout above (two words per cell).
using SavedCells = std::vector<uint16_t>;

// A window record, owned by the caller. Not copyable: an open window's saved screen must be
// put back exactly once.
struct Window {
  int16_t x1 = 0;  // 1-based, inclusive
  int16_t x2 = 0;
  int16_t y1 = 0;
  int16_t y2 = 0;
  ConsoleContext context;
  // The save buffer: the rectangle, then the left strip, then the right strip. `saved` is
  // clear when nothing is saved (the record was never opened, or it is closed).
  bool saved = false;
  SavedCells save;

  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
};

// Save buffers from far memory (on this host the same memory; kept as the start-up sets it).
void set_far_buffers(Console& console, int on);

// Opens a window over (x1, y1)..(x2, y2), cut to the screen. Returns 0, or -1 when the save
// buffer cannot be had (or the rectangle is empty): then nothing is drawn.
int open_window(Console& console, Window& window, int x1, int y1, int x2, int y2, int style, ColorValue body,
                ColorValue border);
// Puts back what the window covered; nothing when nothing is saved. Returns 0.
int close_window(Console& console, Window& window);

void window_clear(Console& console, Window& window);
void window_put_string_at(Console& console, Window& window, int x, int y, std::string_view text);
void window_title(Console& console, Window& window, int edge, ColorValue color, std::string_view text);

template <typename... Args>
int window_print_at(Console& console, Window& window, int x, int y, std::string_view format, const Args&... args) {
  std::string_view text = console.format_args(format, args...);
  window_put_string_at(console, window, x, y, text);
  return static_cast<int>(text.size());
}

// While a window is selected its context is the current one: the output operations below, and
// the current colour, act on it. The selection ends with the object, which stores the changed
// context back into the window and makes the previous context current again.
class WindowSelection {
 public:
  WindowSelection(Console& console, Window& window);
  ~WindowSelection();
  WindowSelection(const WindowSelection&) = delete;
  WindowSelection& operator=(const WindowSelection&) = delete;

 private:
  Console& console_;
  Window& window_;
  ConsoleContext previous_;
};

// Output within the current context's client area, with its own cursor and pending wrap.
// window_locate: column x counted from 1 at the client area's left edge; a negative x is the
// left edge, an x beyond the client width the right edge, 0 the cell just left of the client
// area; rows likewise. It also moves the screen cursor and the hardware cursor there.
void window_locate(Console& console, int x, int y);
void window_put_char(Console& console, uint8_t byte);
void window_put_string(Console& console, std::string_view text);

// The rectangle primitives (1-based, inclusive, cut to the screen).
SavedCells save_rect(const Console& console, int x1, int y1, int x2, int y2);
void restore_rect(Console& console, int x1, int y1, int x2, int y2, const SavedCells& cells);
void copy_rect(Console& console, int x1, int y1, int x2, int y2, int dx, int dy);
// Moves the contents n rows down (n > 0) or -n rows up (n < 0) and clears the rows left empty.
void scroll_rect(Console& console, int x1, int y1, int x2, int y2, int n);
// A rounded box of line characters in the current attribute; -1 and nothing drawn when the box
// is narrower or lower than 3 cells, else 0.
int draw_box(Console& console, int x1, int y1, int x2, int y2);

}  // namespace soran
