#include "reader/jump_to_page.h"

#include <algorithm>
#include <cstdint>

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

std::optional<int> typed_page(int typed, int digit, int total_pages) {
  const int64_t longer = static_cast<int64_t>(typed) * 10 + digit;
  if (longer >= 1 && longer <= total_pages) return static_cast<int>(longer);
  // A number that would pass the last page starts again with the digit.
  if (digit >= 1 && digit <= total_pages) return digit;
  return std::nullopt;
}

int jump_to_page(Program& program, int page) {
  Console& console = program.console;
  const int total = std::max(program.state.total_pages, 1);
  int chosen = std::clamp(page, 1, total);

  // The total stays in the page line; the number being chosen stands where the page number
  // stands, so a book of more than 999 pages widens both as the page line does.
  show_page_total(console, total);
  console.locate(HELP_COLUMN, PAGE_LINE_ROW);
  console.put_string(sj("←:前    →:後   ↑:10page後  ↓:10page前   CR:決定  "));

  int typed = 0;  // the number typed since the last arrow; 0 before its first digit
  for (;;) {
    show_page_number(console, total, chosen);
    show_read_share(console, total, chosen);
    const int key = wait_key(console);
    if (key == CR) break;
    if (key >= '0' && key <= '9') {
      if (std::optional<int> page_typed = typed_page(typed, key - '0', total)) typed = chosen = *page_typed;
      continue;
    }
    typed = 0;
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
