// A sample screen that shows what the window can display: full-width and half-width text,
// vertical writing with its vertical forms, the eight text colours and the attributes, the
// machine's box-drawing codes, and a picture on the graphics plane in the 16 palette colours.
#pragma once

#include "machine/machine.h"

namespace soran {

// Draws the sample screen on the machine (text memory and graphics plane).
void draw_demo_screen(Machine& machine);

// Shows the sample screen until ESC is typed: the bottom rows show the clock, the bytes of the
// keys received (in hexadecimal) and the mouse buttons. Returns 0; a closed window ends it with
// HostClosed.
int run_demo(Machine& machine);

}  // namespace soran
