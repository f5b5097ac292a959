// Where every page of an open book starts. A book file is plain text without an index: opening
// it reads the whole file once, line by line, and notes the position after every 22 line reads
// (21 rows of the page and its separator). Every later page turn is one seek to a noted position
// and 21 line reads, whatever the page number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/text_file.h"

namespace soran {

constexpr int FILE_LINES_PER_PAGE = 22;      // line reads per page: 21 rows and the separator
constexpr int PAGE_TEXT_ROWS = 21;           // the rows shown
constexpr size_t BOOK_LINE_READ_BYTES = 80;  // a longer line is read, and counted, in pieces

// The largest page number the program's page fields (history, page line, jumps) hold: 32-bit,
// so that every page of a book of any size the host can hold can be reached.
constexpr int MAX_BOOK_PAGES = INT32_MAX - 2;

// Entry n is the file position of the first line of page n; entries 0 and 1 both hold the start
// of the file, and entry total_pages() + 1 the position reached after the last complete page.
// The table grows with the book, so it has no page limit of its own.
class PageTable {
 public:
  // Forgets every page: the book starts at `file_start` and has no complete page yet.
  void reset(int64_t file_start);
  // Notes that a page ended (and the next one begins) at `position`.
  void add_page_end(int64_t position) { entries_.push_back(position); }

  int total_pages() const {
    return entries_.size() < 2 ? 0 : static_cast<int>(entries_.size()) - 2;
  }
  // The start of page n, for n from 0 to total_pages() + 1.
  int64_t entry(int n) const { return entries_.at(static_cast<size_t>(n)); }

 private:
  std::vector<int64_t> entries_;
};

// Called after every page counted, with the number of pages counted so far.
using PageCounted = std::function<void(int pages)>;

// Reads `book` (open for reading at its start) to its end and fills `table`. Every line read
// counts, the last one that finds the end of the file included, and each 22 reads make a page;
// trailing reads that do not complete a group of 22 are not a page. Returns the number of pages.
int count_pages(TextFile& book, PageTable& table, const PageCounted& on_page = {});

}  // namespace soran
