// The book file (.SRN): a Shift-JIS text file with CR LF line ends holding the pages one after
// the other. A page is 22 lines: the 21 rows of its grid (73 bytes each) and a separator line
// that numbers it from 1. Nothing records the number of pages; it is the number of separators.
#pragma once

#include <string>

#include "machine/text_file.h"

namespace soran {

constexpr int BOOK_LINES_PER_PAGE = 22;
constexpr char BOOK_EXTENSION[] = ".SRN";

// The separator line after page `page`, with its line feed: 28 spaces, "<<< Page ", the number
// right-aligned in three places (more from page 1000 on), " >>>" and 29 spaces.
std::string page_separator(int page);

// Whether `file`, read from where it stands, begins as a book does: 21 lines and then the
// separator of page 1. A file that some other way of finding it led to (a record that names a
// file that is not the book it was made for) is told apart so.
bool starts_as_book(TextFile& file);

}  // namespace soran
