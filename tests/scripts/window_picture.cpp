// window_picture: writes what an X window shows, at its own size, as a PNG file, so that a
// script can look at the real window (its scale, the black around the frame) and not only at
// the frame the program made.
//   window_picture WINDOW_ID OUT.png
// The window is read off the display as it stands on the screen, so it must be mapped and
// not covered.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/render/png_writer.h"

// Xlib last: its macros (None, Status, ...) would spoil the names of the project's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_picture WINDOW_ID OUT.png\n");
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
