// Colours in a terminal: 24-bit where the terminal says it takes them (COLORTERM), else the
// nearest of the 240 fixed colours of a 256-colour terminal (the colour cube and the grey
// ramp; the first 16 are left out, since every terminal's theme changes them).
#pragma once

#include <cstdint>
#include <string>

#include "host/render/frame_renderer.h"

namespace soran {

enum class ColourDepth : uint8_t { Indexed256, Direct };

// The depth COLORTERM asks for: "truecolor" or "24bit" give Direct.
ColourDepth colour_depth_from_environment(const char* colorterm);

// The 256-colour number nearest to `colour` (16..255).
int nearest_256(FrameColour colour);

// The SGR parameters that set the foreground (or background) colour, e.g. "38;2;255;0;0" or
// "48;5;196".
std::string sgr_colour(FrameColour colour, bool background, ColourDepth depth);

}  // namespace soran
