// Rest mode: the page gives way to a small scene on the graphics plane. On a dark green stage a
// puppy and a girl walk to the right and a chick and a cat walk to the left, in steps of 5 pixels
// once a second, and stop to say "見たいな" and "見せて"; a blinking notice on row 20 says that
// any key ends it. The scene starts again after the second pair has walked, until a key.
#pragma once

#include "program/program.h"

namespace soran {

// Runs the scene until a key is pressed (the key is taken). The text screen should be clear
// when it starts. Leaves the graphics plane and the palette as the last frame left them: the
// caller paints both again.
void rest_mode(Program& program);

// Rest mode as the reader takes it: the text screen cleared before and after, the plane
// painted black and the bottom line blanked after. The caller then draws the background again
// and shows the page, which also brings back the page palette.
void rest_from_reading(Program& program);

}  // namespace soran
