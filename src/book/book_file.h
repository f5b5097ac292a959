// The book file (.SRN): a Shift-JIS text file with CR LF line ends holding the pages one after
// the other. A page is 22 lines: the 21 rows of its grid (73 bytes each) and a separator line
// that numbers it from 1. Nothing records the number of pages; it is the number of separators.
#pragma once

#include <string>

namespace soran {

constexpr int BOOK_LINES_PER_PAGE = 22;
constexpr char BOOK_EXTENSION[] = ".SRN";

// The separator line after page `page`, with its line feed: 28 spaces, "<<< Page ", the number
// right-aligned in three places (more from page 1000 on), " >>>" and 29 spaces.
std::string page_separator(int page);

}  // namespace soran
