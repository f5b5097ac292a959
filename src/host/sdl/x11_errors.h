// Errors of the X display that are no fault of the program.
//
// SDL wakes its wait for events by sending an event to the window through a second connection
// to the display. When the program ends right after a key, the window can be gone by the time
// the display gets to that event, and the display answers with BadWindow. Xlib's default error
// handler ends the process with status 1 for any error, so a clean end would read as a failure.
#pragma once

namespace soran {

// Lets BadWindow answers to sent events pass (an event for a window that is already gone has
// nowhere to go) and hands every other error to the handler in force before. Call it before the
// window system is opened (which puts a handler of its own on top, handing on to this one).
// Without X11 support it does nothing.
void tolerate_events_to_gone_windows();

}  // namespace soran
