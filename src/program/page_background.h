// The pictures behind the page and the page palette: an open book or a sheet of manuscript paper
// drawn on the graphics plane, lines in entry 15 and the paper in entry 7, which holds the paper
// colour of the settings, so that a new paper colour is one palette change and never a redraw.
#pragma once

#include "console/console.h"
#include "graphics/graphics.h"
#include "graphics/palette_color.h"
#include "records/settings.h"

namespace soran {

constexpr int PAPER_ENTRY = 7;   // palette entry of the paper
constexpr int LINES_ENTRY = 15;  // palette entry of every line of the pictures
// Paper and lines while a pop-up covers the page: a dark blue.
constexpr PaletteColor MENU_DIM_COLOUR = 0x009;

// The palette entry the main screen paints the book's pages in.
constexpr int MENU_PAGE_FILL = 10;

constexpr int BOOK_STYLE = 0;
constexpr int MANUSCRIPT_STYLE = 1;

// The paper colour of the settings, bg_green x 256 + bg_red x 16 + bg_blue. The file does not
// hold the parts to their range 0..15, so each is held there here: a stray red must not turn
// the paper green.
PaletteColor paper_colour(const Settings& settings);

// The standard palette with the paper colour in entry 7, loaded into entries 0..15 in order.
void set_standard_palette(Graphics& graphics, const Settings& settings);

// Every entry black, so that a picture drawn next shows only when it is complete.
void blank_palette(Graphics& graphics);

// The open book with both pages filled in entry `fill`. Gives BOOK_STYLE.
int draw_book_background(Graphics& graphics, int fill);

// The manuscript paper: 20 strips of 20 squares, in two halves of ten, lying under the text
// columns of the page. Gives MANUSCRIPT_STYLE.
int draw_manuscript_background(Graphics& graphics);

// The text colour of the page, 0..7, as the current colour, plain or reversed; any other
// number changes nothing.
void set_text_colour(Console& console, int colour);
void set_reverse_colour(Console& console, int colour);

// The cells of a rectangle (columns x1..x2, rows y1..y2, 1-based) in a text colour, plain or
// reversed; their characters stay.
void colour_area(Console& console, int x1, int y1, int x2, int y2, int colour);
void reverse_area(Console& console, int x1, int y1, int x2, int y2, int colour);

}  // namespace soran
