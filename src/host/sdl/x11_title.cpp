#include "host/sdl/x11_title.h"

#include <SDL.h>
#ifdef SORAN_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace soran {

#ifdef SORAN_X11

void set_legacy_window_title(SDL_Window* window, const std::string& utf8) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty property{};
  // STRING when every character is Latin-1, COMPOUND_TEXT otherwise. A positive answer counts
  // characters that no character set of COMPOUND_TEXT holds, which stand as a default character;
  // the rest of the title is still right.
  int status = Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property);
  if (status < 0) return;  // no memory or no converter: SDL's property stays
  XSetWMName(display, info.info.x11.window, &property);
  XFree(property.value);
  XFlush(display);
}

#else

void set_legacy_window_title(SDL_Window*, const std::string&) {}

#endif

}  // namespace soran
