// Opening a book and putting its pages on the screen. Opening counts the pages in one pass over
// the file (with a running count on screen), draws the background unseen and shows it at once,
// then shows the start page with its page line and the buttons. Showing a page is one seek and
// 21 line reads, written to screen rows 3 to 23 in the text colour.
#pragma once

#include <memory>
#include <span>

#include "book/page_table.h"
#include "book/text_annotation.h"
#include "records/book_annotations.h"
#include "machine/text_file.h"
#include "program/program.h"

namespace soran {

// A book open for reading and where its pages start.
struct OpenBook {
  std::unique_ptr<TextFile> file;
  PageTable pages;
  int total_pages() const { return pages.total_pages(); }

  // What the page draws beside and over its text; none for a book without an annotation file.
  BookAnnotations annotations;
  // Whether the page is drawn as a printed book sets it, or as the machine drew it.
  bool printed_page = true;
};

constexpr int PAGE_FIRST_ROW = 3;      // screen row of the first text row of a page
constexpr int PAGE_TEXT_COLUMNS = 73;  // bytes of a text row of a page
constexpr int PAGE_LINE_ROW = 25;
constexpr int READER_PAPER_FILL = 7;  // the palette entry the reader paints the book's pages in

// Counts the pages of `book` (its file open at the start) into its page table and sets
// `total_pages`. Unless the book has no complete page, then draws the reader screen: the
// background in the settings' style, the page line, the buttons and the start page, which is
// brought into 1..total_pages (a history record may name a page the book no longer has).
// Returns the page shown, or 0 when the book has no complete page (nothing is drawn then
// besides the count).
int open_book(Program& program, OpenBook& book, int start_page);

// Shows page `page` (held to 1..total_pages) of the open book and its page line; beeps when the
// page-turn beep is on. The display's annotation layer gets the page's annotations, unless the
// page is drawn as the machine drew it or the book has no annotation file.
void show_page(Program& program, OpenBook& book, int page);

// Fills the display's annotation layer for page `page` (see show_page), or clears it.
void show_page_layer(Program& program, const OpenBook& book, int page);

// The page line on row 25: the total in white, " Page  %3d /" from column 5, and the current
// page in yellow at columns 18 to 20. From 1000 pages on both numbers take as many places as the
// total needs; the slash stays at column 16 and the page number still starts at column 18.
// `show_page_number` leaves the colour at yellow.
void show_page_total(Console& console, int total_pages);
void show_page_number(Console& console, int total_pages, int page);

// How far the book is read, "%3d%%" in white at columns 1 to 4 of the page line: the share of
// the pages up to and including `page`, rounded down, so that only the last page shows 100%.
// Those columns are free while the total takes at most four places; the page line of a longer
// book has no room for it, and nothing is written.
void show_read_share(Console& console, int total_pages, int page);
int read_share_percent(int total_pages, int page);

}  // namespace soran
