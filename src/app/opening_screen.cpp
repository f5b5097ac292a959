/*
 * Draws the date and the credits on the text screen and runs the menu's selection loop with its
 * moving picture. One pass of the loop highlights the item, shows two frames while polling for
 * keys and clicks, restores the item's colour and then acts on the input. Passes without input are
 * counted; when there are too many, the loop hands over to the doze scene and treats the key that
 * ends it like one it read itself. Japanese text is held as UTF-8 and goes through sj before it is
 * printed.
 */
#include "app/opening_screen.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/mouse.h"
#include "graphics/bitmap_frames.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int DATE_COLUMN = 54, DATE_ROW = 14;

// The credits: a label of two full-width characters and a value of 8 bytes on the first line,
// of 10 bytes on the others, each byte given to its own %c.
struct CreditLine {
  std::string_view label;
  std::string_view value;
};
constexpr int CREDITS_COLUMN = 15, CREDITS_FIRST_ROW = 14;
// The number of %c must equal the bytes of label and value in Shift-JIS: 4 + 8 here, 4 + 10 in the
// next format. A text of another length needs a format to match.
constexpr std::string_view FIRST_CREDIT_FORMAT = "  %c%c%c%c   %c%c%c%c%c%c%c%c  ";
constexpr std::string_view CREDIT_FORMAT = "  %c%c%c%c   %c%c%c%c%c%c%c%c%c%c  ";
constexpr std::array<CreditLine, 4> CREDITS = {{
    {"種別", "縦書ﾋﾞｭｱ"},
    {"言語", "C++20/SDL2"},
    {"画面", "80x25/16色"},
    {"字形", "東雲16ﾄﾞｯﾄ"},
}};

// The doze scene's letters of sleep, rising to the right.
struct SleepLetter {
  int column;
  int row;
  std::string_view letter;
};
constexpr std::array<SleepLetter, 3> SLEEP_LETTERS = {{{58, 10, "z"}, {60, 9, "z"}, {62, 8, "Z"}}};

bool is_selection_key(int key) {
  return key == CR || key == UP || key == DOWN || key == LEFT || key == RIGHT || key == 'Q' || key == 'q';
}

bool wakes_doze(int key) { return key == CR || key == UP || key == DOWN || key == LEFT || key == RIGHT; }

void write_at(Console& console, int column, int row, std::string_view utf8) {
  console.locate(column, row);
  console.put_string(sj(utf8));
}

// Polls the keyboard and the mouse until the second of the clock changes. Returns the first key
// of the selection's set that arrives (at once), MOUSE_CLICK for a click (its cell in `click`),
// or 0 when the second changed first; other keys are read and dropped.
int poll_until_next_second(Console& console, ScreenCell& click) {
  Machine& machine = console.machine();
  // Only a difference is tested, so the step from 59 to 0 ends the wait too. A call made late in a
  // second waits just for the rest of it.
  const int second = machine.now().second;
  while (machine.now().second == second) {
    const int key = poll_key(console);
    if (is_selection_key(key)) return key;
    if (std::optional<ScreenCell> at = poll_click(console)) {
      click = *at;
      return MOUSE_CLICK;
    }
  }
  return 0;
}

void show_credit_line(Console& console, std::string_view format, const CreditLine& line, int row) {
  const std::string& label = sj(line.label);
  const std::string& value = sj(line.value);
  std::vector<FormatArg> bytes;
  // Going through uint8_t keeps Shift-JIS bytes above 0x7F from turning negative where char is
  // signed.
  for (char c : label) bytes.push_back(FormatArg::unsigned_value(static_cast<uint8_t>(c)));
  for (char c : value) bytes.push_back(FormatArg::unsigned_value(static_cast<uint8_t>(c)));
  const std::string_view text = console.format(format, std::span<const FormatArg>(bytes));
  console.locate(CREDITS_COLUMN, row);
  console.put_string(text);
}

}  // namespace

void show_date(Console& console) {
  const DateTime today = console.machine().now();
  // The remainder keeps the index inside the table: a weekday of 7 would give the name for day 0.
  const std::string_view weekday = sj(WEEKDAY_NAMES[static_cast<size_t>(today.weekday) % WEEKDAY_NAMES.size()]);
  console.set_color(color::WHITE);
  console.print_at(DATE_COLUMN, DATE_ROW, sj("%02d月%02d日(%s)"), today.month, today.day, weekday);
}

void show_credits(Console& console) {
  console.set_color(color::WHITE);
  for (size_t i = 0; i < CREDITS.size(); ++i) {
    show_credit_line(console, i == 0 ? FIRST_CREDIT_FORMAT : CREDIT_FORMAT, CREDITS[i],
                     CREDITS_FIRST_ROW + static_cast<int>(i));
  }
}

int select_with_animation(Program& program, int& selected, int count, int first_column, int last_column,
                          int first_row, int step, ColorValue normal, ColorValue highlight) {
  Console& console = program.console;
  if (selected < 1 || selected > count) selected = 1;
  forget_click(console);
  int idle_passes = 0;
  for (;;) {
    const int row = first_row + (selected - 1) * step;
    console.color_rect(first_column, row, last_column, row, highlight);

    show_frame(program.graphics, MENU_PICTURE_A, MENU_PICTURE_X, MENU_PICTURE_A_Y);
    ScreenCell click;
    int key = poll_until_next_second(console, click);
    if (key == 0) {
      show_frame(program.graphics, MENU_PICTURE_B, MENU_PICTURE_X, MENU_PICTURE_B_Y);
      key = poll_until_next_second(console, click);
    }
    if (key != 0) idle_passes = 0;

    // A pass with input also counts, leaving 1. From the start, the eleventh pass in a row without
    // input brings the count to 11, the first value above DOZE_AFTER_PASSES.
    ++idle_passes;
    if (idle_passes > DOZE_AFTER_PASSES) {
      // The waking key goes on to the switch below: CR chooses the highlighted item at once, an
      // arrow moves the highlight.
      key = doze(program);
      idle_passes = 0;
    }

    // `row` still belongs to the item highlighted in this pass, so its colour is restored before
    // `selected` can change.
    console.color_rect(first_column, row, last_column, row, normal);

    if (key == MOUSE_CLICK) {
      // A click on an item chooses it; a click elsewhere does nothing.
      int offset = click.row - first_row;
      // With first_row 17 and step 1, a click on row 19 gives offset 2 and so item 3. With a
      // larger step the remainder rejects the rows between items.
      if (offset >= 0 && offset % step == 0 && offset / step < count && click.column >= first_column &&
          click.column <= last_column) {
        selected = offset / step + 1;
        return CR;
      }
    }

    switch (key) {
      case 'Q':
      case 'q':
        show_credits(console);
        break;
      case DOWN:
      case LEFT:
        selected = selected >= count ? 1 : selected + 1;
        break;
      case UP:
      case RIGHT:
        selected = selected <= 1 ? count : selected - 1;
        break;
      case CR:
        return CR;
      default:
        break;
    }
  }
}

int doze(Program& program) {
  Console& console = program.console;
  show_frame(program.graphics, DOZE_PICTURE, DOZE_PICTURE_X, DOZE_PICTURE_Y);
  console.set_color(color::WHITE | color::BLINK);
  for (const SleepLetter& z : SLEEP_LETTERS) write_at(console, z.column, z.row, z.letter);

  int key = 0;
  do {
    key = wait_key(console);
  } while (!wakes_doze(key));

  // Back to plain white first, so that the blink attribute does not stay set for text printed
  // later.
  console.set_color(color::WHITE);
  for (const SleepLetter& z : SLEEP_LETTERS) write_at(console, z.column, z.row, " ");
  // The doze picture starts further left and higher than picture A (418, 133 against 440, 134), so
  // drawing A over it would leave an edge standing. The next pass of the selection draws A again.
  program.graphics.gr_line(DOZE_PICTURE_X, DOZE_PICTURE_Y, DOZE_AREA_RIGHT, DOZE_AREA_BOTTOM, MENU_PAGE_FILL,
                           GR_FILLED_BOX, GR_FILL_GIVEN, MENU_PAGE_FILL);
  return key;
}

}  // namespace soran
