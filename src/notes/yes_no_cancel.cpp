/*
 * Draws three buttons and lets the arrows move the choice among them. The texts are written once
 * by the show function; the choosing loop only recolours their cells, so the buttons must be on
 * the screen before it runs.
 */
#include "notes/yes_no_cancel.h"

#include <array>
#include <string_view>

#include "console/console.h"
#include "console/keys.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int BUTTON_ROW = 13;
constexpr int BUTTON_WIDTH = 8;
constexpr ColorValue CHOSEN_COLOR = 0x26;  // reverse yellow
constexpr ColorValue OTHER_COLOR = 0x27;   // reverse white

struct Button {
  int column;
  std::string_view text;
};
// The order follows the answer values: answer b is entry b - 1. Each text is 8 columns wide,
// matching BUTTON_WIDTH, so the first button covers columns 44 to 51.
constexpr std::array<Button, 3> BUTTONS = {{
    {44, " は  い "},
    {54, " いいえ "},
    {64, " 中  止 "},
}};

ColorValue button_color(int button, int chosen) { return button == chosen ? CHOSEN_COLOR : OTHER_COLOR; }

}  // namespace

void show_yes_no_cancel(Program& program, int chosen) {
  for (int b = ANSWER_YES; b <= ANSWER_CANCEL; ++b) {
    const Button& button = BUTTONS[static_cast<size_t>(b - 1)];
    program.console.print_at_color(button.column, BUTTON_ROW, button_color(b, chosen), "%s", sj(button.text));
  }
}

int choose_yes_no_cancel(Program& program, int chosen) {
  Console& console = program.console;
  for (;;) {
    // Recolouring before each wait keeps the highlighted button the one that CR returns.
    for (int b = ANSWER_YES; b <= ANSWER_CANCEL; ++b) {
      int column = BUTTONS[static_cast<size_t>(b - 1)].column;
      console.color_rect(column, BUTTON_ROW, column + BUTTON_WIDTH - 1, BUTTON_ROW, button_color(b, chosen));
    }
    switch (wait_key(console)) {
      case LEFT:
      case UP:
        chosen = chosen == ANSWER_YES ? ANSWER_CANCEL : chosen - 1;
        break;
      case RIGHT:
      case DOWN:
        chosen = chosen == ANSWER_CANCEL ? ANSWER_YES : chosen + 1;
        break;
      case CR:
        return chosen;
      default:
        break;
    }
  }
}

}  // namespace soran
