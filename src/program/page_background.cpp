/*
 * Draws the two pictures that lie behind a page and loads the palette they are seen through. Each
 * picture starts by blacking out the plane above the bottom text row, then names palette entries
 * for its lines and paper, so the colours on screen depend on what the palette functions loaded.
 * The remaining functions work on the console's text cells and leave the graphics plane alone.
 */
#include "program/page_background.h"

#include <algorithm>
#include <array>

namespace soran {

namespace {

struct Segment {
  int x1, y1, x2, y2;
};

// The open book: its outline, whose top and bottom edges dip by 8 pixels towards the spine, the
// spine, and the stacked page edges below and to the left.
constexpr std::array<Segment, 10> BOOK_OUTLINE = {{
    {40, 15, 290, 15}, {290, 15, 323, 23}, {323, 23, 356, 15}, {356, 15, 605, 15},
    {605, 15, 605, 370}, {605, 370, 356, 370}, {356, 370, 323, 378}, {323, 378, 290, 370},
    {290, 370, 40, 370}, {40, 370, 40, 15},
}};
constexpr Segment BOOK_SPINE = {323, 23, 323, 378};
constexpr std::array<Segment, 4> BOOK_LEFT_EDGES = {{
    {38, 17, 38, 372}, {36, 19, 36, 374}, {34, 21, 34, 376}, {32, 23, 32, 378},
}};
// These lines start where the left edges end: (38, 372) closes the first of those and opens the
// first here. A change to one table needs the same change in the other.
constexpr std::array<Segment, 8> BOOK_BOTTOM_EDGES = {{
    {38, 372, 298, 372}, {36, 374, 306, 374}, {34, 376, 314, 376}, {32, 378, 323, 378},
    {348, 372, 603, 372}, {340, 374, 601, 374}, {332, 376, 599, 376}, {323, 378, 597, 378},
}};
// Starting points of the two fills, one on either side of the spine at x 323.
constexpr int LEFT_PAGE_X = 160, RIGHT_PAGE_X = 460, PAGE_Y = 200;

// The manuscript paper: strips of 16-pixel squares, three text cells apart.
constexpr int STRIP_COUNT = 20;
constexpr int STRIP_WIDTH = 16;
// A 16-pixel strip in a 24-pixel pitch leaves 8 pixels free beside it.
constexpr int STRIP_PITCH = 24;
constexpr int STRIP_TOP = 31, STRIP_BOTTOM = 351;
constexpr int SQUARE = 16;

bool is_text_colour(int colour) { return colour >= 0 && colour <= 7; }

// The jump between the halves leaves room for the spine: strip 9 begins at 64 + 216 = 280, strip
// 10 at 351.
int strip_left(int k) { return k < 10 ? 64 + STRIP_PITCH * k : 351 + STRIP_PITCH * (k - 10); }

// Everything above the bottom text row is cleared to black.
void clear_above_bottom_row(Graphics& graphics) {
  graphics.gr_line(0, 0, 639, 383, 0, GR_FILLED_BOX, GR_FILL_GIVEN, 0);
}

void draw(Graphics& graphics, const Segment& s) {
  graphics.gr_line(s.x1, s.y1, s.x2, s.y2, LINES_ENTRY, GR_LINE);
}

}  // namespace

PaletteColor paper_colour(const Settings& settings) {
  // Without the clamp a red of 16 would add 16 x 16 = 256, a whole step of green.
  auto part = [](int value) { return std::clamp(value, 0, 15); };
  return palette_color(part(settings.bg_green), part(settings.bg_red), part(settings.bg_blue));
}

void set_standard_palette(Graphics& graphics, const Settings& settings) {
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
    graphics.gr_color2(entry, entry == PAPER_ENTRY ? paper_colour(settings)
                                                   : STANDARD_PALETTE[static_cast<size_t>(entry)]);
  }
}

void blank_palette(Graphics& graphics) {
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) graphics.gr_color2(entry, 0x000);
}

int draw_book_background(Graphics& graphics, int fill) {
  clear_above_bottom_row(graphics);
  for (const Segment& s : BOOK_OUTLINE) draw(graphics, s);
  draw(graphics, BOOK_SPINE);
  for (const Segment& s : BOOK_LEFT_EDGES) draw(graphics, s);
  for (const Segment& s : BOOK_BOTTOM_EDGES) draw(graphics, s);
  // The fills stop at lines in LINES_ENTRY, so the outline and the spine must be complete before
  // them; a gap would let the paper colour run out of its page.
  graphics.gr_paint(LEFT_PAGE_X, PAGE_Y, fill, LINES_ENTRY);
  graphics.gr_paint(RIGHT_PAGE_X, PAGE_Y, fill, LINES_ENTRY);
  return BOOK_STYLE;
}

int draw_manuscript_background(Graphics& graphics) {
  clear_above_bottom_row(graphics);
  graphics.gr_line(40, 15, 605, 370, LINES_ENTRY, GR_FILLED_BOX, GR_FILL_GIVEN, PAPER_ENTRY);
  for (int k = 0; k < STRIP_COUNT; ++k) {
    const int x = strip_left(k);
    graphics.gr_line(x, STRIP_TOP, x + STRIP_WIDTH, STRIP_BOTTOM, LINES_ENTRY, GR_BOX);
    // Only the inner lines are drawn here, at y 47, 63 and so on to 335: 19 lines that cut the
    // 320-pixel box into 20 squares.
    for (int y = STRIP_TOP + SQUARE; y <= STRIP_BOTTOM - SQUARE; y += SQUARE) {
      graphics.gr_line(x, y, x + STRIP_WIDTH, y, LINES_ENTRY, GR_LINE);
    }
  }
  return MANUSCRIPT_STYLE;
}

void set_text_colour(Console& console, int colour) {
  if (is_text_colour(colour)) console.set_color(static_cast<ColorValue>(colour));
}

void set_reverse_colour(Console& console, int colour) {
  if (is_text_colour(colour)) console.set_color(static_cast<ColorValue>(color::REVERSE + colour));
}

// Takes `colour` as it comes, without the 0..7 test of set_text_colour, so the caller must keep it
// in range.
void colour_area(Console& console, int x1, int y1, int x2, int y2, int colour) {
  console.color_rect(x1, y1, x2, y2, static_cast<ColorValue>(colour));
}

void reverse_area(Console& console, int x1, int y1, int x2, int y2, int colour) {
  console.color_rect(x1, y1, x2, y2, static_cast<ColorValue>(color::REVERSE + colour));
}

}  // namespace soran
