/*
 * Turns 24-bit colours into the parameters of a terminal's colour sequences. sgr_colour writes the
 * three channels out at Direct depth and otherwise goes through nearest_256, which weighs the
 * closest cube entry against a grey by squared RGB distance. Nothing is kept between calls.
 */
#include "host/terminal/terminal_colour.h"

#include <array>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace soran {

namespace {

constexpr std::array<int, 6> CUBE_LEVELS = {0, 95, 135, 175, 215, 255};

int red(FrameColour c) { return static_cast<int>(c >> 16 & 0xFF); }
int green(FrameColour c) { return static_cast<int>(c >> 8 & 0xFF); }
int blue(FrameColour c) { return static_cast<int>(c & 0xFF); }

// A tie keeps the lower level: 115 lies 20 from both 95 and 135 and gives index 1 (95).
int nearest_level(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(CUBE_LEVELS[static_cast<size_t>(i)] - value) < std::abs(CUBE_LEVELS[static_cast<size_t>(best)] - value)) best = i;
  }
  return best;
}

int distance(int r, int g, int b, FrameColour c) {
  int dr = r - red(c), dg = g - green(c), db = b - blue(c);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

ColourDepth colour_depth_from_environment(const char* colorterm) {
  // Null (COLORTERM unset) gives Indexed256, as does any other spelling or case.
  if (colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return ColourDepth::Direct;
  }
  return ColourDepth::Indexed256;
}

int nearest_256(FrameColour colour) {
  int r = nearest_level(red(colour)), g = nearest_level(green(colour)), b = nearest_level(blue(colour));
  int cube = 16 + 36 * r + 6 * g + b;
  int cube_distance = distance(CUBE_LEVELS[static_cast<size_t>(r)], CUBE_LEVELS[static_cast<size_t>(g)],
                               CUBE_LEVELS[static_cast<size_t>(b)], colour);
  // The grey ramp 232..255 runs 8, 18, ..., 238.
  int grey_value = (red(colour) + green(colour) + blue(colour)) / 3;
  // Adding 5 rounds to the nearest step; the clamp holds white, which comes to 25, at 23.
  int step = std::clamp((grey_value - 8 + 5) / 10, 0, 23);
  int grey = 8 + 10 * step;
  // A tie goes to the cube. Grey 128 is 147 from the cube's 135 but 0 from step 12, so it gives
  // 244.
  return distance(grey, grey, grey, colour) < cube_distance ? 232 + step : cube;
}

std::string sgr_colour(FrameColour colour, bool background, ColourDepth depth) {
  std::string out = background ? "48;" : "38;";
  if (depth == ColourDepth::Direct) {
    out += "2;" + std::to_string(red(colour)) + ";" + std::to_string(green(colour)) + ";" + std::to_string(blue(colour));
  } else {
    out += "5;" + std::to_string(nearest_256(colour));
  }
  return out;
}

}  // namespace soran
