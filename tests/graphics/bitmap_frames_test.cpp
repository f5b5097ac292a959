/*
 * Checks the bitmap frames and the drawing of them against a table of expected sizes and
 * backgrounds. The first tests look at the decoded frames alone; the later ones draw on a headless
 * machine and compare its plane with what the frame's own pixel lookup gives. Frames are therefore
 * checked first as data, then as the reference for drawing. A machine's plane and palette keep
 * their state between draws, so tests prepare them with recognisable wrong values beforehand. The
 * last test writes a picture sheet to look at.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "graphics/bitmap_frames.h"
#include "host/headless/headless_host.h"
#include "host/render/frame_renderer.h"
#include "host/render/png_writer.h"
#include "support/test_support.h"

namespace soran {
namespace {

// Expected facts of one frame. image_bytes fits a 4-byte header plus four bit planes of whole-byte
// rows: 41 x 21 takes 6 bytes a row, so 4 + 6 * 4 * 21 = 508.
struct FrameSpec {
  int number, width, height;
  size_t image_bytes;
  uint8_t background;
};

const std::vector<FrameSpec> FRAMES = {
    {1, 41, 21, 508, 12},   {2, 41, 21, 508, 12},   {3, 41, 21, 508, 12},   {4, 41, 21, 508, 12},
    {5, 66, 76, 2740, 12},  {6, 66, 76, 2740, 12},  {7, 66, 76, 2740, 12},  {8, 66, 76, 2740, 12},
    {9, 31, 34, 548, 12},   {10, 31, 34, 548, 12},  {11, 31, 34, 548, 12},  {12, 31, 34, 548, 12},
    {13, 68, 57, 2056, 12}, {14, 68, 57, 2056, 12}, {15, 68, 57, 2056, 12}, {16, 68, 57, 2056, 12},
    {17, 53, 63, 1768, 10}, {18, 53, 13, 368, 10},  {19, 76, 65, 2604, 10},
};

TEST(BitmapFrames, SizesLayoutPalettesAndBordersAreThoseOfTheTable) {
  for (const FrameSpec& spec : FRAMES) {
    SCOPED_TRACE(testing::Message() << "frame " << spec.number);
    const std::optional<BitmapFrame> frame = bitmap_frame(spec.number);
    // The frame is dereferenced below, so an empty result must end the test here; the remaining
    // table entries are then not tried.
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, spec.width);
    EXPECT_EQ(frame->height, spec.height);
    EXPECT_EQ(frame->image.size(), spec.image_bytes);
    // The image starts with width and height as 16-bit values, low byte first: a width of 41 is
    // stored as 41, 0.
    EXPECT_EQ(frame->image[0] | (frame->image[1] << 8), spec.width);
    EXPECT_EQ(frame->image[2] | (frame->image[3] << 8), spec.height);
    EXPECT_EQ(frame->palette, STANDARD_PALETTE);

    // The edges that meet the page are the background; the top row of frame 18 continues the
    // picture above it.
    for (int x = 0; x < spec.width; ++x) {
      if (spec.number != MENU_PICTURE_B) {
        EXPECT_EQ(frame->pixel(x, 0), spec.background) << x;
      }
      EXPECT_EQ(frame->pixel(x, spec.height - 1), spec.background) << x;
    }
    for (int y = 0; y < spec.height; ++y) {
      EXPECT_EQ(frame->pixel(0, y), spec.background) << y;
      EXPECT_EQ(frame->pixel(spec.width - 1, y), spec.background) << y;
    }
    // Each shows a figure: a good part of it is not background.
    int figure = 0;
    for (int y = 0; y < spec.height; ++y) {
      for (int x = 0; x < spec.width; ++x) figure += frame->pixel(x, y) != spec.background;
    }
    // Integer division sets the limit: for 41 x 21 it is 861 / 5 = 172, so at least 173 pixels
    // must differ from the background.
    EXPECT_GT(figure, spec.width * spec.height / 5);
  }
}

TEST(BitmapFrames, TheStepsOfEveryRestSetDiffer) {
  // The sets start at 1, 5, 9 and 13. Taking b from a + 1 compares each of a set's six pairs once
  // and never a frame with itself.
  for (int first = 1; first <= 13; first += 4) {
    for (int a = first; a < first + 4; ++a) {
      for (int b = a + 1; b < first + 4; ++b) {
        EXPECT_FALSE(std::ranges::equal(bitmap_frame(a)->image, bitmap_frame(b)->image))
            << "frames " << a << " and " << b;
      }
    }
  }
}

TEST(BitmapFrames, NumbersOutsideTheTableHaveNoFrameAndDrawNothing) {
  // 0 and 20 are the neighbours of the valid range 1 to 19, where an off-by-one in the lookup
  // would show.
  for (int number : {0, -1, 20, 1000}) EXPECT_FALSE(bitmap_frame(number)) << number;

  HeadlessHost host;
  Graphics graphics(host.machine());
  // A marker value unlike the standard 0xFFF of entry 7: if show_frame loaded the palette before
  // rejecting the number, the marker would be gone.
  graphics.gr_color2(7, 0x123);
  show_frame(graphics, 0, 10, 10);
  show_frame(graphics, 20, 10, 10);
  EXPECT_EQ(host.machine().plane.palette(7), 0x123);
  for (uint8_t p : host.machine().plane.pixels()) ASSERT_EQ(p, 0);
}

TEST(ShowFrame, DrawsTheFrameAtItsCornerAndLoadsItsPalette) {
  for (const FrameSpec& spec : FRAMES) {
    SCOPED_TRACE(testing::Message() << "frame " << spec.number);
    HeadlessHost host;
    Machine& m = host.machine();
    Graphics graphics(m);
    // Colour 5 is no frame's background in the table, so a frame drawn too large or in the wrong
    // place shows against it.
    m.plane.filled_box(0, 0, 639, 399, 5, 5);
    // Entries 7, 8 and 12 are put wrong first, so the palette checks pass only if show_frame
    // itself loads the standard values.
    graphics.gr_color2(7, 0x9EF);
    graphics.gr_color2(8, 0x000);
    graphics.gr_color2(12, 0x000);

    const int x0 = 300, y0 = 150;
    show_frame(graphics, spec.number, x0, y0);

    EXPECT_EQ(m.plane.palette(7), 0xFFF);
    EXPECT_EQ(m.plane.palette(8), 0x777);
    for (int e = 0; e < PALETTE_SIZE; ++e) EXPECT_EQ(m.plane.palette(e), STANDARD_PALETTE[static_cast<size_t>(e)]);
    EXPECT_EQ(graphics.colours().palette_mode, GR_PALETTE_16_COLOURS);

    const BitmapFrame frame = *bitmap_frame(spec.number);
    for (int y = 0; y < PLANE_HEIGHT; ++y) {
      for (int x = 0; x < PLANE_WIDTH; ++x) {
        // The right and lower limits are exclusive. Frame 1, 41 x 21, covers x 300 to 340 and y
        // 150 to 170; the point (341, 170) must still be 5.
        const bool inside = x >= x0 && x < x0 + frame.width && y >= y0 && y < y0 + frame.height;
        // ASSERT stops at the first wrong pixel; a shifted picture would otherwise report
        // thousands of them.
        ASSERT_EQ(m.plane.point(x, y), inside ? frame.pixel(x - x0, y - y0) : 5) << x << "," << y;
      }
    }
  }
}

TEST(ShowFrame, SecondPoseChangesOnlyTheLowestThirteenRowsOfTheOpeningPicture) {
  HeadlessHost host;
  Machine& m = host.machine();
  Graphics graphics(m);
  // 10 is the background the table gives the 53-pixel-wide frames, so their edges merge with the
  // page.
  m.plane.filled_box(0, 0, 639, 399, 10, 10);
  show_frame(graphics, MENU_PICTURE_A, 440, 134);
  // This vector holds its own pixels, so the draws that follow cannot alter the state they are
  // compared with.
  const std::vector<uint8_t> first = m.plane.pixels();
  // The 13-row strip at y 184 covers rows 184 to 196, ending where a 63-row picture drawn at 134
  // ends.
  show_frame(graphics, MENU_PICTURE_B, 440, 184);
  const std::vector<uint8_t>& second = m.plane.pixels();

  int changed = 0;
  for (int y = 0; y < PLANE_HEIGHT; ++y) {
    for (int x = 0; x < PLANE_WIDTH; ++x) {
      // Pixels lie row after row: (440, 184) is at 184 * 640 + 440 = 118200.
      const size_t i = static_cast<size_t>(y) * PLANE_WIDTH + static_cast<size_t>(x);
      if (first[i] == second[i]) continue;
      ++changed;
      EXPECT_TRUE(x >= 440 && x < 493 && y >= 184 && y < 197) << x << "," << y;
    }
  }
  // Without this count the test would also pass if the second draw did nothing.
  EXPECT_GT(changed, 20) << "the second pose moves something";
  // The strip joins the picture above it without a seam.
  for (int x = 440; x < 493; ++x) EXPECT_EQ(second[184 * PLANE_WIDTH + x], first[184 * PLANE_WIDTH + x]) << x;

  // And the first pose puts everything back.
  show_frame(graphics, MENU_PICTURE_A, 440, 134);
  // Comparing the whole plane shows that redrawing the first pose overwrites every pixel the strip
  // changed.
  EXPECT_EQ(m.plane.pixels(), first);
}

TEST(ShowFrame, DozingPictureLeavesRoomForTheLettersOfSleep) {
  // The blinking z, z and Z stand in the text cells at column 58 row 10, column 60 row 9 and
  // column 62 row 8, over the picture drawn at (418, 133): the page must show round them.
  const BitmapFrame doze = *bitmap_frame(DOZE_PICTURE);
  for (auto [column, row] : {std::pair{58, 10}, std::pair{60, 9}, std::pair{62, 8}}) {
    // Columns and rows count from 1, in cells of 8 x 16 pixels: column 58, row 10 is x 456 to 463,
    // y 144 to 159. Lines above the picture's top at 133 are skipped, so row 9 starts at 133 and
    // row 8, ending at 127, checks nothing.
    for (int y = std::max((row - 1) * 16, 133); y < row * 16; ++y) {
      for (int x = (column - 1) * 8; x < column * 8; ++x) {
        EXPECT_EQ(doze.pixel(x - 418, y - 133), 10) << "column " << column << " row " << row;
      }
    }
  }
}

// All pictures at four times their size on one sheet, each on its own background.
TEST(ShowFrame, SheetOfAllPictures) {
  constexpr int scale = 4, gap = 16;
  const std::vector<std::vector<int>> rows = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12},
                                              {13, 14, 15, 16}, {17, 18, 19}};
  // This first pass only measures. Height starts with one gap and width with one per row, which
  // gives a margin on all sides; the sheet comes to 1168 x 1108 pixels.
  int width = 0, height = gap;
  for (const auto& row : rows) {
    int w = gap, h = 0;
    for (int n : row) {
      w += bitmap_frame(n)->width * scale + gap;
      h = std::max(h, bitmap_frame(n)->height * scale);
    }
    width = std::max(width, w);
    height += h + gap;
  }
  // The grey fill stays visible in the gaps and to the right of the shorter rows.
  std::vector<FrameColour> sheet(static_cast<size_t>(width) * height, 0x303030);
  int top = gap;
  for (const auto& row : rows) {
    int left = gap, row_height = 0;
    for (int n : row) {
      const BitmapFrame f = *bitmap_frame(n);
      for (int y = 0; y < f.height * scale; ++y) {
        for (int x = 0; x < f.width * scale; ++x) {
          // Dividing by scale repeats each source pixel in a 4 x 4 block. The positions advance by
          // the same steps as in the measuring pass, which keeps the index inside the sheet.
          sheet[static_cast<size_t>(top + y) * width + static_cast<size_t>(left + x)] =
              palette_frame_colour(f.palette[f.pixel(x / scale, y / scale)]);
        }
      }
      left += f.width * scale + gap;
      row_height = std::max(row_height, f.height * scale);
    }
    top += row_height + gap;
  }
  const std::filesystem::path dir = test::build_dir() / "screenshots";
  // The directory has to exist before the file is written; one that is already there is no error.
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(write_png(dir / "pictures.png", sheet, width, height));
}

}  // namespace
}  // namespace soran
