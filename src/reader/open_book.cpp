#include "reader/open_book.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "program/page_background.h"
#include "reader/button_bar.h"
#include "reader/page_layer.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int COUNT_COLUMN = 50;
constexpr int COUNT_TITLE_ROW = 12;
constexpr int COUNT_ROW = 14;

constexpr int PAGE_LINE_COLUMN = 5;
constexpr int PAGE_NUMBER_COLUMN = 18;
constexpr int PAGE_TOTAL_LAST_COLUMN = 14;  // the total ends here, before " /"
constexpr int PAGE_FIELD_PLACES = 3;
constexpr int READ_SHARE_COLUMN = 1;
constexpr int READ_SHARE_MOST_PLACES = 4;  // a longer total reaches column 4

// Places the page numbers of a book take: three, or more for a longer book.
int page_places(int total_pages) {
  int places = 1;
  for (int n = total_pages; n >= 10; n /= 10) ++places;
  return std::max(places, PAGE_FIELD_PLACES);
}

// The bytes of a line as read, without its line end, and without a lead byte left alone at its
// end (a line piece of a file that was not written by the converter may cut a character): a lead
// byte held by the console would take the first byte written after the page as its trail.
std::string_view row_bytes(const std::string& line) {
  std::string_view row(line);
  if (!row.empty() && row.back() == '\n') row.remove_suffix(1);
  size_t i = 0;
  while (i < row.size()) {
    if (is_sjis_lead(static_cast<uint8_t>(row[i]))) {
      if (i + 1 == row.size()) return row.substr(0, i);
      i += 2;
    } else {
      ++i;
    }
  }
  return row;
}

}  // namespace

void show_page_total(Console& console, int total_pages) {
  console.set_color(color::WHITE);
  int places = page_places(total_pages);
  if (places == PAGE_FIELD_PLACES) {
    console.print_at(PAGE_LINE_COLUMN, PAGE_LINE_ROW, " Page  %3d /", total_pages);
  } else {
    int column =
        PAGE_TOTAL_LAST_COLUMN - places - static_cast<int>(std::string_view(" Page ").size()) + 1;
    console.print_at(column, PAGE_LINE_ROW, " Page %*d /", places, total_pages);
  }
}

void show_page_number(Console& console, int total_pages, int page) {
  console.set_color(color::YELLOW);
  console.print_at(PAGE_NUMBER_COLUMN, PAGE_LINE_ROW, "%*d", page_places(total_pages), page);
}

void show_page_layer(Program& program, const OpenBook& book, int page) {
  AnnotationLayer& layer = program.machine.annotations;
  // A book without an annotation file shows as the machine drew it, small kana and all.
  if (!book.printed_page || book.annotations.empty()) {
    layer.clear();
    return;
  }
  const auto colour = static_cast<uint8_t>(color_to_attr(static_cast<ColorValue>(program.settings.text_color & 7)) &
                                           attr_bits::COLOUR_MASK);
  fill_page_layer(layer, book.annotations.page(page), colour, program.machine.text);
}

int read_share_percent(int total_pages, int page) {
  if (total_pages <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(std::clamp(page, 0, total_pages)) * 100 / total_pages);
}

void show_read_share(Console& console, int total_pages, int page) {
  if (page_places(total_pages) > READ_SHARE_MOST_PLACES) return;
  console.set_color(color::WHITE);
  console.print_at(READ_SHARE_COLUMN, PAGE_LINE_ROW, "%3d%%", read_share_percent(total_pages, page));
}

void show_page(Program& program, OpenBook& book, int page) {
  Console& console = program.console;
  const int total = book.total_pages();
  page = std::clamp(page, 1, std::max(total, 1));

  console.set_color(static_cast<ColorValue>(program.settings.text_color & 7));
  book.file->seek(book.pages.entry(page));
  std::string line;
  for (int i = 0; i < PAGE_TEXT_ROWS; ++i) {
    const int row = PAGE_FIRST_ROW + i;
    book.file->gets(line, BOOK_LINE_READ_BYTES);
    // A row shorter than the page (only in a file edited by hand) must not leave the text of the
    // page shown before beside it.
    console.clear_rect(1, row, PAGE_TEXT_COLUMNS, row);
    console.locate(1, row);
    console.put_string(row_bytes(line));
  }
  show_page_layer(program, book, page);

  show_page_total(console, total);
  show_page_number(console, total, page);
  show_read_share(console, total, page);
  console.set_color(color::WHITE);
  if (program.settings.page_beep == 1) program.machine.bell();
}

int open_book(Program& program, OpenBook& book, int start_page) {
  Console& console = program.console;
  Graphics& graphics = program.graphics;
  Settings& settings = program.settings;

  console.set_color(color::YELLOW);
  console.locate(COUNT_COLUMN, COUNT_TITLE_ROW);
  console.put_string(sj("ページカウント中　"));
  console.print_at(COUNT_COLUMN, COUNT_ROW, "%10d", 0);
  int total = count_pages(*book.file, book.pages, [&console](int pages) {
    console.print_at(COUNT_COLUMN, COUNT_ROW, "%10d", pages);
  });
  program.state.total_pages = total;
  if (total == 0) return 0;

  // The background is drawn with every palette entry black and appears whole at once.
  console.set_color(color::WHITE);
  console.clear_screen();
  graphics.gr_cls();
  blank_palette(graphics);
  if (settings.bg_style == BOOK_STYLE) {
    settings.bg_style = draw_book_background(graphics, READER_PAPER_FILL);
  } else {
    draw_manuscript_background(graphics);
  }
  set_standard_palette(graphics, settings);
  show_page_total(console, total);

  const int page = std::clamp(start_page, 1, total);
  program.state.selected_button = draw_button_bar(program, program.state.selected_button);
  show_page(program, book, page);
  return page;
}

}  // namespace soran
