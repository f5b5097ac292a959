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

// The frame on a whole screen: the largest picture of the frame's proportions that fits, in the
// middle. Where that is a whole scale of the frame it is drawn so; otherwise the frame is drawn
// at the next whole scale up (`whole_scale`, sharp squares) and that picture filtered down to
// the size, so that every machine pixel keeps the same width and sharp edges.
struct ScreenFill {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int whole_scale = 1;
  bool exact = true;  // width and height are the frame's times whole_scale
  friend bool operator==(const ScreenFill&, const ScreenFill&) = default;
};

ScreenFill fill_screen(int screen_width, int screen_height);

// The whole scale a new window starts at: the largest at which the window with its frame of
// `border_width` x `border_height` (the decorations) fits the usable area of the display; 1 at
// least.
int starting_scale(int usable_width, int usable_height, int border_width, int border_height);

}  // namespace soran
