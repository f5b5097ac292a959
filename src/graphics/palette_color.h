// Colours of the graphics palette: 12 bits 0GRBh, 4 bits per primary (green in bits 8..11, red in
// bits 4..7, blue in bits 0..3), and the palette the program starts with.
#pragma once

#include <array>
#include <cstdint>

namespace soran {

using PaletteColor = uint16_t;

constexpr PaletteColor palette_color(int green, int red, int blue) {
  return static_cast<PaletteColor>(((green & 0xF) << 8) | ((red & 0xF) << 4) | (blue & 0xF));
}

// Entries 0..7 are the bright colours in the machine's colour numbering (bit 0 blue, bit 1 red,
// bit 2 green), 8 is grey and 9..15 are the dim colours.
constexpr std::array<PaletteColor, 16> STANDARD_PALETTE = {
    0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F, 0xFF0, 0xFFF,
    0x777, 0x00A, 0x0A0, 0x0AA, 0xA00, 0xA0A, 0xAA0, 0xAAA,
};

}  // namespace soran
