/*
 * Runs a list window over the page until a choice is made or given up. The page is dimmed through
 * two palette entries alone, so nothing of its picture is redrawn. A ListView holds the scroll
 * position and the bar, and the key loop changes them through move_by, which ends in select.
 * Closing the window and restoring both palette entries come after the loop, on the one way out,
 * whatever the answer.
 */
#include "program/page_list_window.h"

#include <algorithm>

#include "console/keys.h"
#include "console/window.h"
#include "graphics/palette_color.h"
#include "program/page_background.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int LEFT_EDGE = 10, TOP_EDGE = 4, RIGHT_EDGE = 70;
// 4 + 17 + 1 = 22, which leaves rows 5 to 21 for the 17 entries.
constexpr int BOTTOM_EDGE = TOP_EDGE + PAGE_LIST_ROWS + 1;
constexpr int FIRST_ROW = TOP_EDGE + 1;
// Text starts at column 12, so 46 bytes of it end at column 57, short of the page number at 60.
constexpr int TEXT_COLUMN = LEFT_EDGE + 2;
constexpr int PAGE_COLUMN = RIGHT_EDGE - 10;  // "%8d頁" ends beside the border
constexpr ColorValue BORDER_COLOUR = 0x24;
constexpr ColorValue BAR_COLOUR = 0x26;

// The text cut to what the window shows, never inside a character.
std::string_view shown_text(std::string_view text) {
  size_t end = 0;
  while (end < text.size()) {
    // A character that would pass the limit is left out whole: with 45 bytes taken, a two-byte one
    // would reach 47. A lead byte that ends the text without its second byte is dropped too.
    size_t next = end + (is_sjis_lead(static_cast<uint8_t>(text[end])) ? 2 : 1);
    if (next > PAGE_LIST_TEXT_BYTES || next > text.size()) break;
    end = next;
  }
  return text.substr(0, end);
}

// `top` is the first entry in view and `selected` the one under the bar. Between keys, top <=
// selected < top + PAGE_LIST_ROWS must hold, since row_of turns the difference into a screen row
// unchecked.
struct ListView {
  Console& console;
  const std::vector<PageListEntry>& entries;
  size_t top = 0;
  size_t selected = 0;

  // The largest `top` that still fills the window: 23 for 40 entries. A short list gives 0, where
  // the unsigned subtraction would wrap.
  size_t last_top() const {
    return entries.size() > PAGE_LIST_ROWS ? entries.size() - PAGE_LIST_ROWS : 0;
  }
  int row_of(size_t index) const { return FIRST_ROW + static_cast<int>(index - top); }

  void draw() {
    console.set_color(color::WHITE);
    console.clear_rect(LEFT_EDGE + 1, FIRST_ROW, RIGHT_EDGE - 1, BOTTOM_EDGE - 1);
    for (size_t i = top; i < entries.size() && i < top + PAGE_LIST_ROWS; ++i) {
      console.print_at(TEXT_COLUMN, row_of(i), "%s", shown_text(entries[i].text));
      console.print_at(PAGE_COLUMN, row_of(i), sj("%8d頁"), entries[i].page);
    }
  }
  void paint_bar(ColorValue colour) {
    console.color_rect(LEFT_EDGE + 1, row_of(selected), RIGHT_EDGE - 1, row_of(selected), colour);
  }
  // The bar on `index`, the list scrolled so that it stays in view.
  void select(size_t index) {
    selected = index;
    size_t new_top = top;
    if (selected < top) new_top = selected;
    // Puts the entry on the last row: entry 17 with top 0 gives top 1.
    if (selected >= top + PAGE_LIST_ROWS) new_top = selected + 1 - PAGE_LIST_ROWS;
    if (new_top != top) {
      top = new_top;
      draw();
    }
  }
  void move_by(long step) {
    // Signed arithmetic lets a step of -17 from entry 5 reach -12 and be held at 0. The list must
    // not be empty, or the upper bound would be -1, below the lower.
    const long last = static_cast<long>(entries.size()) - 1;
    select(static_cast<size_t>(std::clamp(static_cast<long>(selected) + step, 0L, last)));
  }
};

}  // namespace

std::optional<int> choose_from_page_list(Program& program, std::string_view title,
                                         const std::vector<PageListEntry>& entries, size_t selected) {
  Console& console = program.console;
  Graphics& graphics = program.graphics;
  graphics.gr_color2(LINES_ENTRY, MENU_DIM_COLOUR);
  graphics.gr_color2(PAPER_ENTRY, MENU_DIM_COLOUR);
  Window window;
  open_window(console, window, LEFT_EDGE, TOP_EDGE, RIGHT_EDGE, BOTTOM_EDGE, WS_BAND, color::WHITE, BORDER_COLOUR);
  window_title(console, window, 0, BORDER_COLOUR, title);
  window_title(console, window, 1, BORDER_COLOUR, sj(" ↑↓：選択　Rup/Rdown：送り　CR：ジャンプ　ESC：戻る "));

  ListView view{console, entries};
  view.draw();
  // A `selected` past the end falls on the last entry; the test for an empty list keeps size() - 1
  // from wrapping.
  if (!entries.empty()) view.select(std::min(selected, entries.size() - 1));
  // The bar's entry stands in the middle of the window when it was chosen far down the list.
  if (view.selected >= PAGE_LIST_ROWS) {
    // Of 40 entries, number 20 gives top 12 and a bar on row 13; number 39 would give 31, which
    // last_top holds at 23.
    view.top = std::min(view.selected - PAGE_LIST_ROWS / 2, view.last_top());
    view.draw();
  }

  std::optional<int> chosen;
  // An empty list waits for no key and gives no page.
  for (bool done = entries.empty(); !done;) {
    view.paint_bar(BAR_COLOUR);
    const int key = wait_key(console);
    // The bar is taken off before the key acts, because a move without scrolling does not redraw
    // the row it leaves.
    view.paint_bar(color::WHITE);
    switch (key) {
      case UP: view.move_by(-1); break;
      case DOWN: view.move_by(+1); break;
      case ROLL_UP: view.move_by(PAGE_LIST_ROWS); break;
      case ROLL_DOWN: view.move_by(-PAGE_LIST_ROWS); break;
      case CR:
        chosen = entries[view.selected].page;
        done = true;
        break;
      case ESC: done = true; break;
      default: break;
    }
  }

  close_window(console, window);
  graphics.gr_color2(LINES_ENTRY, STANDARD_PALETTE[LINES_ENTRY]);
  // The paper entry comes back from the settings, not from the standard table, which does not hold
  // the chosen colour.
  graphics.gr_color2(PAPER_ENTRY, paper_colour(program.settings));
  console.set_color(color::WHITE);
  return chosen;
}

}  // namespace soran
