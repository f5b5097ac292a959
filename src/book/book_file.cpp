#include "book/book_file.h"

#include <charconv>
#include <system_error>

namespace soran {

std::string page_separator(int page) {
  // Made by hand rather than by a formatted print: a conversion makes one for every page.
  char number[16];
  auto [end, error] = std::to_chars(number, number + sizeof number, page);
  if (error != std::errc()) return {};
  const size_t digits = static_cast<size_t>(end - number);
  std::string line(28, ' ');
  line += "<<< Page ";
  if (digits < 3) line.append(3 - digits, ' ');
  line.append(number, digits);
  line += " >>>";
  line.append(29, ' ');
  line += '\n';
  return line;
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
