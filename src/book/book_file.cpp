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

}  // namespace soran
