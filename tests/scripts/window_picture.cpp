// window_picture: writes what an X window shows, at its own size, as a PNG file, so that a
// script can look at the real window (its scale, the black around the frame) and not only at
// the frame the program made; and checks such a picture against the frame.
//   window_picture WINDOW_ID OUT.png
//     The window is read off the display as it stands on the screen, so it must be mapped, on
//     the screen and not covered.
//   window_picture --check WINDOW.png FRAME.png
//     Prints "scale S left L top T": where the 640 x 400 frame (a screenshot the program took)
//     must stand in the window, at the largest whole scale that fits, centred. Exits 0 when the
//     window shows exactly the frame there, every pixel repeated S x S times, and black all
//     round it; else names the first pixel that differs and exits 1.
#include <png.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/render/png_writer.h"

// Xlib last: its macros (None, Status, ...) would spoil the names of the project's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<soran::FrameColour> pixels;
  soran::FrameColour at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

bool read_picture(const char* path, Picture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return false;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(rgb.size() / 3);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    picture.pixels[i] = static_cast<soran::FrameColour>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
  }
  return true;
}

int check(const char* window_path, const char* frame_path) {
  Picture window, frame;
  if (!read_picture(window_path, window) || !read_picture(frame_path, frame)) {
    std::fprintf(stderr, "window_picture: cannot read %s or %s\n", window_path, frame_path);
    return 2;
  }
  const int scale = std::max(1, std::min(window.width / frame.width, window.height / frame.height));
  const int left = (window.width - frame.width * scale) / 2;
  const int top = (window.height - frame.height * scale) / 2;
  std::printf("scale %d left %d top %d\n", scale, left, top);
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      int fx = x - left, fy = y - top;
      bool inside = fx >= 0 && fy >= 0 && fx < frame.width * scale && fy < frame.height * scale;
      soran::FrameColour expected = inside ? frame.at(fx / scale, fy / scale) : 0;
      if (window.at(x, y) != expected) {
        std::printf("window pixel (%d, %d) is %06X, not %06X\n", x, y, window.at(x, y), expected);
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--check") return check(argv[2], argv[3]);
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_picture WINDOW_ID OUT.png | window_picture --check WINDOW.png FRAME.png\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_picture: cannot open the display\n");
    return 1;
  }
  auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    std::fprintf(stderr, "window_picture: no window %s\n", argv[1]);
    return 1;
  }
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "window_picture: cannot read the window\n");
    return 1;
  }
  std::vector<soran::FrameColour> pixels(static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      // A 24-bit display: red, green and blue in the masks of the visual.
      unsigned long p = XGetPixel(image, x, y);
      auto channel = [p](unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
          mask >>= 1;
          ++shift;
        }
        return static_cast<soran::FrameColour>((p >> shift) & mask & 0xFF);
      };
      pixels[static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)] =
          channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
    }
  }
  bool written = soran::write_png(argv[2], pixels, image->width, image->height);
  XDestroyImage(image);
  XCloseDisplay(display);
  if (!written) {
    std::fprintf(stderr, "window_picture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
