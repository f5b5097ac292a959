#include "machine/graphics_plane.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace soran {

namespace {

// a / n rounded to the nearest integer, halves towards +infinity; n > 0.
int64_t divide_rounded(int64_t a, int64_t n) {
  int64_t twice = 2 * a + n;
  int64_t d = 2 * n;
  int64_t q = twice / d;
  if (twice % d != 0 && twice < 0) --q;  // floor for negative numerators
  return q;
}

size_t plane_row_bytes(int width) { return static_cast<size_t>((width + 7) / 8); }

// The machine's coordinates are signed words; a line end beyond them is held at the limit, which
// also keeps the arithmetic of the line far from overflow.
int64_t word_coordinate(int v) { return std::clamp(v, -32768, 32767); }

}  // namespace

void GraphicsPlane::clear() {
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  ++pixel_version_;
}

// The pixels of a line are those nearest to the ideal line at every step along its longer axis.
// The ends are put in order first, so a line drawn backwards covers the same pixels. Only the
// steps that fall on the plane are visited, so a line from far outside costs no more than one
// across the plane.
void GraphicsPlane::line(int x1, int y1, int x2, int y2, uint8_t colour) {
  const int64_t ax = word_coordinate(x1), ay = word_coordinate(y1);
  const int64_t bx = word_coordinate(x2), by = word_coordinate(y2);
  const bool x_major = std::llabs(bx - ax) >= std::llabs(by - ay);

  // Major and minor axes, with the major one ascending.
  int64_t m1 = x_major ? ax : ay, n1 = x_major ? ay : ax;
  int64_t m2 = x_major ? bx : by, n2 = x_major ? by : bx;
  if (m1 > m2) {
    std::swap(m1, m2);
    std::swap(n1, n2);
  }
  const int64_t length = m2 - m1;
  const int64_t rise = n2 - n1;
  const int64_t major_limit = x_major ? PLANE_WIDTH - 1 : PLANE_HEIGHT - 1;

  for (int64_t m = std::max<int64_t>(m1, 0); m <= std::min(m2, major_limit); ++m) {
    const int64_t n = length == 0 ? n1 : n1 + divide_rounded((m - m1) * rise, length);
    const int64_t x = x_major ? m : n;
    const int64_t y = x_major ? n : m;
    if (x >= 0 && x < PLANE_WIDTH && y >= 0 && y < PLANE_HEIGHT) {
      pixels_[index(static_cast<int>(x), static_cast<int>(y))] = colour & 0x0F;
    }
  }
  ++pixel_version_;
}

void GraphicsPlane::box(int x1, int y1, int x2, int y2, uint8_t colour) {
  line(x1, y1, x2, y1, colour);
  line(x1, y2, x2, y2, colour);
  line(x1, y1, x1, y2, colour);
  line(x2, y1, x2, y2, colour);
}

void GraphicsPlane::filled_box(int x1, int y1, int x2, int y2, uint8_t border, uint8_t fill) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int left = std::max(x1, 0), right = std::min(x2, PLANE_WIDTH - 1);
  const int top = std::max(y1, 0), bottom = std::min(y2, PLANE_HEIGHT - 1);
  if (left > right || top > bottom) return;
  border &= 0x0F;
  fill &= 0x0F;
  const auto row_span = [&](int y) { return pixels_.begin() + static_cast<ptrdiff_t>(index(left, y)); };
  const ptrdiff_t width = right - left + 1;
  for (int y = top; y <= bottom; ++y) {
    const bool edge_row = y == y1 || y == y2;
    std::fill_n(row_span(y), width, edge_row ? border : fill);
    if (!edge_row) {
      if (x1 == left) pixels_[index(x1, y)] = border;
      if (x2 == right) pixels_[index(x2, y)] = border;
    }
  }
  ++pixel_version_;
}

// Scanline fill of the 4-connected region of pixels that are not the border colour. A mark per
// pixel records what has been filled, so pixels that already hold the fill colour do not stop
// the fill, and a fill colour equal to the border colour still ends. The seeds live on a heap
// stack: the whole plane can be filled without deep recursion.
void GraphicsPlane::paint(int x, int y, uint8_t fill, uint8_t border) {
  border &= 0x0F;
  fill &= 0x0F;
  if (!on_plane(x, y) || pixels_[index(x, y)] == border) return;

  std::vector<uint8_t> done(pixels_.size(), 0);
  auto open = [&](int px, int py) {
    const size_t i = index(px, py);
    return done[i] == 0 && pixels_[i] != border;
  };

  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (!open(sx, sy)) continue;

    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < PLANE_WIDTH - 1 && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      const size_t i = index(px, sy);
      pixels_[i] = fill;
      done[i] = 1;
    }
    // One seed for every run of open pixels touching the span in the rows above and below.
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= PLANE_HEIGHT) continue;
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        const bool o = open(px, ny);
        if (o && !in_run) seeds.emplace_back(px, ny);
        in_run = o;
      }
    }
  }
  ++pixel_version_;
}

bool GraphicsPlane::put(int x, int y, std::span<const uint8_t> image) {
  if (image.size() < 4) return false;
  const int width = image[0] | (image[1] << 8);
  const int height = image[2] | (image[3] << 8);
  const size_t row_bytes = plane_row_bytes(width);
  const size_t needed = 4 + 4 * row_bytes * static_cast<size_t>(height);
  if (image.size() < needed) return false;

  for (int row = 0; row < height; ++row) {
    const int64_t py = static_cast<int64_t>(y) + row;
    if (py < 0 || py >= PLANE_HEIGHT) continue;
    const uint8_t* planes = image.data() + 4 + 4 * row_bytes * static_cast<size_t>(row);
    for (int column = 0; column < width; ++column) {
      const int64_t px = static_cast<int64_t>(x) + column;
      if (px < 0 || px >= PLANE_WIDTH) continue;
      const size_t byte = static_cast<size_t>(column / 8);
      const int bit = 7 - column % 8;
      uint8_t colour = 0;
      for (size_t p = 0; p < 4; ++p) {
        colour |= static_cast<uint8_t>(((planes[p * row_bytes + byte] >> bit) & 1) << p);
      }
      pixels_[index(static_cast<int>(px), static_cast<int>(py))] = colour;
    }
  }
  ++pixel_version_;
  return true;
}

}  // namespace soran
