// The frame drawn on the processor into a picture of the window: the pieces the renderer
// composed again (FrameRenderer::changed_runs), each frame pixel widened into a square of
// `scale` x `scale` window pixels (nearest neighbour, the machine's pixels kept sharp), and the
// window rectangles that must be shown again for them.
#pragma once

#include <cstdint>
#include <vector>

#include "host/render/frame_renderer.h"

namespace soran {

// A picture of 32-bit pixels in the frame's own layout (0xRRGGBB): its first pixel, the bytes
// from one line to the next, and its size.
struct WidePicture {
  uint32_t* pixels = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
};

// Frame pixels of `runs` into `picture`, whose frame stands at (left, top) at `scale`; what
// falls outside the picture is left out. At twice the size the lines go to memory without
// passing through the cache (the window system reads them, not this program).
void widen_runs(const std::vector<FrameColour>& frame, const std::vector<FrameRect>& runs, int scale, int left,
                int top, const WidePicture& picture);

// The spans of frame pixels that hold `runs`: one a band of the frame, from its first run to its
// last, neighbouring bands of the same columns joined into one. Widened whole, a span is written
// line after line, which the memory takes faster than the same cells one by one with the
// unchanged ones between them left out.
std::vector<FrameRect> band_spans(const std::vector<FrameRect>& runs);

// The rectangles of the window's picture (`width` x `height`) that show `spans`, frame pixels
// at `scale` from (left, top). A span at least half as wide as the picture is shown in lines of
// its whole width, and such lines are joined where they touch or overlap; a narrower one (a
// cursor, the clock, a word of a menu) as it is, unless whole lines already show it. The window
// system copies lines of the whole width as plain blocks of memory, at nearly twice the speed
// of a narrower rectangle's pixels: a page turned is shown sooner so, although about a quarter
// more pixels are copied (the unchanged ones on either side of the text, which the window
// already shows).
std::vector<FrameRect> shown_rects(const std::vector<FrameRect>& spans, int scale, int left, int top, int width,
                                   int height);

// A rectangle of frame pixels as the window shows it at `scale` from (left, top).
FrameRect scaled_rect(const FrameRect& r, int scale, int left, int top);

}  // namespace soran
