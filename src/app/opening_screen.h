// The opening screen on which the main menu sits: the titles on the left-hand page of the book
// picture, today's date on the right-hand page, and above the menu a small picture that moves
// once a second and dozes off when nobody touches the keyboard.
#pragma once

#include <array>
#include <string_view>

#include "console/console.h"
#include "program/opening_titles.h"
#include "program/page_background.h"
#include "program/program.h"

namespace soran {

// The names of the days of the week for day 0 (Sunday) to 6 (Saturday), as UTF-8; the screen
// takes their Shift-JIS form (sj).
constexpr std::array<std::string_view, 7> WEEKDAY_NAMES = {"日", "月", "火", "水", "木", "金", "土"};

// Where the pictures of the opening screen stand on the graphics plane.
constexpr int MENU_PICTURE_X = 440;
constexpr int MENU_PICTURE_A_Y = 134;
constexpr int MENU_PICTURE_B_Y = 184;  // the strip that replaces the lower part of picture A
constexpr int DOZE_PICTURE_X = 418;
constexpr int DOZE_PICTURE_Y = 133;
// The rectangle that the doze picture covers; the page colour (MENU_PAGE_FILL) removes it again.
constexpr int DOZE_AREA_RIGHT = 500;
constexpr int DOZE_AREA_BOTTOM = 214;

// Passes of the selection without a key before the picture dozes off: a pass lasts two seconds,
// so the doze comes after about 20 seconds.
constexpr int DOZE_AFTER_PASSES = 10;

// Today's date at column 54, row 14 in white: month, day and day of the week.
void show_date(Console& console);

// Four lines about this program over the presenter line (column 15, rows 14 to 17), in white.
// They stay until the screen is rebuilt.
void show_credits(Console& console);

// The main menu's selection: highlights item `selected` (row first_row + (selected - 1) * step,
// columns first_column to last_column) while the picture above the menu moves, until CR is
// pressed. The arrows move the highlight, wrapping at both ends; "Q" or "q" shows the credits;
// every other key is read and dropped. A `selected` outside 1..count starts at item 1. Returns
// the key that ended the selection (always CR), with `selected` set to the chosen item.
int select_with_animation(Program& program, int& selected, int count, int first_column, int last_column,
                          int first_row, int step, ColorValue normal, ColorValue highlight);

// The doze scene: the sleeping picture with blinking letters of sleep beside it, until CR or an
// arrow key arrives (every other key is dropped); then the letters and the picture are removed
// and the key is returned.
int doze(Program& program);

}  // namespace soran
