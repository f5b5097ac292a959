/*
 * Works out where the 640 x 400 frame goes: at a whole scale centred in a window, as large as its
 * proportions allow on a full screen, and at which scale a window starts.
 */
#include "host/sdl/frame_placement.h"

#include <algorithm>
#include <cstdint>

#include "host/render/frame_renderer.h"

namespace soran {

FramePlacement place_frame(int window_width, int window_height) {
  FramePlacement p;
  // A 1500 x 900 window gives min(2, 2) = 2, with margins of 110 and 50. A window smaller than the
  // frame keeps scale 1 and margin 0.
  p.scale = std::max(1, std::min(window_width / FRAME_WIDTH, window_height / FRAME_HEIGHT));
  p.left = std::max(0, (window_width - FRAME_WIDTH * p.scale) / 2);
  p.top = std::max(0, (window_height - FRAME_HEIGHT * p.scale) / 2);
  return p;
}

ScreenFill fill_screen(int screen_width, int screen_height) {
  ScreenFill f;
  if (screen_width <= 0 || screen_height <= 0) return f;
  // The side that runs out first decides; the other takes the frame's proportions.
  if (static_cast<int64_t>(screen_width) * FRAME_HEIGHT <= static_cast<int64_t>(screen_height) * FRAME_WIDTH) {
    f.width = screen_width;
    f.height = static_cast<int>(static_cast<int64_t>(screen_width) * FRAME_HEIGHT / FRAME_WIDTH);
  } else {
    f.height = screen_height;
    f.width = static_cast<int>(static_cast<int64_t>(screen_height) * FRAME_WIDTH / FRAME_HEIGHT);
  }
  f.exact = f.width % FRAME_WIDTH == 0 && f.height == f.width / FRAME_WIDTH * FRAME_HEIGHT;
  // On 1920 x 1080 the picture is 1728 x 1080, not exact, so the scale is the next one up: 2 + 1 =
  // 3.
  f.whole_scale = f.exact ? f.width / FRAME_WIDTH : f.width / FRAME_WIDTH + 1;
  f.left = (screen_width - f.width) / 2;
  f.top = (screen_height - f.height) / 2;
  return f;
}

int starting_scale(int usable_width, int usable_height, int border_width, int border_height) {
  int scale = std::min((usable_width - border_width) / FRAME_WIDTH, (usable_height - border_height) / FRAME_HEIGHT);
  return std::max(1, scale);
}

}  // namespace soran
