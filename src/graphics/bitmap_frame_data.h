// The blocks of the built-in pictures, generated at build time from their pixel art
// (assets/pictures). Read them through bitmap_frames.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace soran {

constexpr int BITMAP_FRAME_COUNT = 19;

// Block of frame n at index n - 1: palette (16 little-endian words), width, height (little-endian
// words), then the planar rows.
extern const std::array<std::span<const uint8_t>, BITMAP_FRAME_COUNT> BITMAP_FRAME_BLOCKS;

}  // namespace soran
