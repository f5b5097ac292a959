/*
 * Unpacks the built-in pictures from their byte blocks and draws them. A frame takes a copy of its
 * palette but only a view of the image bytes. Drawing finds the frame by number, puts its pixels
 * on the plane and then sets the palette.
 */
#include "graphics/bitmap_frames.h"

namespace soran {

namespace {

constexpr size_t PALETTE_BYTES = 2 * PALETTE_SIZE;

int word_at(std::span<const uint8_t> bytes, size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

size_t row_bytes(int width) { return static_cast<size_t>((width + 7) / 8); }

}  // namespace

uint8_t BitmapFrame::pixel(int x, int y) const {
  if (x < 0 || x >= width || y < 0 || y >= height) return 0;
  const size_t stride = row_bytes(width);
  // Skips the two size words and y rows of four plane strips each. A width of 20 gives a stride of
  // 3, so row 2 starts at 4 + 24 = 28; x = 10 is bit 5 of byte 1.
  const uint8_t* planes = image.data() + 4 + 4 * stride * static_cast<size_t>(y);
  const size_t byte = static_cast<size_t>(x / 8);
  const int bit = 7 - x % 8;
  uint8_t colour = 0;
  for (size_t p = 0; p < 4; ++p) {
    colour |= static_cast<uint8_t>(((planes[p * stride + byte] >> bit) & 1) << p);
  }
  return colour;
}

std::optional<BitmapFrame> bitmap_frame(int number) {
  if (number < 1 || number > BITMAP_FRAME_COUNT) return std::nullopt;
  const std::span<const uint8_t> block = BITMAP_FRAME_BLOCKS[static_cast<size_t>(number - 1)];
  BitmapFrame frame;
  for (size_t entry = 0; entry < frame.palette.size(); ++entry) {
    frame.palette[entry] = static_cast<PaletteColor>(word_at(block, 2 * entry));
  }
  // The view starts at the width word, so the offsets here and in pixel() count from there.
  frame.image = block.subspan(PALETTE_BYTES);
  frame.width = word_at(frame.image, 0);
  frame.height = word_at(frame.image, 2);
  return frame;
}

void show_frame(Graphics& graphics, int frame_number, int x, int y) {
  const std::optional<BitmapFrame> frame = bitmap_frame(frame_number);
  if (!frame) return;
  const std::array<PaletteColor, PALETTE_SIZE> palette = frame->palette;
  graphics.gr_color1(GR_UNCHANGED, GR_UNCHANGED, GR_UNCHANGED, GR_PALETTE_16_COLOURS);
  graphics.gr_put(x, y, frame->image, frame->image.size(), 0, 0, 0, 0);
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
    graphics.gr_color2(entry, palette[static_cast<size_t>(entry)]);
  }
}

}  // namespace soran
