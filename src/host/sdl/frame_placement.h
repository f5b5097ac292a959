// Where the 640 x 400 frame stands in the window: scaled by the largest whole factor at which
// all of it fits, so that every pixel of the machine stays a sharp square, and centred, the
// rest of the window black. A window smaller than the frame shows it unscaled from its top-left
// corner, as much of it as fits.
#pragma once

namespace soran {

struct FramePlacement {
  int scale = 1;
  int left = 0;  // window pixels left of the frame
  int top = 0;   // window pixels above it
  friend bool operator==(const FramePlacement&, const FramePlacement&) = default;
};

FramePlacement place_frame(int window_width, int window_height);

}  // namespace soran
