#include "reader/jump_to_page.h"

#include <algorithm>

#include "console/console.h"
#include "console/keys.h"
#include "reader/open_book.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int HELP_COLUMN = 26;  // where the clock stands while the book is read
constexpr int ROW_SPACES = 78;   // what the help line reaches, cleared on leaving
constexpr int STEP = 1;
constexpr int BIG_STEP = 10;

}  // namespace

int jump_to_page(Program& program, int page) {
  Console& console = program.console;
  const int total = std::max(program.state.total_pages, 1);
  int chosen = std::clamp(page, 1, total);

  // The total stays in the page line; the number being chosen stands where the page number
  // stands, so a book of more than 999 pages widens both as the page line does.
  show_page_total(console, total);
  console.locate(HELP_COLUMN, PAGE_LINE_ROW);
  console.put_string(sj("←:前    →:後   ↑:10page後  ↓:10page前   CR:決定  "));

  for (;;) {
    show_page_number(console, total, chosen);
    const int key = wait_key(console);
    if (key == CR) break;
    switch (key) {
      case LEFT:
        chosen = std::max(chosen - STEP, 1);
        break;
      case RIGHT:
        chosen = std::min(chosen + STEP, total);
        break;
      case DOWN:
        chosen = std::max(chosen - BIG_STEP, 1);
        break;
      case UP:
        chosen = std::min(chosen + BIG_STEP, total);
        break;
      default:
        break;  // ESC too: there is no cancelling, CR on the unchanged number keeps the page
    }
  }

  console.locate(1, PAGE_LINE_ROW);
  console.put_spaces(ROW_SPACES);
  return chosen;
}

}  // namespace soran
