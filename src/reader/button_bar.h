// The bottom row of the reader: four buttons worked by the keyboard or a click (quit, function
// menu, previous page, next page), the mark that tells that the mouse works the reader, and the
// question asked before the reader is left.
#pragma once

#include "program/program.h"

namespace soran {

// The buttons in the order of `selected_button`.
constexpr int BUTTON_QUIT = 0;
constexpr int BUTTON_MENU = 1;
constexpr int BUTTON_PREV = 2;
constexpr int BUTTON_NEXT = 3;
constexpr int BUTTON_COUNT = 4;

constexpr int BUTTON_ROW = 25;

// Draws the mouse mark (when a mouse is present) and the four buttons, `selected` in reverse
// yellow and the others in reverse white. Returns `selected`; the caller keeps it as
// `selected_button`.
int draw_button_bar(Program& program, int selected);

// The button whose cells hold the screen cell at `column`, `row`; -1 for any other cell.
int button_at(int column, int row);

// Asks whether to leave the reader, over the button area. The arrows switch between yes and no;
// CR answers, and so does a click on an answer; yes is the choice it starts on. Clears the question again. Returns 0 for
// yes, 1 for no.
int confirm_quit(Program& program);

}  // namespace soran
