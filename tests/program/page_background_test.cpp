#include <gtest/gtest.h>
#include <filesystem>
#include <vector>

#include "host/headless/headless_host.h"
#include "program/page_background.h"
#include "support/test_support.h"

namespace soran {
namespace {

class PageBackground : public ::testing::Test {
 protected:
  HeadlessHost host;
  Machine& machine = host.machine();
  Graphics graphics{machine};
  Settings settings;

  uint8_t at(int x, int y) const { return machine.plane.point(x, y); }
};

TEST_F(PageBackground, PaperColourIsGreenRedBlueOfTheSettings) {
  struct Case {
    int red, green, blue;
    PaletteColor colour;
  };
  const std::vector<Case> cases = {
      {15, 14, 12, 0xEFC},  // the initial settings
      {0, 0, 0, 0x000},
      {1, 2, 3, 0x213},
      {15, 15, 15, 0xFFF},
      {16, 0, 0, 0x0F0},    // a part beyond 15 is held at 15 and does not spill into green
      {-1, 99, 7, 0xF07},
  };
  for (const Case& c : cases) {
    settings.bg_red = c.red;
    settings.bg_green = c.green;
    settings.bg_blue = c.blue;
    EXPECT_EQ(paper_colour(settings), c.colour) << c.red << " " << c.green << " " << c.blue;
  }
}

TEST_F(PageBackground, StandardPaletteHoldsThePaperColourInEntrySeven) {
  settings.bg_red = 3;
  settings.bg_green = 4;
  settings.bg_blue = 5;
  blank_palette(graphics);
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) EXPECT_EQ(machine.plane.palette(entry), 0);

  set_standard_palette(graphics, settings);
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
    const PaletteColor expected = entry == 7 ? 0x435 : STANDARD_PALETTE[static_cast<size_t>(entry)];
    EXPECT_EQ(machine.plane.palette(entry), expected) << "entry " << entry;
  }
}

// Points inside either page, on the lines of the picture, and around it.
const std::vector<std::pair<int, int>> INSIDE_PAGES = {
    {160, 200}, {460, 200}, {41, 16}, {289, 16}, {300, 19}, {322, 369}, {324, 24}, {604, 16},
    {604, 369}, {41, 369}};
const std::vector<std::pair<int, int>> ON_LINES = {
    {40, 15}, {605, 15}, {605, 370}, {40, 370}, {323, 23}, {323, 200}, {323, 378}, {38, 17},
    {32, 378}, {298, 372}, {306, 374}, {348, 372}, {597, 378}};
const std::vector<std::pair<int, int>> OUTSIDE = {
    {0, 0}, {39, 200}, {37, 200}, {606, 200}, {300, 16}, {323, 20}, {350, 15}, {300, 373},
    {330, 377}, {610, 380}, {20, 383}};

TEST_F(PageBackground, BookFillsBothPagesAndNothingOutside) {
  machine.plane.filled_box(0, 0, 639, 399, 3, 3);  // what was there before
  EXPECT_EQ(draw_book_background(graphics, 7), BOOK_STYLE);

  for (auto [x, y] : INSIDE_PAGES) EXPECT_EQ(at(x, y), 7) << x << "," << y;
  for (auto [x, y] : ON_LINES) EXPECT_EQ(at(x, y), 15) << x << "," << y;
  for (auto [x, y] : OUTSIDE) EXPECT_EQ(at(x, y), 0) << x << "," << y;

  // The paper lies wholly within the book's outline and the bottom text row is untouched.
  size_t paper = 0;
  for (int y = 0; y < PLANE_HEIGHT; ++y) {
    for (int x = 0; x < PLANE_WIDTH; ++x) {
      const uint8_t p = at(x, y);
      if (y >= 384) {
        EXPECT_EQ(p, 3) << x << "," << y;
      } else if (p == 7) {
        ++paper;
        EXPECT_TRUE(x > 40 && x < 605 && y > 15 && y < 378 && x != 323) << x << "," << y;
      } else {
        EXPECT_TRUE(p == 0 || p == 15) << x << "," << y;
      }
    }
  }
  // Two pages of about 282 x 354 pixels, less the dips towards the spine.
  EXPECT_GT(paper, 2u * 282 * 350);
  EXPECT_LT(paper, 2u * 282 * 355);
}

TEST_F(PageBackground, BookWithFillEntryTenShowsDarkRedPages) {
  EXPECT_EQ(draw_book_background(graphics, 10), BOOK_STYLE);
  set_standard_palette(graphics, settings);
  for (auto [x, y] : INSIDE_PAGES) EXPECT_EQ(at(x, y), 10) << x << "," << y;
  for (auto [x, y] : ON_LINES) EXPECT_EQ(at(x, y), 15) << x << "," << y;
  EXPECT_EQ(machine.plane.palette(10), 0x0A0);
  EXPECT_EQ(machine.plane.palette(7), 0xEFC);
}

TEST_F(PageBackground, ManuscriptSheetIsPaperWithLinesInEntryFifteen) {
  machine.plane.filled_box(0, 0, 639, 399, 3, 3);
  EXPECT_EQ(draw_manuscript_background(graphics), MANUSCRIPT_STYLE);
  EXPECT_EQ(at(40, 15), 15);
  EXPECT_EQ(at(605, 370), 15);
  EXPECT_EQ(at(39, 200), 0);
  EXPECT_EQ(at(606, 370), 0);
  EXPECT_EQ(at(50, 20), 7);
  EXPECT_EQ(at(320, 200), 7) << "the middle between the halves is plain paper";
  EXPECT_EQ(at(600, 360), 7);
  EXPECT_EQ(at(10, 390), 3) << "the bottom text row is untouched";
}

TEST_F(PageBackground, EitherPictureReplacesTheOtherWhole) {
  HeadlessHost fresh_host;
  Graphics fresh(fresh_host.machine());
  draw_manuscript_background(fresh);
  draw_book_background(graphics, 7);
  draw_manuscript_background(graphics);
  EXPECT_EQ(machine.plane.pixels(), fresh_host.machine().plane.pixels());

  fresh_host.machine().plane.clear();
  draw_book_background(fresh, 10);
  draw_book_background(graphics, 10);
  EXPECT_EQ(machine.plane.pixels(), fresh_host.machine().plane.pixels());
}

// The page grid puts the characters of its columns at these byte offsets of a row (left page,
// then right page); byte k shows in text column k + 1, grid row r in text row r + 3. A character
// takes the column of its slot and the next.
const std::vector<int> LEFT_SLOTS = {8, 11, 14, 17, 20, 23, 26, 29, 32, 35};
const std::vector<int> RIGHT_SLOTS = {44, 47, 50, 53, 56, 59, 62, 65, 68, 71};

TEST_F(PageBackground, ManuscriptStripsLieUnderTheTextColumnsOfThePage) {
  draw_manuscript_background(graphics);
  for (size_t k = 0; k < 20; ++k) {
    const bool left = k < 10;
    const int slot = left ? LEFT_SLOTS[k] : RIGHT_SLOTS[k - 10];
    const int first_pixel = slot * 8;  // text column slot + 1
    // Left strips start on the first pixel of their column, right ones one pixel before it.
    const int strip = left ? first_pixel : first_pixel - 1;
    SCOPED_TRACE(testing::Message() << "strip " << k << " at x " << strip);
    EXPECT_EQ(at(strip - 1, 200), 7);
    EXPECT_EQ(at(strip + 17, 200), 7);
    for (int y = 31; y <= 351; ++y) {
      EXPECT_EQ(at(strip, y), 15);
      EXPECT_EQ(at(strip + 16, y), 15);
    }
    EXPECT_EQ(at(strip + 8, 30), 7);
    EXPECT_EQ(at(strip + 8, 352), 7);
    // Rows 3 to 22 of the grid each sit in one square: the square's top line lies one pixel
    // above the cell, the bottom line on the cell's last pixel row; the inside is paper.
    for (int row = 3; row <= 22; ++row) {
      const int top = (row - 1) * 16;
      for (int x = strip + 1; x <= strip + 15; ++x) {
        EXPECT_EQ(at(x, top - 1), 15);
        EXPECT_EQ(at(x, top + 15), 15);
        for (int y = top; y < top + 15; ++y) ASSERT_EQ(at(x, y), 7) << x << "," << y;
      }
      // The character's 16 pixels lie within the strip's lines.
      EXPECT_GE(first_pixel, strip);
      EXPECT_LE(first_pixel + 15, strip + 16);
    }
  }
  // Row 23, the hanging row, lies below the squares.
  for (int x = 41; x < 605; ++x) EXPECT_NE(at(x, 22 * 16 + 4), 15) << x;
}

// What a person sees: both pictures with the page palette of the initial settings.
TEST_F(PageBackground, ScreenshotsShowThePaperColourOfTheSettings) {
  const std::filesystem::path shots = test::build_dir() / "screenshots";
  std::filesystem::create_directories(shots);
  machine.cursor.shown = false;  // as the program keeps it

  blank_palette(graphics);
  draw_book_background(graphics, 7);
  set_standard_palette(graphics, settings);
  ASSERT_TRUE(host.save_png(shots / "book_background.png"));
  EXPECT_EQ(host.pixel(160, 200), 0xFFEECCu) << "the paper: red 15, green 14, blue 12";
  EXPECT_EQ(host.pixel(323, 200), 0xAAAAAAu);
  EXPECT_EQ(host.pixel(10, 10), 0x000000u);

  blank_palette(graphics);
  draw_manuscript_background(graphics);
  set_standard_palette(graphics, settings);
  ASSERT_TRUE(host.save_png(shots / "manuscript_background.png"));
  EXPECT_EQ(host.pixel(50, 20), 0xFFEECCu);
  EXPECT_EQ(host.pixel(64, 200), 0xAAAAAAu);
}

}  // namespace
}  // namespace soran

namespace soran {
namespace {

class PageTextColours : public ::testing::Test {
 protected:
  HeadlessHost host;
  Console console{host.machine()};
};

TEST_F(PageTextColours, OnlyTheEightTextColoursAreTaken) {
  for (int colour = 0; colour <= 7; ++colour) {
    set_text_colour(console, colour);
    EXPECT_EQ(console.get_color(), colour);
    set_reverse_colour(console, colour);
    EXPECT_EQ(console.get_color(), 0x20 + colour);
  }
  for (int colour : {-1, 8, 9, 0x26}) {
    console.set_color(0x16);
    set_text_colour(console, colour);
    set_reverse_colour(console, colour);
    EXPECT_EQ(console.get_color(), 0x16) << colour;
  }
}

TEST_F(PageTextColours, AreasChangeTheAttributesOfTheirCellsOnly) {
  console.set_color(7);
  for (int row = 1; row <= 8; ++row) console.print_at(1, row, "%s", "0123456789ABCDEF");
  colour_area(console, 3, 2, 6, 4, 2);
  reverse_area(console, 10, 6, 12, 7, 6);

  const uint8_t plain = color_to_attr(7) & 0xFF;
  const uint8_t red = color_to_attr(2) & 0xFF;
  const uint8_t reverse_yellow = color_to_attr(0x26) & 0xFF;
  for (int row = 1; row <= 8; ++row) {
    for (int column = 1; column <= 16; ++column) {
      uint8_t expected = plain;
      if (column >= 3 && column <= 6 && row >= 2 && row <= 4) expected = red;
      if (column >= 10 && column <= 12 && row >= 6 && row <= 7) expected = reverse_yellow;
      EXPECT_EQ(host.attr(column, row), expected) << column << "," << row;
    }
    EXPECT_EQ(host.row_text(row).substr(0, 16), "0123456789ABCDEF");
  }
  EXPECT_EQ(console.get_color(), 0x26);

  reverse_area(console, 5, 1, 4, 1, 1);  // an empty rectangle changes nothing at all
  EXPECT_EQ(host.attr(4, 1), plain);
  EXPECT_EQ(console.get_color(), 0x26);
}

}  // namespace
}  // namespace soran
