// The program's 19 built-in pictures: four walking figures of four steps each for the rest scene
// (frames 1..16: sets A, B, C, D) and the three pictures of the opening screen. Each comes with
// its own 16-entry palette; drawing one loads that palette.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "graphics/bitmap_frame_data.h"
#include "graphics/graphics.h"
#include "graphics/palette_color.h"

namespace soran {

constexpr int MENU_PICTURE_A = 17;  // the opening picture
constexpr int MENU_PICTURE_B = 18;  // its lowest 13 rows in a second pose
constexpr int DOZE_PICTURE = 19;    // the same figure asleep

// One frame: a view of its block.
struct BitmapFrame {
  std::array<PaletteColor, PALETTE_SIZE> palette{};
  int width = 0;
  int height = 0;
  std::span<const uint8_t> image;  // width, height and rows: what gr_put takes

  // The palette number of a pixel of the picture.
  uint8_t pixel(int x, int y) const;
};

// Frame 1..BITMAP_FRAME_COUNT; nothing for another number.
std::optional<BitmapFrame> bitmap_frame(int number);

// Draws the frame with its top-left corner at (x, y), replacing the pixels beneath, then loads
// its palette into all 16 entries. A frame number outside 1..BITMAP_FRAME_COUNT draws nothing.
void show_frame(Graphics& graphics, int frame, int x, int y);

}  // namespace soran
