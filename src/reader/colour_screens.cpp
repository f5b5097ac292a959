#include "reader/colour_screens.h"

#include <algorithm>
#include <array>

#include "console/console.h"
#include "console/keys.h"
#include "graphics/graphics.h"
#include "program/page_background.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int ROW = PAGE_LINE_ROW;
constexpr int ROW_SPACES = 78;  // what either prompt line covers, cleared on leaving
constexpr int PROMPT_INDENT = 21;

// One component of the paper colour: the setting, the column of its value and its colour. Its
// letter stands just before the value, and a frame on the graphics plane goes round both.
struct Component {
  int Settings::*value;
  int column;
  ColorValue colour;
};
constexpr std::array<Component, 3> COMPONENTS = {{
    {&Settings::bg_red, 32, color::RED},
    {&Settings::bg_green, 36, color::GREEN},
    {&Settings::bg_blue, 40, color::BLUE},
}};
constexpr int COMPONENT_COUNT = static_cast<int>(COMPONENTS.size());

// The frame of component k: four cells wide, 32 pixels apart.
constexpr int MARKER_LEFT = 238, MARKER_WIDTH = 26, MARKER_PITCH = 32;
constexpr int MARKER_TOP = 384, MARKER_BOTTOM = 399;
constexpr int MARKER_COLOUR = 5;
constexpr int ERASED = 0;

constexpr int TEXT_VALUE_COLUMN = 31;
constexpr int SWATCH_COLUMN = 33;
constexpr int SWATCH_CELLS = 6;

void draw_marker(Graphics& graphics, int component, int colour) {
  const int left = MARKER_LEFT + MARKER_PITCH * component;
  graphics.gr_line(left, MARKER_TOP, left + MARKER_WIDTH, MARKER_BOTTOM, colour, GR_BOX);
}

void erase_markers(Graphics& graphics) {
  for (int k = 0; k < COMPONENT_COUNT; ++k) draw_marker(graphics, k, ERASED);
}

void write_prompt(Console& console, ColorValue colour, std::string_view utf8, int trailing) {
  console.set_color(colour);
  console.locate(1, ROW);
  console.put_spaces(PROMPT_INDENT);
  console.put_string(sj(utf8));
  console.put_spaces(trailing);
}

void clear_row(Console& console) {
  console.set_color(color::WHITE);
  console.locate(1, ROW);
  console.put_spaces(ROW_SPACES);
}

void show_components(Console& console, const Settings& settings) {
  for (const Component& c : COMPONENTS) {
    console.set_color(c.colour);
    console.print_at(c.column, ROW, "%2d", settings.*c.value);
  }
}

}  // namespace

void adjust_background_colour(Program& program) {
  Console& console = program.console;
  Graphics& graphics = program.graphics;
  Settings& settings = program.settings;
  // A value edited into the settings file by hand is shown as the paper shows it.
  for (const Component& c : COMPONENTS) settings.*c.value = std::clamp(settings.*c.value, 0, COMPONENT_MAX);

  write_prompt(console, color::YELLOW, "背景色   R   G   B          ←   →  ↑  ↓   CR:決定", 4);
  int selected = 0;
  for (;;) {
    // The paper is one palette entry: the picture changes at once without being drawn again.
    graphics.gr_color2(PAPER_ENTRY, paper_colour(settings));
    erase_markers(graphics);
    show_components(console, settings);
    draw_marker(graphics, selected, MARKER_COLOUR);

    int& value = settings.*COMPONENTS[static_cast<size_t>(selected)].value;
    const int key = wait_key(console);
    if (key == CR) break;
    switch (key) {
      case DOWN:
        value = std::max(value - 1, 0);
        break;
      case UP:
        value = std::min(value + 1, COMPONENT_MAX);
        break;
      case LEFT:
        selected = (selected + COMPONENT_COUNT - 1) % COMPONENT_COUNT;
        break;
      case RIGHT:
        selected = (selected + 1) % COMPONENT_COUNT;
        break;
      default:
        break;
    }
  }
  erase_markers(graphics);
  clear_row(console);
}

void adjust_text_colour(Program& program, OpenBook& book, int page) {
  Console& console = program.console;
  int& colour = program.settings.text_color;
  // A value edited into the settings file by hand is brought to one of the eight colours.
  colour = std::clamp(colour, 0, TEXT_COLOUR_MAX);

  write_prompt(console, color::WHITE, "文字色                 ↑   ↓   CR:決定", 17);
  for (;;) {
    console.set_color(color::YELLOW);
    console.print_at(TEXT_VALUE_COLUMN, ROW, "%d", colour);
    set_reverse_colour(console, colour);
    console.locate(SWATCH_COLUMN, ROW);
    console.put_spaces(SWATCH_CELLS);
    // The page in the colour chosen; it beeps at every step when the page-turn beep is on.
    show_page(program, book, page);

    const int key = wait_key(console);
    if (key == CR) break;
    if (key == DOWN) colour = std::max(colour - 1, 0);
    if (key == UP) colour = std::min(colour + 1, TEXT_COLOUR_MAX);
  }
  clear_row(console);
}

}  // namespace soran
