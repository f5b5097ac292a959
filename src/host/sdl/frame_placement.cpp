#include "host/sdl/frame_placement.h"

#include <algorithm>

#include "host/render/frame_renderer.h"

namespace soran {

FramePlacement place_frame(int window_width, int window_height) {
  FramePlacement p;
  p.scale = std::max(1, std::min(window_width / FRAME_WIDTH, window_height / FRAME_HEIGHT));
  p.left = std::max(0, (window_width - FRAME_WIDTH * p.scale) / 2);
  p.top = std::max(0, (window_height - FRAME_HEIGHT * p.scale) / 2);
  return p;
}

}  // namespace soran
