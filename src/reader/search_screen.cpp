#include "reader/search_screen.h"

#include <vector>

#include "book/search_key.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/line_input.h"
#include "program/page_background.h"
#include "reader/button_bar.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int PROMPT_COLUMN = 1;
constexpr int FIELD_LEFT = 8;
constexpr int FIELD_RIGHT = FIELD_LEFT + static_cast<int>(SEARCH_TEXT_MAX);  // the text and the place after it
constexpr int HELP_COLUMN = 51;
constexpr int ROW_SPACES = 78;  // what the row's own screens clear

void clear_bottom_row(Console& console) {
  console.set_color(color::WHITE);
  console.locate(1, PAGE_LINE_ROW);
  console.put_spaces(ROW_SPACES);
}

// The page line and the buttons, as the reader draws them.
void restore_bottom_row(Program& program, const OpenBook& book, int page) {
  clear_bottom_row(program.console);
  show_page_total(program.console, book.total_pages());
  show_page_number(program.console, book.total_pages(), page);
  show_read_share(program.console, book.total_pages(), page);
  program.state.selected_button = draw_button_bar(program, program.state.selected_button);
}

// The text to search for, typed on row 25. Gives false when the person left with ESC (or any
// key but CR) or left the field empty.
bool ask_for_text(Console& console, std::string& text) {
  clear_bottom_row(console);
  console.print_at(PROMPT_COLUMN, PAGE_LINE_ROW, "%s", sj(" 検索："));
  console.print_at(HELP_COLUMN, PAGE_LINE_ROW, "%s", sj("CR:検索 ESC:中止 n/N:次/前"));
  console.set_cursor_mode(Console::CURSOR_SHOWN);
  int key = input_line(console, text, static_cast<int>(SEARCH_TEXT_MAX), FIELD_LEFT, PAGE_LINE_ROW, FIELD_RIGHT,
                       PAGE_LINE_ROW, color::YELLOW);
  console.set_cursor_mode(Console::CURSOR_HIDDEN);
  return key == CR && !typed_text_keys(text).empty();
}

void report_not_found(Console& console) {
  clear_bottom_row(console);
  console.set_color(color::YELLOW);
  console.print_at(11, PAGE_LINE_ROW, "%s", sj("見つかりません　　　何かキーを押してください"));
  console.set_color(color::WHITE);
  wait_key(console);
}

// The hit's page, with the hit's cells of that page in reverse video in the text colour.
int show_hit(Program& program, OpenBook& book, const SearchHit& hit) {
  show_page(program, book, hit.start.page);
  for (const PageCell& cell : hit.cells) {
    if (cell.page != hit.start.page) continue;
    const int column = cell.slot + 1;
    const int row = PAGE_FIRST_ROW + cell.row;
    reverse_area(program.console, column, row, column + 1, row, program.settings.text_color);
  }
  program.console.set_color(color::WHITE);
  return hit.start.page;
}

bool hit_is_on(const SearchMemory& memory, int page) {
  return memory.hit && memory.hit->start.page == page;
}

int look_for(Program& program, OpenBook& book, SearchMemory& memory, int page, SearchDirection direction) {
  const std::vector<uint16_t> keys = typed_text_keys(memory.text);
  BookSearch search(*book.file, book.pages);
  std::optional<SearchHit> hit;
  if (direction == SearchDirection::Forward) {
    BookPlace from = hit_is_on(memory, page) ? BookPlace{page, memory.hit->start.cell + 1} : BookPlace{page + 1, 0};
    hit = search.find_next(keys, from);
  } else {
    BookPlace before = hit_is_on(memory, page) ? memory.hit->start : BookPlace{page, 0};
    hit = search.find_previous(keys, before);
  }
  if (!hit) {
    report_not_found(program.console);
    restore_bottom_row(program, book, page);
    return page;
  }
  memory.hit = hit;
  restore_bottom_row(program, book, hit->start.page);
  return show_hit(program, book, *hit);
}

}  // namespace

int search_book(Program& program, OpenBook& book, SearchMemory& memory, int page) {
  std::string text = memory.text;
  if (!ask_for_text(program.console, text)) {
    restore_bottom_row(program, book, page);
    return page;
  }
  // The same text again goes on from the hit shown; another one starts afresh.
  if (text != memory.text) memory.hit.reset();
  memory.text = text;
  return look_for(program, book, memory, page, SearchDirection::Forward);
}

int search_again(Program& program, OpenBook& book, SearchMemory& memory, int page, SearchDirection direction) {
  if (typed_text_keys(memory.text).empty()) return search_book(program, book, memory, page);
  return look_for(program, book, memory, page, direction);
}

}  // namespace soran
