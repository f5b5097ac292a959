#include "host/font/font.h"

#include "host/font/font_data.h"

namespace soran {

std::optional<FontFace> font_face_named(std::string_view name) {
  if (name == "gothic") return FontFace::Gothic;
  if (name == "mincho") return FontFace::Mincho;
  return std::nullopt;
}

const uint8_t* cell_glyph(uint16_t word, FontFace face) {
  namespace fd = font_data;
  auto high = static_cast<uint8_t>(word >> 8);
  auto low = static_cast<uint8_t>(word & 0xFF);
  if (high == 0) return fd::HALF_WIDTH[low];
  // Left half: (j1 - 20h) + 100h * j2; the right half has bit 7 of the high byte set.
  int j1 = low + 0x20;
  int j2 = high & 0x7F;
  size_t half = (high & 0x80) != 0 ? 16 : 0;
  uint16_t glyph = 0;
  if (j1 >= fd::FIRST_JIS_ROW && j1 <= fd::LAST_JIS_ROW && j2 >= fd::FIRST_JIS_CELL && j2 <= fd::LAST_JIS_CELL) {
    glyph = fd::FULL_WIDTH_INDEX[static_cast<int>(face)][j1 - fd::FIRST_JIS_ROW][j2 - fd::FIRST_JIS_CELL];
  }
  return fd::FULL_WIDTH[glyph] + half;
}

}  // namespace soran
