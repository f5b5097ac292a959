// The panel over the right-hand page of the main screen, in which the file chooser, the
// conversion, the list of books already read and the settings screen show their lines and
// messages: a dark box on the graphics plane with a yellow edge, and the text cells over it.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "program/program.h"

namespace soran {

// The panel's text cells: columns 46 to 73 of rows 4 to 22; messages begin at column 47.
constexpr int PANEL_LEFT = 46;
constexpr int PANEL_TOP = 4;
constexpr int PANEL_RIGHT = 73;
constexpr int PANEL_BOTTOM = 22;
constexpr int PANEL_TEXT_COLUMN = 47;

// The panel's box on the graphics plane, its edge and its inside.
constexpr int PANEL_BOX_LEFT = 355, PANEL_BOX_TOP = 40, PANEL_BOX_RIGHT = 580, PANEL_BOX_BOTTOM = 355;
constexpr int PANEL_BOX_EDGE = 6, PANEL_BOX_INSIDE = 0;

// The line under every message that waits for a key.
constexpr std::string_view PRESS_ANY_KEY = "何かキーを押してください";

// The dark box of the panel on the graphics plane; the text cells stay as they are.
void draw_panel_box(Program& program);

// The panel's text cells cleared in white (the current colour is left white).
void clear_panel(Console& console);

// Message lines (row, UTF-8 text) at column 47 in the current colour, then one key.
using PanelLines = std::initializer_list<std::pair<int, std::string_view>>;
void report_in_panel(Console& console, PanelLines lines);

}  // namespace soran
