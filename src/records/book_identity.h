// What names a book in the history: its path, its title and its number of pages. The program
// state holds the one of the current action; the history records it with the page reached.
#pragma once

#include <string>

namespace soran {

struct BookIdentity {
  std::string book_path;   // DOS path of the book (.SRN) being made or read
  std::string book_title;  // title of that book
  int total_pages = 0;     // pages of that book
};

}  // namespace soran
