/*
 * Passes each drawing request on to the machine's plane after fitting its colours to the bit
 * planes the hardware has. Starting the services allocates a work area, then learns the colour
 * depth by drawing a pixel and reading it back, and only then picks the palette mode and loads the
 * palette. Screen and colour settings are merely recorded here; palette entries go straight to the
 * plane.
 */
#include "graphics/graphics.h"

#include <algorithm>
#include <new>
#include <vector>

namespace soran {

Graphics::Graphics(Machine& machine, GraphicsHardware hardware)
    : machine_(&machine), hardware_(hardware) {}

int Graphics::graphics_init(int flags, size_t scratch_size) {
  graphics_end();  // a second start must not leak the first work area
  if ((flags & GRAPHICS_SCRATCH_SIZE_GIVEN) == 0) scratch_size = GRAPHICS_DEFAULT_SCRATCH;
  // The first test keeps the subtraction in the second from wrapping, and passing both means the
  // sum below cannot overflow. With 0x1800 bytes free and a scratch of 0x400, 0x1400 remain, less
  // than the base of 0x1410, so the start fails.
  if (scratch_size > hardware_.free_memory ||
      GRAPHICS_WORK_AREA_BASE > hardware_.free_memory - scratch_size) {
    return GRAPHICS_NO_MEMORY;
  }
  const size_t size = GRAPHICS_WORK_AREA_BASE + scratch_size;
  work_area_.reset(new (std::nothrow) uint8_t[size]());
  if (!work_area_) return GRAPHICS_NO_MEMORY;
  work_area_size_ = size;
  far_work_area_ = (flags & GRAPHICS_FAR_WORK_AREA) != 0;

  // Starting the services puts their colour settings back to the defaults.
  colours_ = GraphicsColours{};

  // Only a plane with four bit planes keeps colour 8.
  gr_color1(0, 0, 7, GR_PALETTE_16_COLOURS);
  // With three bit planes the colour is masked to 0 and reads back as 0, not 8. The pixel is set
  // to 0 again afterwards.
  gr_pset(0, 0, 8);
  sixteen_colours_ = gr_point(0, 0) == 8;
  gr_pset(0, 0, 0);
  if (!sixteen_colours_) gr_color1(0, 0, 7, GR_PALETTE_8_COLOURS);

  gr_screen(3, 0, 0, 1);  // 640 x 400 in colour
  if (sixteen_colours_) load_palette();
  return GRAPHICS_STANDARD_MACHINE;
}

void Graphics::graphics_end() {
  work_area_.reset();
  work_area_size_ = 0;
}

void Graphics::gr_screen(int mode, int switch_, int active_page, int display_page) {
  screen_ = GraphicsScreen{mode, switch_, active_page, display_page};
}

void Graphics::gr_color1(int background, int border, int foreground, int palette_mode) {
  auto set = [](int& setting, int value) {
    if (value != GR_UNCHANGED) setting = value;
  };
  set(colours_.background, background);
  set(colours_.border, border);
  set(colours_.foreground, foreground);
  set(colours_.palette_mode, palette_mode);
}

void Graphics::gr_color2(int number, PaletteColor colour) { plane().set_palette(number, colour); }

void Graphics::load_palette() {
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
    gr_color2(entry, STANDARD_PALETTE[static_cast<size_t>(entry)]);
  }
}

void Graphics::gr_cls() { plane().clear(); }

// Drops the bits the plane cannot hold: with 8 colours, 12 becomes 4 and 8 becomes 0.
uint8_t Graphics::colour_on_plane(int colour) const {
  return static_cast<uint8_t>(colour & (hardware_.sixteen_colours ? 0x0F : 0x07));
}

void Graphics::gr_pset(int x, int y, int colour) { plane().pset(x, y, colour_on_plane(colour)); }

int Graphics::gr_point(int x, int y) const { return machine_->plane.point(x, y); }

void Graphics::gr_line(int x1, int y1, int x2, int y2, int colour, int kind, int switch_,
                       int fill) {
  const uint8_t c = colour_on_plane(colour);
  switch (kind) {
    case GR_LINE:
      plane().line(x1, y1, x2, y2, c);
      break;
    case GR_BOX:
      plane().box(x1, y1, x2, y2, c);
      break;
    case GR_FILLED_BOX:
      plane().filled_box(x1, y1, x2, y2, c, switch_ == GR_FILL_GIVEN ? colour_on_plane(fill) : c);
      break;
    default:
      break;
  }
}

void Graphics::gr_paint(int x, int y, int fill, int border) {
  plane().paint(x, y, colour_on_plane(fill), colour_on_plane(border));
}

void Graphics::gr_put(int x, int y, std::span<const uint8_t> image, size_t length, int, int, int,
                      int) {
  // first() must not be asked for more bytes than the span has.
  image = image.first(std::min(length, image.size()));
  if (hardware_.sixteen_colours || image.size() < 4) {
    plane().put(x, y, image);
    return;
  }
  // Without the fourth bit plane its rows are lost.
  std::vector<uint8_t> copy(image.begin(), image.end());
  // Bytes in one plane's strip of a row: a width of 20 gives 3, so a row takes 12 bytes and its
  // fourth strip starts at byte 9.
  const size_t row_bytes = static_cast<size_t>(((copy[0] | (copy[1] << 8)) + 7) / 8);
  for (size_t row = 4; row + 4 * row_bytes <= copy.size(); row += 4 * row_bytes) {
    std::fill_n(copy.begin() + static_cast<ptrdiff_t>(row + 3 * row_bytes), row_bytes, 0);
  }
  plane().put(x, y, copy);
}

}  // namespace soran
