#include "host/sdl/frame_widening.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace soran {

namespace {

uint32_t* picture_line(const WidePicture& picture, int y) {
  uint8_t* first = reinterpret_cast<uint8_t*>(picture.pixels);
  return reinterpret_cast<uint32_t*>(first + static_cast<ptrdiff_t>(y) * picture.pitch);
}

// Four pixels at once, as the processor's vector registers hold them.
using FourPixels = uint32_t __attribute__((vector_size(16)));

FourPixels load_four(const FrameColour* from) {
  FourPixels v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

void store_four(uint32_t* to, FourPixels v) { std::memcpy(to, &v, sizeof v); }

// A store that goes to memory without reading the line into the cache first: the window's
// picture is written far more than the cache holds, and read by the window system, not by us.
// `to` is 16-byte aligned.
void stream_four(uint32_t* to, FourPixels v) {
#if defined(__SSE2__)
  __m128i bits;
  std::memcpy(&bits, &v, sizeof bits);
  _mm_stream_si128(reinterpret_cast<__m128i*>(to), bits);
#else
  store_four(to, v);
#endif
}

// The streamed stores are seen by others (the window system) after this.
void end_streaming() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// Four frame pixels as the eight pixels of a window line at twice the size.
void widen_four(const FrameColour* in, FourPixels& low, FourPixels& high) {
  const FourPixels four = load_four(in);
  low = __builtin_shufflevector(four, four, 0, 0, 1, 1);
  high = __builtin_shufflevector(four, four, 2, 2, 3, 3);
}

// At twice the size, the window's default, a frame pixel is the same two pixels on two lines:
// four frame pixels at a time become eight, written into both lines in one pass, streamed
// where the lines allow it.
void widen_line_twice(const FrameColour* in, int count, uint32_t* line, uint32_t* next) {
  int x = 0;
  FourPixels low, high;
  if (reinterpret_cast<uintptr_t>(line) % 16 == 0 && reinterpret_cast<uintptr_t>(next) % 16 == 0) {
    for (; x + 4 <= count; x += 4) {
      widen_four(in + x, low, high);
      stream_four(line + 2 * x, low);
      stream_four(line + 2 * x + 4, high);
      stream_four(next + 2 * x, low);
      stream_four(next + 2 * x + 4, high);
    }
  }
  for (; x + 4 <= count; x += 4) {
    widen_four(in + x, low, high);
    store_four(line + 2 * x, low);
    store_four(line + 2 * x + 4, high);
    store_four(next + 2 * x, low);
    store_four(next + 2 * x + 4, high);
  }
  for (; x < count; ++x) line[2 * x] = line[2 * x + 1] = next[2 * x] = next[2 * x + 1] = in[x];
}

// Frame pixels of `run` into `picture`; true when some went through streamed stores.
bool widen_run(const std::vector<FrameColour>& frame, const FrameRect& run, int scale, int left, int top,
               const WidePicture& picture) {
  const int first_x = std::max(0, left + run.left * scale);
  const int last_x = std::min(picture.width, left + run.right * scale);
  if (last_x <= first_x) return false;
  const int columns = last_x - first_x;
  bool streamed = false;
  for (int y = run.top; y < run.bottom; ++y) {
    const int out_y = top + y * scale;
    if (out_y >= picture.height) break;
    if (out_y + scale <= 0) continue;
    const FrameColour* in = &frame[static_cast<size_t>(y) * FRAME_WIDTH];
    const int lines = std::min(scale, picture.height - out_y);
    if (scale == 2 && lines == 2 && out_y >= 0 && columns % 2 == 0 && (first_x - left) % 2 == 0) {
      widen_line_twice(in + (first_x - left) / 2, columns / 2, picture_line(picture, out_y) + first_x,
                       picture_line(picture, out_y + 1) + first_x);
      streamed = true;
      continue;
    }
    // Any other scale, or a piece cut by the picture's edge: one window line widened, the
    // others copied from it.
    const int first_line = std::max(out_y, 0);
    uint32_t* line = picture_line(picture, first_line) + first_x;
    for (int x = 0; x < columns; ++x) line[x] = in[(first_x - left + x) / scale];
    for (int repeat = first_line + 1; repeat < out_y + lines; ++repeat) {
      std::memcpy(picture_line(picture, repeat) + first_x, line, static_cast<size_t>(columns) * sizeof(uint32_t));
    }
  }
  return streamed;
}

}  // namespace

void widen_runs(const std::vector<FrameColour>& frame, const std::vector<FrameRect>& runs, int scale, int left,
                int top, const WidePicture& picture) {
  bool streamed = false;
  for (const FrameRect& run : runs) streamed = widen_run(frame, run, scale, left, top, picture) || streamed;
  if (streamed) end_streaming();
}

std::vector<FrameRect> band_spans(const std::vector<FrameRect>& runs) {
  std::vector<FrameRect> bands;
  for (const FrameRect& run : runs) {
    if (!bands.empty() && bands.back().top == run.top) {
      bands.back().left = std::min(bands.back().left, run.left);
      bands.back().right = std::max(bands.back().right, run.right);
    } else {
      bands.push_back(run);
    }
  }
  std::vector<FrameRect> spans;
  for (const FrameRect& band : bands) {
    if (!spans.empty() && spans.back().bottom == band.top && spans.back().left == band.left &&
        spans.back().right == band.right) {
      spans.back().bottom = band.bottom;
    } else {
      spans.push_back(band);
    }
  }
  return spans;
}

std::vector<FrameRect> shown_rects(const std::vector<FrameRect>& spans, int scale, int left, int top, int width,
                                   int height) {
  std::vector<FrameRect> whole, narrow;
  for (const FrameRect& span : spans) {
    FrameRect r = scaled_rect(span, scale, left, top);
    r = FrameRect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
    if (r.right <= r.left || r.bottom <= r.top) continue;
    if (2 * (r.right - r.left) >= width) {
      whole.push_back(FrameRect{0, r.top, width, r.bottom});
    } else {
      narrow.push_back(r);
    }
  }
  std::sort(whole.begin(), whole.end(), [](const FrameRect& a, const FrameRect& b) { return a.top < b.top; });
  std::vector<FrameRect> shown;
  for (const FrameRect& band : whole) {
    if (!shown.empty() && band.top <= shown.back().bottom) {
      shown.back().bottom = std::max(shown.back().bottom, band.bottom);
    } else {
      shown.push_back(band);
    }
  }
  const size_t bands = shown.size();
  for (const FrameRect& r : narrow) {
    const bool inside = std::any_of(shown.begin(), shown.begin() + static_cast<ptrdiff_t>(bands),
                                    [&](const FrameRect& band) { return band.top <= r.top && r.bottom <= band.bottom; });
    if (!inside) shown.push_back(r);
  }
  return shown;
}

FrameRect scaled_rect(const FrameRect& r, int scale, int left, int top) {
  return FrameRect{left + r.left * scale, top + r.top * scale, left + r.right * scale, top + r.bottom * scale};
}

}  // namespace soran
