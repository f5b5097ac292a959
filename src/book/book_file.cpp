#include "book/book_file.h"

#include <cstdio>

namespace soran {

std::string page_separator(int page) {
  char line[96];
  int n = std::snprintf(
      line, sizeof line,
      "                            <<< Page %3d >>>                             \n", page);
  if (n < 0) return {};
  return std::string(
      line, static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1);
}

bool starts_as_book(TextFile& file) {
  constexpr size_t LINE_BYTES = 128;  // more than any line of a book
  std::string line;
  for (int i = 1; i < BOOK_LINES_PER_PAGE; ++i) {
    if (!file.gets(line, LINE_BYTES) || line.back() != '\n') return false;
  }
  return file.gets(line, LINE_BYTES) && line == page_separator(1);
}

}  // namespace soran
