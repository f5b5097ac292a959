/*
 * Tests the graphics calls through their effect on a headless machine: start-up and work area,
 * palette and colour settings, lines, boxes, fills and image drawing. Calls go in through Graphics
 * and results are read back from the machine's plane or from the object's own settings. A hardware
 * description passed to the constructor stands for little memory or a missing fourth bit plane.
 * Shapes are mostly checked by counting pixels of a colour over the whole plane, so stray pixels
 * elsewhere change the result too.
 */
#include <gtest/gtest.h>
#include <vector>

#include "graphics/graphics.h"
#include "host/headless/headless_host.h"

namespace soran {
namespace {

// Counts over the whole plane; each comparison adds 0 or 1.
size_t pixels_in(const Machine& machine, uint8_t colour) {
  size_t n = 0;
  for (uint8_t p : machine.plane.pixels()) n += p == colour;
  return n;
}

void expect_standard_palette(const Machine& machine) {
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
    EXPECT_EQ(machine.plane.palette(entry), STANDARD_PALETTE[static_cast<size_t>(entry)])
        << "entry " << entry;
  }
}

TEST(GraphicsInit, StartsTheStandardMachineWithSixteenColours) {
  HeadlessHost host;
  Graphics graphics(host.machine());
  // A coloured pixel is set before the start, since on an empty plane the probe's black pixel
  // could not be noticed.
  host.machine().plane.pset(0, 0, 5);

  ASSERT_EQ(graphics.graphics_init(GRAPHICS_FAR_WORK_AREA), GRAPHICS_STANDARD_MACHINE);
  EXPECT_TRUE(graphics.started());
  EXPECT_TRUE(graphics.far_work_area());
  // The fixed part is 0x1410 bytes and the default scratch area 0x400, together 0x1810 or 6160.
  EXPECT_EQ(graphics.work_area_size(), 0x1410u + 0x400u);
  EXPECT_TRUE(graphics.sixteen_colours());
  EXPECT_EQ(graphics.colours().palette_mode, GR_PALETTE_16_COLOURS);
  EXPECT_EQ(graphics.screen().mode, 3);
  EXPECT_EQ(graphics.screen().display_page, 1);
  EXPECT_EQ(host.machine().plane.point(0, 0), 0);  // the probe leaves its pixel black
  expect_standard_palette(host.machine());
}

TEST(GraphicsInit, ScratchSizeCountsOnlyWithItsFlag) {
  HeadlessHost host;
  Graphics graphics(host.machine());
  ASSERT_EQ(graphics.graphics_init(GRAPHICS_SCRATCH_SIZE_GIVEN, 0x800), GRAPHICS_STANDARD_MACHINE);
  EXPECT_EQ(graphics.work_area_size(), 0x1410u + 0x800u);
  EXPECT_FALSE(graphics.far_work_area());
  // Started again without an end in between: the size is replaced, not added to, and 0x800 is
  // ignored because its flag is missing, so the default 0x400 returns.
  ASSERT_EQ(graphics.graphics_init(GRAPHICS_FAR_WORK_AREA, 0x800), GRAPHICS_STANDARD_MACHINE);
  EXPECT_EQ(graphics.work_area_size(), 0x1410u + 0x400u);
}

TEST(GraphicsInit, GivesZeroWhenTheWorkAreaDoesNotFit) {
  struct Case {
    size_t free_memory;
    int flags;
    size_t scratch;
    int result;
  };
  // Flags 1 leave the scratch size at its default, so 0x1810 bytes are needed; flags 3 also make
  // the given size count. SIZE_MAX plus 0x1410 would wrap to 0x140F, which seems to fit into
  // 0x2000, so the sum must not be trusted unchecked.
  const std::vector<Case> cases = {
      {0x1810, 1, 0, GRAPHICS_STANDARD_MACHINE},  // exactly enough
      {0x180F, 1, 0, GRAPHICS_NO_MEMORY},
      {0x1410, 3, 0, GRAPHICS_STANDARD_MACHINE},  // no scratch area at all
      {0x2000, 3, SIZE_MAX, GRAPHICS_NO_MEMORY},  // a size that would wrap around
      {0, 1, 0, GRAPHICS_NO_MEMORY},
  };
  for (const Case& c : cases) {
    HeadlessHost host;
    Graphics graphics(host.machine(), GraphicsHardware{c.free_memory, true});
    EXPECT_EQ(graphics.graphics_init(c.flags, c.scratch), c.result) << c.free_memory;
    EXPECT_EQ(graphics.started(), c.result != GRAPHICS_NO_MEMORY);
    if (c.result == GRAPHICS_NO_MEMORY) {
      // A successful start on this hardware would have set entry 7 to 0xFFF; 0 is the untouched
      // value.
      EXPECT_EQ(host.machine().plane.palette(7), 0) << "nothing is set up after a failure";
    }
  }
}

TEST(GraphicsInit, WithoutSixteenColoursKeepsThePaletteAndGoesBackToModeZero) {
  HeadlessHost host;
  Graphics graphics(host.machine(), GraphicsHardware{SIZE_MAX, false});
  // A missing fourth plane is not a failure: the result is the same as with sixteen colours, and
  // only the settings below tell the difference.
  ASSERT_EQ(graphics.graphics_init(GRAPHICS_FAR_WORK_AREA), GRAPHICS_STANDARD_MACHINE);
  EXPECT_FALSE(graphics.sixteen_colours());
  EXPECT_EQ(graphics.colours().palette_mode, GR_PALETTE_8_COLOURS);
  EXPECT_EQ(graphics.colours().foreground, 7);
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) EXPECT_EQ(host.machine().plane.palette(entry), 0);
  // 12 is binary 1100; without bit 3 it leaves 0100, which is 4.
  graphics.gr_pset(3, 3, 12);
  EXPECT_EQ(graphics.gr_point(3, 3), 4) << "the fourth bit plane is missing";
}

TEST(GraphicsInit, EndReleasesTheWorkAreaAndCanBeRepeated) {
  HeadlessHost host;
  Graphics graphics(host.machine());
  graphics.graphics_end();  // nothing started: harmless
  ASSERT_EQ(graphics.graphics_init(GRAPHICS_FAR_WORK_AREA), GRAPHICS_STANDARD_MACHINE);
  graphics.graphics_end();
  EXPECT_FALSE(graphics.started());
  EXPECT_EQ(graphics.work_area_size(), 0u);
  // A second end after a real one must leave the object able to start again, which the next line
  // checks.
  graphics.graphics_end();
  EXPECT_EQ(graphics.graphics_init(GRAPHICS_FAR_WORK_AREA), GRAPHICS_STANDARD_MACHINE);
}

TEST(GraphicsPalette, LoadPaletteSetsEveryEntryToTheStandardValues) {
  HeadlessHost host;
  Graphics graphics(host.machine());
  // Every entry gets a value the standard palette does not use, so one that load_palette skipped
  // would be found.
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) graphics.gr_color2(entry, 0x123);
  graphics.load_palette();
  expect_standard_palette(host.machine());
  EXPECT_EQ(host.machine().plane.palette(8), 0x777);
  const std::vector<PaletteColor> dim = {0x00A, 0x0A0, 0x0AA, 0xA00, 0xA0A, 0xAA0, 0xAAA};
  for (int entry = 9; entry <= 15; ++entry) {
    EXPECT_EQ(host.machine().plane.palette(entry), dim[static_cast<size_t>(entry - 9)]);
  }
}

TEST(GraphicsColour1, ValueTwoHundredFiftyFiveLeavesASettingAsItIs) {
  HeadlessHost host;
  Graphics graphics(host.machine());
  graphics.gr_color1(1, 2, 3, 0);
  // Only border and palette mode change, 2 to 5 and 0 to sixteen colours; background 1 and
  // foreground 3 must survive from the call before.
  graphics.gr_color1(GR_UNCHANGED, 5, GR_UNCHANGED, GR_PALETTE_16_COLOURS);
  EXPECT_EQ(graphics.colours().background, 1);
  EXPECT_EQ(graphics.colours().border, 5);
  EXPECT_EQ(graphics.colours().foreground, 3);
  EXPECT_EQ(graphics.colours().palette_mode, GR_PALETTE_16_COLOURS);
}

TEST(GraphicsLine, FilledBoxOverTheWholePlaneColoursEveryPixel) {
  HeadlessHost host;
  Graphics graphics(host.machine());
  // Both corners belong to the box, so 0 to 639 and 0 to 399 give 640 * 400 = 256000 pixels.
  graphics.gr_line(0, 0, 639, 399, 12, GR_FILLED_BOX, GR_FILL_GIVEN, 12);
  EXPECT_EQ(pixels_in(host.machine(), 12), static_cast<size_t>(PLANE_WIDTH) * PLANE_HEIGHT);
}

TEST(GraphicsLine, KindsAndTheFillSwitch) {
  HeadlessHost host;
  Machine& m = host.machine();
  Graphics graphics(m);
  // From 10 to 20 inclusive is 11 pixels, so the full box has 11 * 11 = 121.
  graphics.gr_line(10, 10, 20, 20, 6, GR_FILLED_BOX, 0, 9);  // without the switch: all colour
  EXPECT_EQ(pixels_in(m, 6), 121u);
  EXPECT_EQ(pixels_in(m, 9), 0u);

  graphics.gr_cls();
  // With a fill colour of its own the box splits into an outline of 4 * 11 - 4 = 40 pixels and an
  // inside of 9 * 9 = 81.
  graphics.gr_line(10, 10, 20, 20, 6, GR_FILLED_BOX, GR_FILL_GIVEN, 9);
  EXPECT_EQ(pixels_in(m, 6), 40u);
  EXPECT_EQ(pixels_in(m, 9), 81u);

  graphics.gr_cls();
  EXPECT_EQ(pixels_in(m, 0), static_cast<size_t>(PLANE_WIDTH) * PLANE_HEIGHT);
  // The fill switch means nothing for an empty box: the outline stays 40 and colour 9 does not
  // appear.
  graphics.gr_line(10, 10, 20, 20, 6, GR_BOX, GR_FILL_GIVEN, 9);
  EXPECT_EQ(pixels_in(m, 6), 40u);
  EXPECT_EQ(pixels_in(m, 9), 0u);

  graphics.gr_cls();
  // The exact diagonal has one pixel per column, 11 in all, and passes through (15, 15).
  graphics.gr_line(10, 10, 20, 20, 6, GR_LINE);
  EXPECT_EQ(pixels_in(m, 6), 11u);
  EXPECT_EQ(graphics.gr_point(15, 15), 6);

  graphics.gr_cls();
  graphics.gr_line(10, 10, 20, 20, 6, 3);  // no such kind
  EXPECT_EQ(pixels_in(m, 6), 0u);
}

TEST(GraphicsPaint, FillsUpToTheBorderColour) {
  HeadlessHost host;
  Graphics graphics(host.machine());
  graphics.gr_line(100, 100, 300, 200, 15, GR_BOX);
  graphics.gr_line(150, 150, 160, 160, 4, GR_BOX);  // another colour does not stop the fill
  graphics.gr_paint(120, 120, 7, 15);
  // The inside of the border is x 101 to 299 by y 101 to 199, or 199 * 99 = 19701 pixels. The
  // outline in colour 4 is painted over and counts among them.
  EXPECT_EQ(pixels_in(host.machine(), 7), 199u * 99);
  EXPECT_EQ(graphics.gr_point(99, 150), 0);
}

TEST(GraphicsPut, TakesOnlyTheGivenLength) {
  // A 2 x 1 image: pixel 0 colour 1 (plane 0), pixel 1 colour 8 (plane 3).
  const std::vector<uint8_t> image = {2, 0, 1, 0, 0x80, 0x00, 0x00, 0x40};
  HeadlessHost host;
  Graphics graphics(host.machine());
  // The image is 8 bytes: width and height in two bytes each, then one byte for each of four
  // planes. A length of 7 cuts off the last plane, and even the pixel from plane 0 must not be
  // drawn.
  graphics.gr_put(5, 5, image, image.size() - 1);
  EXPECT_EQ(graphics.gr_point(5, 5), 0) << "a length shorter than the image draws nothing";
  graphics.gr_put(5, 5, image, image.size());
  EXPECT_EQ(graphics.gr_point(5, 5), 1);
  EXPECT_EQ(graphics.gr_point(6, 5), 8);

  HeadlessHost eight;
  Graphics eight_colours(eight.machine(), GraphicsHardware{SIZE_MAX, false});
  // Colour 8 lives only in the fourth plane, so without that plane the second pixel becomes 0
  // while the first keeps colour 1.
  eight_colours.gr_put(5, 5, image, image.size());
  EXPECT_EQ(eight_colours.gr_point(5, 5), 1);
  EXPECT_EQ(eight_colours.gr_point(6, 5), 0);
}

}  // namespace
}  // namespace soran
