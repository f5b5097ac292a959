#include "host/sdl/x11_errors.h"

#ifdef SORAN_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace soran {

#ifdef SORAN_X11

namespace {

// Xlib keeps one error handler for the whole process, so the one it replaced is kept here.
XErrorHandler earlier_handler = nullptr;

int handle_display_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return earlier_handler != nullptr ? earlier_handler(display, error) : 0;
}

}  // namespace

void tolerate_events_to_gone_windows() {
  XErrorHandler current = XSetErrorHandler(handle_display_error);
  if (current != handle_display_error) earlier_handler = current;
}

#else

void tolerate_events_to_gone_windows() {}

#endif

}  // namespace soran
