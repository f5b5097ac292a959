// Searching the open book from the reader: the text is typed on the bottom row (through the
// input method, as every input), and the page of the next hit is shown with the hit in reverse
// video, as marked phrases are. The text and the last hit are kept while the book is open, so
// that the next and the previous hit are one key away.
#pragma once

#include <optional>
#include <string>

#include "book/book_search.h"
#include "program/program.h"
#include "reader/open_book.h"

namespace soran {

constexpr size_t SEARCH_TEXT_MAX = 40;  // bytes of a text to search for: 20 full-width characters

// What the reader keeps of its searches while the book is open.
struct SearchMemory {
  std::string text;              // the last text searched for (Shift-JIS)
  std::optional<SearchHit> hit;  // the hit shown last
};

enum class SearchDirection { Forward, Backward };

// Asks for the text on row 25, starting from the last one, and looks for it from the page after
// `page` (or after the hit shown, when the same text is searched again on its page). ESC, or an
// empty text, leaves the page as it is. Returns the page shown afterwards; the bottom row is
// drawn again (its page line and buttons).
int search_book(Program& program, OpenBook& book, SearchMemory& memory, int page);

// The next or the previous hit of the last text, from the hit shown when it is on `page`, else
// from the page after `page` (forward) or before it (backward). Without a text yet, asks for one.
int search_again(Program& program, OpenBook& book, SearchMemory& memory, int page, SearchDirection direction);

}  // namespace soran
