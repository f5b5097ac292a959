#include "book/page_table.h"

#include <string>

namespace soran {

void PageTable::reset(int64_t file_start) {
  entries_.clear();
  entries_.push_back(file_start);
  entries_.push_back(file_start);
}

int count_pages(TextFile& book, PageTable& table, const PageCounted& on_page) {
  table.reset(book.tell());
  std::string line;
  int reads_in_page = 0;
  // The read that finds the end of the file sets the end flag and still counts as a read: a
  // last page whose separator is missing is complete once its 21st row ended with a line end.
  while (!book.eof() && table.total_pages() < MAX_BOOK_PAGES) {
    book.gets(line, BOOK_LINE_READ_BYTES);
    if (++reads_in_page == FILE_LINES_PER_PAGE) {
      reads_in_page = 0;
      table.add_page_end(book.tell());
      if (on_page) on_page(table.total_pages());
    }
  }
  return table.total_pages();
}

}  // namespace soran
