// The graphics plane of the substitute machine: 640 x 400 pixels of palette numbers 0..15
// behind the text screen, and a palette of 16 colours of 4 bits per primary.
//
// Palette colour: 0GRBh, green in bits 8..11, red in bits 4..7, blue in bits 0..3.
// Palette number bits: 0 blue, 1 red, 2 green, 3 second intensity.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace soran {

constexpr int PLANE_WIDTH = 640;
constexpr int PLANE_HEIGHT = 400;
constexpr int PALETTE_SIZE = 16;

class GraphicsPlane {
 public:
  GraphicsPlane() : pixels_(static_cast<size_t>(PLANE_WIDTH) * PLANE_HEIGHT, 0) {}

  // Pixels outside the plane are ignored when drawn and read as 0.
  void pset(int x, int y, uint8_t colour) {
    if (!on_plane(x, y)) return;
    pixels_[index(x, y)] = colour & 0x0F;
    ++pixel_version_;
  }
  uint8_t point(int x, int y) const { return on_plane(x, y) ? pixels_[index(x, y)] : 0; }

  // Drawing operations; every coordinate pair may come in any order and is clipped to the plane.
  void clear();                                                          // every pixel 0
  void line(int x1, int y1, int x2, int y2, uint8_t colour);             // both ends included
  void box(int x1, int y1, int x2, int y2, uint8_t colour);              // outline
  void filled_box(int x1, int y1, int x2, int y2, uint8_t border, uint8_t fill);
  void paint(int x, int y, uint8_t fill, uint8_t border);                // flood fill up to border
  // An image in the planar layout of the built-in pictures: width and height (little-endian
  // words), then per row the row of plane 0, 1, 2 and 3, each ceil(width / 8) bytes, most
  // significant bit leftmost. The image replaces the pixels beneath. Returns false (drawing
  // nothing) when `image` is shorter than its header says.
  bool put(int x, int y, std::span<const uint8_t> image);

  // The palette.
  uint16_t palette(int entry) const { return palette_[static_cast<size_t>(entry & 0x0F)]; }
  void set_palette(int entry, uint16_t grb) {
    uint16_t& slot = palette_[static_cast<size_t>(entry & 0x0F)];
    if (slot == (grb & 0x0FFF)) return;  // the same colour again: nothing to show anew
    slot = grb & 0x0FFF;
    ++palette_version_;
  }

  // For the renderer.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  uint32_t pixel_version() const { return pixel_version_; }
  uint32_t palette_version() const { return palette_version_; }

  static bool on_plane(int x, int y) { return x >= 0 && x < PLANE_WIDTH && y >= 0 && y < PLANE_HEIGHT; }

 private:
  static size_t index(int x, int y) {
    return static_cast<size_t>(y) * PLANE_WIDTH + static_cast<size_t>(x);
  }

  std::vector<uint8_t> pixels_;
  std::array<uint16_t, PALETTE_SIZE> palette_{};
  uint32_t pixel_version_ = 0;
  uint32_t palette_version_ = 0;
};

}  // namespace soran
