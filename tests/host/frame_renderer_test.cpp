/*
 * Drives a headless machine's text cells, graphics plane, palette, cursor and annotation layer,
 * composes them with a frame renderer and compares the resulting pixels with glyph masks or known
 * colours. The fixture's one renderer keeps its last frame, so a later render in the same test
 * updates that frame, and the reported changes depend on the order of the writes and renders
 * before it. Times are passed in as milliseconds, which makes the blink phase exact. The last test
 * goes through the host instead and reads the saved picture back with libpng.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <cstring>
#include <vector>

#include "host/font/font.h"
#include "host/headless/headless_host.h"
#include "host/render/frame_renderer.h"
#include "host/render/png_writer.h"
#include "support/test_support.h"
#include "text/sjis.h"

namespace soran {
namespace {

constexpr FrameColour WHITE = 0xFFFFFF;
constexpr FrameColour BLACK = 0x000000;

// Builds the text memory word for the left half of a full-width character: the first JIS byte less
// 0x20 goes low, the second goes high. For 0x88 0xEA the JIS bytes are 0x30 and 0x6C, giving
// 0x6C10. The second byte stays below 0x80, so bit 15 is free and callers set it to name the right
// half, here 0xEC10.
uint16_t left_word(uint8_t lead, uint8_t trail) {
  JisCode jis = sjis_to_jis(lead, trail);
  return static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * jis.j2);
}

class FrameRendererTest : public ::testing::Test {
 protected:
  FrameRendererTest() : machine(host.machine()) {
    // A light grey picture behind the text, so that unlit and lit pixels differ for every colour.
    machine.cursor.shown = false;
    // Each 4-bit level is multiplied by 17, so 0xC becomes 0xCC and entry 9 shows as GREY. The two
    // must change together.
    machine.plane.set_palette(9, 0x0CCC);
    for (int y = 0; y < PLANE_HEIGHT; ++y) {
      for (int x = 0; x < PLANE_WIDTH; ++x) machine.plane.pset(x, y, 9);
    }
  }

  // The frame pixels of the cell (column, row), 0-based, as 16 rows of 8.
  std::vector<FrameColour> cell_pixels(int column, int row, int64_t ms = 0) {
    renderer.render(machine, ms);
    std::vector<FrameColour> out;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) out.push_back(renderer.pixel(column * 8 + x, row * 16 + y));
    }
    return out;
  }

  // What the cell should show: `lit` where the mask is set, `unlit` elsewhere.
  static std::vector<FrameColour> expected(const uint8_t* mask, FrameColour lit, FrameColour unlit) {
    std::vector<FrameColour> out;
    for (int y = 0; y < 16; ++y) {
      // Bit 7 of a mask byte is the leftmost pixel.
      for (int x = 0; x < 8; ++x) out.push_back((mask[y] >> (7 - x)) & 1 ? lit : unlit);
    }
    return out;
  }

  // Members are initialised in the order they are declared, so `host` has to stay above the
  // reference taken from it.
  HeadlessHost host;
  Machine& machine;
  FrameRenderer renderer;
  static constexpr FrameColour GREY = 0xCCCCCC;
};

TEST_F(FrameRendererTest, GraphicsShowThroughThePaletteScaledBySeventeen) {
  struct Case {
    uint16_t grb;
    FrameColour frame;
  };
  // The palette word holds green, red and blue from the high nibble down, while the frame colour
  // is red, green, blue. 0x0123 is green 1, red 2, blue 3, which gives 0x221133.
  const Case cases[] = {{0x0000, 0x000000}, {0x0FFF, 0xFFFFFF}, {0x0F00, 0x00FF00},
                        {0x00F0, 0xFF0000}, {0x000F, 0x0000FF}, {0x0123, 0x221133}};
  machine.text.set_attr(0, 0, 0xE0);  // no text over the pixel
  for (const Case& c : cases) {
    machine.plane.set_palette(3, c.grb);
    machine.plane.pset(2, 3, 3);
    renderer.render(machine, 0);
    EXPECT_EQ(renderer.pixel(2, 3), c.frame) << std::hex << c.grb;
  }
}

TEST_F(FrameRendererTest, EachAttributeOfACell) {
  const uint8_t* a = cell_glyph('A');
  // Masks derived from the plain glyph: the underline fills the bottom line, the vertical line
  // takes the leftmost column, and reverse lights what the glyph leaves unlit.
  uint8_t underline[16], vline[16], both[16], nothing[16] = {}, all[16];
  for (int y = 0; y < 16; ++y) {
    underline[y] = y == 15 ? 0xFF : a[y];
    vline[y] = a[y] | 0x80;
    both[y] = static_cast<uint8_t>(~a[y]);
    all[y] = 0xFF;
  }
  struct Case {
    const char* what;
    uint8_t attr;
    int64_t ms;
    const uint8_t* mask;
    FrameColour lit;
  };
  // In the attribute, bit 0 makes the cell visible, bit 1 blinks, bit 2 reverses, bit 3 underlines
  // and bit 4 draws the vertical line; bits 5, 6 and 7 are blue, red and green. 0xC5 is therefore
  // green plus red, reversed and visible: yellow around a glyph cut out to the picture. A blink
  // phase lasts 500 ms, so 100 and 1100 are shown and 600 is hidden. Hiding happens before
  // reversing, which is why the hidden half of a reversed cell is solid.
  const Case cases[] = {
      {"white", 0xE1, 0, a, WHITE},
      {"black over a light picture", 0x01, 0, a, BLACK},
      {"red", 0x41, 0, a, 0xFF0000},
      {"green", 0x81, 0, a, 0x00FF00},
      {"blue", 0x21, 0, a, 0x0000FF},
      {"yellow", 0xC1, 0, a, 0xFFFF00},
      {"cyan", 0xA1, 0, a, 0x00FFFF},
      {"magenta", 0x61, 0, a, 0xFF00FF},
      {"not visible", 0xE0, 0, nothing, WHITE},
      {"reverse over graphics", 0xC5, 0, both, 0xFFFF00},
      {"underline", 0xE9, 0, underline, WHITE},
      {"vertical line", 0xF1, 0, vline, WHITE},
      {"blink, shown half", 0xE3, 100, a, WHITE},
      {"blink, hidden half", 0xE3, 600, nothing, WHITE},
      {"blink, shown again", 0xE3, 1100, a, WHITE},
      {"reverse blink, hidden half", 0xE7, 600, all, WHITE},
  };
  for (const Case& c : cases) {
    machine.text.set_cell(5, 2, TextCell{'A', c.attr});
    EXPECT_EQ(cell_pixels(5, 2, c.ms), expected(c.mask, c.lit, GREY)) << c.what;
  }
}

TEST_F(FrameRendererTest, FullWidthCharacterSpansTwoCells) {
  // 一 is one stroke across the whole character: it must run on from one cell into the next.
  uint16_t word = left_word(0x88, 0xEA);
  machine.text.set_cell(10, 4, TextCell{word, 0xE1});
  machine.text.set_cell(11, 4, TextCell{static_cast<uint16_t>(word | 0x8000), 0xE1});
  renderer.render(machine, 0);
  int stroke_y = -1;
  for (int y = 0; y < 16 && stroke_y < 0; ++y) {
    // Looks down the last pixel column of the left cell, x = 87, for the first lit line. Starting
    // at the seam means the stroke found there really reaches the cell's edge.
    if (renderer.pixel(10 * 8 + 7, 4 * 16 + y) == WHITE) stroke_y = 4 * 16 + y;
  }
  // Stops here if no stroke was found, since the checks below would use a negative line.
  ASSERT_GE(stroke_y, 0);
  // Runs from x = 82 to 93, across the seam at 88, leaving two pixels at either end for the
  // glyph's own margin.
  for (int x = 10 * 8 + 2; x < 12 * 8 - 2; ++x) EXPECT_EQ(renderer.pixel(x, stroke_y), WHITE) << x;
  EXPECT_EQ(renderer.pixel(10 * 8, stroke_y - 3), GREY);
}

TEST_F(FrameRendererTest, EachVerticalFormShowsItsOwnGlyph) {
  // The vertical form of a mark never looks like the horizontal mark it stands for.
  const uint8_t horizontal[][2] = {{0x81, 0x75}, {0x81, 0x76}, {0x81, 0x69}, {0x81, 0x6A}, {0x81, 0x71},
                                   {0x81, 0x72}, {0x81, 0x77}, {0x81, 0x78}, {0x81, 0x79}, {0x81, 0x7A},
                                   {0x81, 0x6F}, {0x81, 0x70}, {0x81, 0x6D}, {0x81, 0x6E}, {0x81, 0x73},
                                   {0x81, 0x74}, {0x81, 0x41}, {0x81, 0x42}, {0x81, 0x43}, {0x81, 0x44},
                                   {0x81, 0x63}};
  std::vector<std::vector<FrameColour>> seen;
  for (int i = 0; i < 21; ++i) {
    uint16_t v = left_word(0xEB, static_cast<uint8_t>(0xD2 + i));
    uint16_t h = left_word(horizontal[i][0], horizontal[i][1]);
    machine.text.set_cell(0, 0, TextCell{v, 0xE1});
    machine.text.set_cell(1, 0, TextCell{static_cast<uint16_t>(v | 0x8000), 0xE1});
    machine.text.set_cell(2, 0, TextCell{h, 0xE1});
    machine.text.set_cell(3, 0, TextCell{static_cast<uint16_t>(h | 0x8000), 0xE1});
    std::vector<FrameColour> vertical = cell_pixels(0, 0), right = cell_pixels(1, 0);
    vertical.insert(vertical.end(), right.begin(), right.end());
    std::vector<FrameColour> across = cell_pixels(2, 0), across_right = cell_pixels(3, 0);
    across.insert(across.end(), across_right.begin(), across_right.end());
    // Two cells of 8 by 16 pixels make 256; all grey would mean that nothing was drawn.
    EXPECT_NE(vertical, std::vector<FrameColour>(256, GREY)) << "EB " << std::hex << 0xD2 + i << " is blank";
    EXPECT_NE(vertical, across) << "EB " << std::hex << 0xD2 + i;
    // Comparing with the forms already seen covers every pair, so two codes that share a glyph by
    // mistake are caught.
    for (const auto& earlier : seen) EXPECT_NE(vertical, earlier) << "EB " << std::hex << 0xD2 + i;
    seen.push_back(vertical);
  }
}

TEST_F(FrameRendererTest, CursorIsABlinkingBlockOrUnderline) {
  machine.text.set_cell(3, 1, TextCell{' ', 0xE1});
  HardwareCursor& cursor = machine.cursor;
  cursor.column = 3;
  cursor.row = 1;
  cursor.shown = true;
  const uint8_t all[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const uint8_t bottom[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  const uint8_t none[16] = {};
  // The cursor inverts what lies under it: 0xFFFFFF less 0xCCCCCC.
  constexpr FrameColour INVERTED_GREY = 0x333333;
  // The flag chooses the shape: with false the cursor is a full block, and it still disappears in
  // the hidden phase at 700 ms. With true it is the two bottom lines.
  cursor.blink = false;
  EXPECT_EQ(cell_pixels(3, 1, 0), expected(all, INVERTED_GREY, GREY));
  EXPECT_EQ(cell_pixels(3, 1, 700), expected(none, INVERTED_GREY, GREY));
  cursor.blink = true;
  EXPECT_EQ(cell_pixels(3, 1, 1000), expected(bottom, INVERTED_GREY, GREY));
  cursor.shown = false;
  // Uses the same time as the check before, so the cursor is missing because it is switched off
  // and not because of its phase.
  EXPECT_EQ(cell_pixels(3, 1, 1000), expected(none, INVERTED_GREY, GREY));
}

TEST_F(FrameRendererTest, OnlyWhatChangedIsComposedAgain) {
  EXPECT_TRUE(renderer.render(machine, 0));
  EXPECT_EQ(renderer.changed_first_line(), 0);
  // The last line is exclusive: 400 is one past the bottom line.
  EXPECT_EQ(renderer.changed_last_line(), 400);
  EXPECT_FALSE(renderer.render(machine, 10));

  machine.text.set_cell(0, 7, TextCell{'x', 0xE1});
  EXPECT_TRUE(renderer.render(machine, 20));
  EXPECT_EQ(renderer.changed_first_line(), 7 * 16);
  EXPECT_EQ(renderer.changed_last_line(), 8 * 16);
  // A run is left, top, right, bottom, with the right and bottom exclusive. Column 0 of row 7
  // covers x 0 to 7 and y 112 to 127.
  EXPECT_EQ(renderer.changed_runs(), (std::vector<FrameRect>{{0, 112, 8, 128}}));

  // Neighbouring cells make one run; a cell written again as it was is not composed.
  machine.text.set_cell(10, 7, TextCell{'a', 0xE1});
  machine.text.set_cell(11, 7, TextCell{'b', 0xE1});
  machine.text.set_cell(0, 7, TextCell{'x', 0xE1});
  machine.text.set_cell(40, 9, TextCell{'c', 0xE1});
  EXPECT_TRUE(renderer.render(machine, 25));
  // Columns 10 and 11 merge into x 80 to 95. Column 0 was rewritten with the same cell and gives
  // no run, and column 40 of row 9 gets its own.
  EXPECT_EQ(renderer.changed_runs(), (std::vector<FrameRect>{{80, 112, 96, 128}, {320, 144, 328, 160}}));

  machine.plane.pset(100, 200, 2);  // row 13's band
  machine.plane.pset(100, 300, 9);  // the same colour as before: nothing to show
  EXPECT_TRUE(renderer.render(machine, 30));
  EXPECT_EQ(renderer.changed_first_line(), 12 * 16);
  EXPECT_EQ(renderer.changed_last_line(), 13 * 16);
  EXPECT_EQ(renderer.changed_runs(), (std::vector<FrameRect>{{0, 192, 640, 208}}));
  EXPECT_EQ(renderer.pixel(100, 200), palette_frame_colour(machine.plane.palette(2)));

  // A blinking cell changes its row only when the phase turns.
  machine.text.set_attr(0, 20, 0xE3);
  // Takes in the attribute change itself, so that the next two renders can differ only by the
  // blink phase, which turns at 500.
  renderer.render(machine, 40);
  EXPECT_FALSE(renderer.render(machine, 400));
  EXPECT_TRUE(renderer.render(machine, 500));
  EXPECT_EQ(renderer.changed_first_line(), 20 * 16);
  EXPECT_EQ(renderer.changed_last_line(), 21 * 16);

  // No pixel uses entry 0 here, yet a palette change still recomposes the whole frame, as one run
  // for each of the 25 rows.
  machine.plane.set_palette(0, 0x0111);
  EXPECT_TRUE(renderer.render(machine, 510));
  EXPECT_EQ(renderer.changed_last_line() - renderer.changed_first_line(), 400);
  EXPECT_EQ(renderer.changed_runs().size(), 25u);
  EXPECT_FALSE(renderer.render(machine, 520));
  EXPECT_TRUE(renderer.changed_runs().empty());
}

// However the frame was brought up to date, cell by cell or band by band, it is the frame a
// renderer composes from nothing: a page of text replaced, the cursor on a changed row, text
// over graphics that changed, reverse and underline cells turning plain.
TEST_F(FrameRendererTest, AFrameBroughtUpToDateIsTheFrameComposedAfresh) {
  // Updates the long-lived renderer, then has a new one compose the same machine at the same time,
  // and counts the pixels that differ. A stale cell left over from an earlier step shows up as a
  // difference.
  auto same_as_fresh = [&](int64_t ms, const char* step) {
    renderer.render(machine, ms);
    FrameRenderer fresh;
    fresh.render(machine, ms);
    int differing = 0;
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
      for (int x = 0; x < FRAME_WIDTH; ++x) differing += renderer.pixel(x, y) != fresh.pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << step;
  };
  // Fills rows 1 to 22 with full-width characters, two columns each and one column left free
  // between them. The trail byte stays within 0xA0 to 0xEF; row 1, column 4 of page 1 gives 0xA0 +
  // 12 = 0xAC. Raising `number` by one changes every character written.
  auto page = [&](int number, uint8_t attr) {
    for (int row = 1; row < 23; ++row) {
      for (int column = 4; column < 76; column += 3) {
        uint16_t code = left_word(0x82, static_cast<uint8_t>(0xA0 + (row * 7 + column + number) % 80));
        machine.text.set_cell(column, row, TextCell{code, attr});
        machine.text.set_cell(column + 1, row, TextCell{static_cast<uint16_t>(code | 0x8000), attr});
      }
    }
  };
  same_as_fresh(0, "the first frame");
  page(1, 0xE1);
  same_as_fresh(10, "a page");
  page(2, 0xE1 | attr_bits::REVERSE);
  machine.cursor.shown = true;
  machine.cursor.column = 7;
  machine.cursor.row = 5;
  same_as_fresh(20, "a page reversed, the cursor on it");
  page(3, 0x41 | attr_bits::UNDERLINE);
  machine.plane.filled_box(0, 100, 639, 140, 2, 2);
  same_as_fresh(30, "a page underlined in red over a band of graphics");
  page(4, 0xE1);
  machine.cursor.shown = false;
  same_as_fresh(600, "a plain page, the cursor gone");
  machine.plane.set_palette(2, 0x0F00);
  same_as_fresh(610, "the band of graphics in another colour");
  // The palette was changed one step earlier, so cells redrawn here must pick up the new colour
  // under the text.
  page(5, 0xE1);
  same_as_fresh(620, "a page over the graphics in their new colour");

  // Pages with their annotation layer: readings beside the columns (one across a row's edge),
  // emphasis marks, and a small kana drawn in its page form; then a page whose layer lies
  // elsewhere, one without marks, and one without a layer. The cursor sits on a row the layer
  // covers.
  auto layered_page = [&](int number, int column_shift) {
    page(number, 0xE1);
    AnnotationLayer& layer = machine.annotations;
    layer.clear();
    for (int column = 6 + column_shift; column < 76; column += 9) {
      layer.add_mark({LayerMarkKind::Reading, 0, 0x80, static_cast<uint8_t>(column), 3 * 16 + 4, 0x82A0, true});
      layer.add_mark({LayerMarkKind::Reading, 0, 0x80, static_cast<uint8_t>(column), 3 * 16 + 12, 0x82A2, false});
      layer.add_mark({LayerMarkKind::Emphasis, 1, 0x40, static_cast<uint8_t>(column), (8 + number) * 16, 0, false});
    }
    const uint16_t small_a = left_word(0x82, 0x9F);  // ぁ
    machine.text.set_cell(4, 10 + number, TextCell{small_a, 0xE1});
    machine.text.set_cell(5, 10 + number, TextCell{static_cast<uint16_t>(small_a | 0x8000), 0xE1});
    layer.add_cell({4, static_cast<uint8_t>(10 + number), small_a, 0});
  };
  machine.cursor.shown = true;
  machine.cursor.row = 12;
  layered_page(1, 0);
  same_as_fresh(1000, "a page with readings, marks and a small kana");
  layered_page(2, 3);
  same_as_fresh(1010, "the next page, its layer elsewhere");
  // No text is written in this step, so the renderer has to notice the change in the layer itself.
  machine.annotations.clear_marks();
  same_as_fresh(1020, "the marks taken away");
  machine.cursor.shown = false;
  layered_page(3, 1);
  same_as_fresh(1030, "a page with its layer again");
  page(4, 0xE1);
  machine.annotations.clear();
  same_as_fresh(1040, "a page without a layer");
}

TEST_F(FrameRendererTest, TwentyRowsAreSpacedTwentyLinesApart) {
  machine.text.set_rows(20);
  machine.text.set_cell(0, 19, TextCell{0x96, 0xE1});  // a full-height vertical line
  renderer.render(machine, 0);
  int lit_lines = 0;
  for (int y = 0; y < FRAME_HEIGHT; ++y) {
    for (int x = 0; x < 8; ++x) lit_lines += renderer.pixel(x, y) == WHITE;
  }
  // Counts lit pixels over the full height; 16 means the stroke is one pixel wide and appears
  // once.
  EXPECT_EQ(lit_lines, 16);
  int column = -1;
  for (int x = 0; x < 8; ++x) column = renderer.pixel(x, 19 * 20) == WHITE ? x : column;
  ASSERT_GE(column, 0);
  EXPECT_EQ(renderer.pixel(column, 19 * 20 + 15), WHITE);
  EXPECT_EQ(renderer.pixel(column, 19 * 20 + 16), GREY);
}

TEST_F(FrameRendererTest, PngHoldsTheFramePixels) {
  machine.text.set_cell(0, 0, TextCell{'W', 0x41});
  machine.plane.set_palette(1, 0x0F0A);
  machine.plane.pset(639, 399, 1);
  test::TempDir dir;
  ASSERT_TRUE(host.save_png(dir / "frame.png"));

  png_image image;
  // libpng requires the structure to be zeroed and its version set before reading begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "frame.png").c_str()));
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it. The buffer is then 640 * 400 * 3 bytes.
  image.format = PNG_FORMAT_RGB;
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 400u);
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 packs the rows without padding, which the index arithmetic below relies on.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  for (int y = 0; y < 400; y += 7) {
    for (int x = 0; x < 640; x += 3) {
      size_t i = (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3;
      FrameColour c = host.pixel(x, y);
      ASSERT_EQ((rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2], static_cast<int>(c)) << x << "," << y;
    }
  }
  size_t last = (399 * 640 + 639) * 3;
  // Checks the corner pixel against a fixed colour, not just against the host: 0x0F0A is green 15,
  // red 0, blue 10, hence 0x00FFAA.
  EXPECT_EQ((rgb[last] << 16) | (rgb[last + 1] << 8) | rgb[last + 2], 0x00FFAA);

  // A folder that does not exist is reported by the return value.
  EXPECT_FALSE(host.save_png(dir / "no such folder" / "frame.png"));
}

}  // namespace
}  // namespace soran
