// The graphics layer: starts and ends the graphics services, finds out whether the plane has 16
// colours, loads the standard palette, and offers one thin operation per graphics service the
// program uses. Coordinates are pixels of the 640 x 400 plane, (0, 0) at the top-left; colours
// are palette numbers 0..15. The drawing itself is the machine's graphics plane.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "graphics/palette_color.h"
#include "machine/machine.h"

namespace soran {

// graphics_init flags.
constexpr int GRAPHICS_FAR_WORK_AREA = 1;       // bit 0: the work area in far memory
constexpr int GRAPHICS_SCRATCH_SIZE_GIVEN = 2;  // bit 1: the scratch size argument counts

constexpr size_t GRAPHICS_WORK_AREA_BASE = 0x1410;  // parameter block and the services' own data
constexpr size_t GRAPHICS_DEFAULT_SCRATCH = 0x400;  // scratch area of the fill

// graphics_init results.
constexpr int GRAPHICS_NO_MEMORY = 0;
constexpr int GRAPHICS_STANDARD_MACHINE = 1;

// gr_line kinds and its fill switch.
constexpr int GR_LINE = 0;
constexpr int GR_BOX = 1;
constexpr int GR_FILLED_BOX = 2;
constexpr int GR_FILL_GIVEN = 1;  // with GR_FILLED_BOX: the interior takes the fill colour

// gr_color1: a value that leaves the setting as it is; palette modes.
constexpr int GR_UNCHANGED = 255;
constexpr int GR_PALETTE_8_COLOURS = 0;
constexpr int GR_PALETTE_16_COLOURS = 2;

// What the machine offers the graphics layer besides its plane. The substitute machine has memory
// to spare and a 16-colour plane; a test can play a smaller machine with these.
struct GraphicsHardware {
  size_t free_memory = SIZE_MAX;  // bytes the work area may take
  bool sixteen_colours = true;    // false: the plane lacks its fourth bit plane (8 colours)
};

// The settings of gr_screen and gr_color1, kept as the services keep them.
struct GraphicsScreen {
  int mode = 0;
  int screen_switch = 0;
  int active_page = 0;
  int display_page = 0;
};
struct GraphicsColours {
  int background = 0;
  int border = 0;
  int foreground = 7;
  int palette_mode = GR_PALETTE_8_COLOURS;
};

class Graphics {
 public:
  explicit Graphics(Machine& machine, GraphicsHardware hardware = {});

  // Allocates the work area (GRAPHICS_WORK_AREA_BASE plus the scratch size, which is
  // GRAPHICS_DEFAULT_SCRATCH unless flags bit 1 gives `scratch_size`), starts the services, runs
  // the 16-colour probe, sets the 640 x 400 screen and, with 16 colours, loads the standard
  // palette. Gives GRAPHICS_NO_MEMORY when the work area cannot be had, else
  // GRAPHICS_STANDARD_MACHINE.
  int graphics_init(int flags, size_t scratch_size = GRAPHICS_DEFAULT_SCRATCH);
  // Releases the work area; harmless when nothing is started.
  void graphics_end();

  void gr_screen(int mode, int switch_, int active_page, int display_page);
  void gr_color1(int background, int border, int foreground, int palette_mode);
  void gr_color2(int number, PaletteColor colour);
  void load_palette();
  void gr_cls();
  void gr_pset(int x, int y, int colour);
  int gr_point(int x, int y) const;
  // Kind GR_LINE: a line with both ends; GR_BOX: the outline of the box with these corners;
  // GR_FILLED_BOX: the whole box in `colour`, or with switch GR_FILL_GIVEN an outline in
  // `colour` around an interior in `fill`. Other kinds draw nothing.
  void gr_line(int x1, int y1, int x2, int y2, int colour, int kind, int switch_ = 0, int fill = 0);
  // Flood fill of the region around (x, y) up to pixels of the border colour.
  void gr_paint(int x, int y, int fill, int border);
  // An image in the layout of the built-in pictures (width, height, planar rows), `length`
  // bytes of it, replacing the pixels beneath: the form the program uses (mode 0, switch 0),
  // and the only one this machine offers; the remaining arguments are taken and not used. An
  // image shorter than its size says draws nothing.
  void gr_put(int x, int y, std::span<const uint8_t> image, size_t length, int mode = 0,
              int switch_ = 0, int foreground = 0, int background = 0);

  bool started() const { return work_area_ != nullptr; }
  size_t work_area_size() const { return work_area_size_; }
  bool far_work_area() const { return far_work_area_; }
  bool sixteen_colours() const { return sixteen_colours_; }
  const GraphicsScreen& screen() const { return screen_; }
  const GraphicsColours& colours() const { return colours_; }
  Machine& machine() { return *machine_; }

 private:
  GraphicsPlane& plane() { return machine_->plane; }
  uint8_t colour_on_plane(int colour) const;

  Machine* machine_;
  GraphicsHardware hardware_;
  std::unique_ptr<uint8_t[]> work_area_;
  size_t work_area_size_ = 0;
  bool far_work_area_ = false;
  bool sixteen_colours_ = false;
  GraphicsScreen screen_;
  GraphicsColours colours_;
};

}  // namespace soran
