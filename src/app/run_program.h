// The program's frame: start-up of the screen, the graphics and the keyboard, the main menu
// from which every activity starts and to which it returns, and shutdown.
#pragma once

#include <string_view>

#include "program/program.h"

namespace soran {

// Exit codes of the program.
constexpr int EXIT_NORMAL = 0;
constexpr int EXIT_NO_MEMORY = 255;  // the graphics work area could not be had

// The main menu's items, as the selection numbers them.
constexpr int MENU_NEW_FILE = 1;
constexpr int MENU_READ_AGAIN = 2;
constexpr int MENU_SETTINGS = 3;
constexpr int MENU_END = 4;

// Runs the whole program on the machine of `program` and gives its exit code. When the window
// is closed the run ends as if the user had chosen to end it. With a `start_file` (a full DOS
// path, see start_file.h) the program opens that file first and comes to the main menu after it.
int run_program(Program& program, std::string_view start_file = {});

// The menu loop: rebuilds the opening screen on every pass, reloads the settings, lets the
// user choose and runs the chosen activity; returns when the user chooses to end.
void main_menu(Program& program);

// The screen of the main menu's pass without its menu: the book picture, the settings loaded
// afresh, the titles and the date.
void rebuild_opening_screen(Program& program);

// Darkens the right-hand page into the panel of a list and takes the date away.
void prepare_list_panel(Program& program);

}  // namespace soran
