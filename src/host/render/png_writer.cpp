/*
 * Packs each 0xRRGGBB pixel into three bytes, red first, and has libpng's simplified interface
 * write the whole image in one call.
 */
#include "host/render/png_writer.h"

#include <png.h>
#include <cstring>
#include <system_error>
#include <vector>

namespace soran {

bool write_png(const std::filesystem::path& path, std::span<const FrameColour> pixels, int width, int height) {
  // Both sides are widened before they are multiplied, so a large frame cannot overflow int.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return false;
  }
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (FrameColour c : pixels) {
    rgb.push_back(static_cast<uint8_t>(c >> 16));
    rgb.push_back(static_cast<uint8_t>(c >> 8));
    rgb.push_back(static_cast<uint8_t>(c));
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  // A failed write may leave part of a file; with `ec` a failed removal does not throw either.
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  return ok;
}

}  // namespace soran
