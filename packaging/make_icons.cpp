// make_icons: the program's icon, made from the opening picture of the cat at build time, at the
// sizes the desktop's icon theme asks for. Around the picture the page's colour becomes
// transparent; the picture stands centred in a square a little larger than itself. The exact
// multiples of the square keep the picture's pixels sharp; the smaller sizes average them.
//   make_icons OUT_DIR SIZE...   writes OUT_DIR/SIZExSIZE/apps/soran.png
#include <png.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "graphics/bitmap_frames.h"

namespace {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;  // premultiplied by a, 0..1
};

// The picture on a square canvas: the pixels around it (the corner's palette number) are clear.
struct Canvas {
  int side = 0;
  std::vector<Rgba> pixels;
  const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)]; }
};

Rgba opaque(soran::PaletteColor grb) {
  auto level = [](int four_bits) { return four_bits * 17 / 255.0; };
  return Rgba{level(grb >> 4 & 0xF), level(grb >> 8 & 0xF), level(grb & 0xF), 1.0};
}

Canvas canvas_of(const soran::BitmapFrame& frame) {
  const uint8_t background = frame.pixel(0, 0);
  int left = frame.width, right = -1, top = frame.height, bottom = -1;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (frame.pixel(x, y) == background) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  Canvas c;
  const int w = right - left + 1, h = bottom - top + 1;
  // A margin of two pixels at least, and a side of a multiple of 16, so that the usual icon
  // sizes of 64 and more are whole multiples of it.
  c.side = (std::max(w, h) + 4 + 15) / 16 * 16;
  c.pixels.assign(static_cast<size_t>(c.side) * static_cast<size_t>(c.side), Rgba{});
  const int x0 = (c.side - w) / 2, y0 = (c.side - h) / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t p = frame.pixel(left + x, top + y);
      if (p == background) continue;
      c.pixels[static_cast<size_t>(y0 + y) * static_cast<size_t>(c.side) + static_cast<size_t>(x0 + x)] =
          opaque(frame.palette[p]);
    }
  }
  return c;
}

// The icon at `size` x `size`: each of its pixels the average of the canvas over its area,
// sampled on a fine grid (at a whole multiple of the canvas every sample falls in one pixel).
std::vector<uint8_t> scaled(const Canvas& c, int size) {
  constexpr int SAMPLES = 8;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgba sum;
      for (int sy = 0; sy < SAMPLES; ++sy) {
        for (int sx = 0; sx < SAMPLES; ++sx) {
          int cx = static_cast<int>((x + (sx + 0.5) / SAMPLES) * c.side / size);
          int cy = static_cast<int>((y + (sy + 0.5) / SAMPLES) * c.side / size);
          const Rgba& p = c.at(std::min(cx, c.side - 1), std::min(cy, c.side - 1));
          sum.r += p.r * p.a;
          sum.g += p.g * p.a;
          sum.b += p.b * p.a;
          sum.a += p.a;
        }
      }
      uint8_t* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
      auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(v * 255.0 + 0.5, 0.0, 255.0)); };
      if (sum.a > 0) {
        out[0] = byte(sum.r / sum.a);
        out[1] = byte(sum.g / sum.a);
        out[2] = byte(sum.b / sum.a);
      }
      out[3] = byte(sum.a / (SAMPLES * SAMPLES));
    }
  }
  return rgba;
}

bool write_rgba_png(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icons OUT_DIR SIZE...\n");
    return 2;
  }
  std::optional<soran::BitmapFrame> cat = soran::bitmap_frame(soran::MENU_PICTURE_A);
  if (!cat) {
    std::fprintf(stderr, "make_icons: the opening picture is missing\n");
    return 1;
  }
  const Canvas canvas = canvas_of(*cat);
  for (int i = 2; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    if (size < 1) {
      std::fprintf(stderr, "make_icons: '%s' is no size\n", argv[i]);
      return 2;
    }
    std::string square = std::to_string(size) + "x" + std::to_string(size);
    std::filesystem::path folder = std::filesystem::path(argv[1]) / square / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !write_rgba_png(folder / "soran.png", scaled(canvas, size), size)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", (folder / "soran.png").c_str());
      return 1;
    }
  }
  return 0;
}
