/*
 * Draws the buttons of row 25 and finds which one a click hits, both from one table, so the
 * painted cells and the clickable cells stay the same. The selection is not kept here: it comes in
 * as an argument and draw_button_bar hands it back. confirm_quit borrows the row for its own key
 * loop and leaves columns 39 to 78 blank, so the bar must be drawn again if reading continues.
 */
#include "reader/button_bar.h"

#include <array>
#include <string_view>

#include "console/console.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "program/page_background.h"
#include "text/system_text.h"

namespace soran {

namespace {

struct Button {
  std::string_view label;  // UTF-8; eight columns on screen
  int column;
};

// A button's index is its number. Labels start nine columns apart, eight for the label and one
// blank between, so the first covers 41 to 48 and column 49 belongs to none.
constexpr std::array<Button, BUTTON_COUNT> BUTTONS = {{
    {" 終　了 ", 41},
    {" 機　能 ", 50},
    {" 前　頁 ", 59},
    {" 次　頁 ", 68},
}};

constexpr int BUTTON_WIDTH = 8;  // columns of a button's label
constexpr int MOUSE_MARK_COLUMN = 36;
constexpr ColorValue MOUSE_MARK_COLOUR = 0x22;  // reverse red
constexpr int SELECTED_COLOUR = color::YELLOW;
constexpr int UNSELECTED_COLOUR = color::WHITE;

constexpr int QUESTION_COLUMN = 41;
// The question takes 15 columns, 41 to 55, and the spaces 56 to 77, which wipes the old button
// labels.
constexpr int QUESTION_SPACES = 22;  // the question reaches column 77
constexpr int YES_COLUMN = 59;       // the answers stand where the page buttons are
constexpr int NO_COLUMN = 68;
// Just past the mouse mark, whose three half-width characters fill 36 to 38, so erasing leaves it
// standing.
constexpr int ERASE_COLUMN = 39;
constexpr int ERASE_SPACES = 40;
constexpr int YES = 0;
constexpr int NO = 1;

void put_at(Console& console, int column, int row, std::string_view utf8) {
  console.locate(column, row);
  console.put_string(sj(utf8));
}

bool is_arrow(int key) {
  return key == LEFT || key == UP || key == RIGHT || key == DOWN;
}

}  // namespace

int button_at(int column, int row) {
  if (row != BUTTON_ROW) return -1;
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    int first = BUTTONS[static_cast<size_t>(i)].column;
    if (column >= first && column < first + BUTTON_WIDTH) return i;
  }
  return -1;
}

int draw_button_bar(Program& program, int selected) {
  Console& console = program.console;
  if (program.state.mouse_present != 0) {
    console.set_color(MOUSE_MARK_COLOUR);
    put_at(console, MOUSE_MARK_COLUMN, BUTTON_ROW, "ﾏｳｽ");
    console.set_color(color::WHITE);
  }
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    const Button& button = BUTTONS[static_cast<size_t>(i)];
    set_reverse_colour(console, i == selected ? SELECTED_COLOUR : UNSELECTED_COLOUR);
    put_at(console, button.column, BUTTON_ROW, button.label);
  }
  return selected;
}

int confirm_quit(Program& program) {
  Console& console = program.console;
  console.set_color(color::WHITE);
  put_at(console, QUESTION_COLUMN, BUTTON_ROW, " 終了しますか？");
  console.put_spaces(QUESTION_SPACES);

  int choice = YES;
  for (;;) {
    set_reverse_colour(console, choice == YES ? SELECTED_COLOUR : UNSELECTED_COLOUR);
    put_at(console, YES_COLUMN, BUTTON_ROW, " は  い ");
    set_reverse_colour(console, choice == NO ? SELECTED_COLOUR : UNSELECTED_COLOUR);
    put_at(console, NO_COLUMN, BUTTON_ROW, " いいえ ");
    ScreenCell click;
    int key = wait_key_or_click(console, click);
    if (key == CR) break;
    if (is_arrow(key)) choice = choice == YES ? NO : YES;
    // A click on an answer gives it; the answers stand where the page buttons were.
    if (key == MOUSE_CLICK && click.row == BUTTON_ROW) {
      if (click.column >= YES_COLUMN && click.column < YES_COLUMN + BUTTON_WIDTH) {
        choice = YES;
        break;
      }
      if (click.column >= NO_COLUMN && click.column < NO_COLUMN + BUTTON_WIDTH) {
        choice = NO;
        break;
      }
    }
  }

  // Back to white first, or the spaces would be painted in the reverse colour of the last answer
  // drawn.
  console.set_color(color::WHITE);
  console.locate(ERASE_COLUMN, BUTTON_ROW);
  console.put_spaces(ERASE_SPACES);
  return choice;
}

}  // namespace soran
