#include "host/terminal/half_colour.h"

#include <array>

#include "machine/graphics_plane.h"

namespace soran {

namespace {

constexpr int THICKEST_LINE = 2;

uint8_t at(const std::vector<uint8_t>& pixels, int x, int y) {
  return pixels[static_cast<size_t>(y) * PLANE_WIDTH + static_cast<size_t>(x)] & 0x0F;
}

// Whether the line of `length` pixels from (x, y), stepping by (dx, dy), holds an unbroken run
// of `colour` over half its length or more: a line across the box, or one that ends in it (a
// frame's corner), but not a dotted pattern. Outside the plane it does not.
bool nearly_all(const std::vector<uint8_t>& pixels, int x, int y, int dx, int dy, int length, uint8_t colour) {
  if (x < 0 || y < 0 || x + dx * (length - 1) >= PLANE_WIDTH || y + dy * (length - 1) >= PLANE_HEIGHT) return false;
  int run = 0, longest = 0;
  for (int i = 0; i < length; ++i) {
    run = at(pixels, x + dx * i, y + dy * i) == colour ? run + 1 : 0;
    longest = run > longest ? run : longest;
  }
  return longest * 2 >= length;
}

// The colour of a thin line across the box (rows when `across`, else columns), or -1. A line
// along row r of the box is the pixels (left.., top + r) stepping right.
int thin_line(const std::vector<uint8_t>& pixels, int left, int top, int width, int height, uint8_t most, bool across) {
  const int lines = across ? height : width;
  const int length = across ? width : height;
  const int dx = across ? 1 : 0, dy = across ? 0 : 1;
  auto line_start = [&](int i, int& x, int& y) {
    x = across ? left : left + i;
    y = across ? top + i : top;
  };
  for (int i = 0; i < lines; ++i) {
    int x = 0, y = 0;
    line_start(i, x, y);
    // The colour of a run over half the line starts within its first half.
    for (int candidate = 0; candidate <= length / 2; ++candidate) {
      uint8_t colour = at(pixels, x + dx * candidate, y + dy * candidate);
      if (colour == most || !nearly_all(pixels, x, y, dx, dy, length, colour)) continue;
      int run = 1;
      while (i + run < lines && run <= THICKEST_LINE) {
        int nx = 0, ny = 0;
        line_start(i + run, nx, ny);
        if (!nearly_all(pixels, nx, ny, dx, dy, length, colour)) break;
        ++run;
      }
      if (run > THICKEST_LINE) return -1;  // an area, not a line
      // The lines just outside the run, even beyond the box, must not be of it.
      int bx = 0, by = 0, ax = 0, ay = 0;
      line_start(i - 1, bx, by);
      line_start(i + run, ax, ay);
      if (nearly_all(pixels, bx, by, dx, dy, length, colour) || nearly_all(pixels, ax, ay, dx, dy, length, colour)) {
        return -1;
      }
      return colour;
    }
  }
  return -1;
}

}  // namespace

uint8_t most_shown(const std::vector<uint8_t>& pixels, int left, int top, int width, int height) {
  std::array<int, 16> counts{};
  for (int y = top; y < top + height; ++y) {
    const uint8_t* line = &pixels[static_cast<size_t>(y) * PLANE_WIDTH + static_cast<size_t>(left)];
    for (int x = 0; x < width; ++x) ++counts[line[x] & 0x0F];
  }
  uint8_t best = 0;
  for (uint8_t i = 1; i < counts.size(); ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return best;
}

uint8_t half_colour(const std::vector<uint8_t>& pixels, int left, int top, int width, int height) {
  const uint8_t most = most_shown(pixels, left, top, width, height);
  int line = thin_line(pixels, left, top, width, height, most, true);
  if (line < 0) line = thin_line(pixels, left, top, width, height, most, false);
  return line < 0 ? most : static_cast<uint8_t>(line);
}

}  // namespace soran
