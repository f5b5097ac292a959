// Screenshots: a frame written as a PNG file.
#pragma once

#include <filesystem>
#include <span>

#include "host/render/frame_renderer.h"

namespace soran {

// Writes `pixels` (0xRRGGBB, `width` x `height`, row by row) as an 8-bit RGB PNG file.
// Returns false, leaving no partial file behind, when the file cannot be written.
bool write_png(const std::filesystem::path& path, std::span<const FrameColour> pixels, int width, int height);

}  // namespace soran
