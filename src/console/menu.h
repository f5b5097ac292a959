// Pull-down menus and the selection bar. A menu is a pop-up window listing the entries of a
// static table; the user moves a coloured bar with the arrow keys and confirms with RETURN. An
// entry either yields a code or opens a sub-menu a little below and to the right; a sub-menu's
// choice ends all menus at once.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace soran {

// One entry of a menu table. Entry 0 is the title (its code and sub-menu are not read); the
// items follow, counted from 1, up to an entry with a null label. Labels are Shift-JIS and
// carry their own spacing.
struct MenuEntry {
  int16_t code = 0;  // handed to the caller when chosen; 0 for no action and for sub-menu entries
  const char* label = nullptr;
  const MenuEntry* submenu = nullptr;
};

// A menu table, handed around by its first entry (the title).
using MenuTable = const MenuEntry*;

constexpr ColorValue MENU_BODY_COLOR = 0x27;    // white, reverse
constexpr ColorValue MENU_BORDER_COLOR = 0x22;  // red, reverse
constexpr ColorValue MENU_TITLE_COLOR = 0x24;   // green, reverse
constexpr ColorValue MENU_BAR_COLOR = 0x26;     // yellow, reverse

// Runs the menu with its window's top-left at (x, y). `code` comes in as the code to pre-select
// (the last item carrying it, else the first item) and goes out as the chosen code. Returns CR,
// or -1 when the table has no items or its window cannot be opened; `code` is then 0, so that
// a caller acting on it does nothing. The screen, the colour and the cursor mode are as before.
int run_menu(Console& console, MenuTable table, int& code, int x, int y);

// The selection bar over `count` rows: row i (1-based) is first_row + (i - 1) * step, the bar
// covers columns x1..x2. DOWN and LEFT move down, UP and RIGHT move up, both wrapping round, and
// so do ROLL UP and ROLL DOWN (the mouse wheel); CR ends it, and so does a click of the left
// button on a row of the bar, which chooses that row. `sel` comes in as the row to start on (the first when out of range) and goes
// out as the chosen one. Returns CR. The cursor is hidden.
int select_row(Console& console, int& sel, int count, int x1, int x2, int first_row, int step, ColorValue normal,
               ColorValue bar);

}  // namespace soran
