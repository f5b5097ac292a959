// The window's title in the older property of X, WM_NAME, for window managers and tools that
// read only that one.
//
// SDL writes the title's UTF-8 bytes into WM_NAME labelled as STRING, which X defines as
// Latin-1, so those readers show each Japanese character as three wrong ones. X expects a title
// outside Latin-1 as COMPOUND_TEXT, which Xlib makes from UTF-8. The newer _NET_WM_NAME, which
// SDL writes as UTF-8 correctly, is left as it is.
#pragma once

#include <string>

struct SDL_Window;

namespace soran {

// Writes `utf8` into WM_NAME as X expects it. Call it after every change of SDL's title. Does
// nothing on another window system or without X11 support.
void set_legacy_window_title(SDL_Window* window, const std::string& utf8);

}  // namespace soran
