// Finding a text in a book as a reader sees it: the characters of every page in reading order
// (down each column, the columns from right to left, the right half-page before the left), the
// blank cells passed over, so that a phrase is found across the end of a column, a half-page or
// a page. Characters compare by their search keys (search_key.h).
//
// The search reads the book page by page through its page table and holds no more than two
// pages of keys at a time, whatever the size of the book; a hit that runs on past the end of a
// page is found with the page after it.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "book/page_grid.h"
#include "book/page_table.h"
#include "machine/text_file.h"

namespace soran {

// Cells of a page in reading order: the rows of the first column, then of the next.
constexpr int CELLS_PER_PAGE = PAGE_COLUMNS * GRID_ROWS;

// Where a character stands: its page and its cell in reading order (column * 21 + row).
struct BookPlace {
  int page = 1;
  int cell = 0;
  friend auto operator<=>(const BookPlace&, const BookPlace&) = default;
};

// A cell as the page grid knows it: the slot of its column and its row (0 to 20).
struct PageCell {
  int page = 1;
  int slot = 0;
  int row = 0;
  friend bool operator==(const PageCell&, const PageCell&) = default;
};

struct SearchHit {
  BookPlace start;              // where the hit begins
  std::vector<PageCell> cells;  // every cell of it, in reading order; the last may lie on the next page
};

class BookSearch {
 public:
  // `book` is the open book file and `pages` its page table; the search moves the file's read
  // position.
  BookSearch(TextFile& book, const PageTable& pages) : book_(book), pages_(pages) {}

  // The first hit of `keys` that begins at `from` or after it, through the last page and then
  // round from the first page. None when the book holds no hit, or `keys` is empty.
  std::optional<SearchHit> find_next(const std::vector<uint16_t>& keys, BookPlace from);
  // The last hit of `keys` that begins before `before`, back through the first page and then
  // round from the last page.
  std::optional<SearchHit> find_previous(const std::vector<uint16_t>& keys, BookPlace before);

 private:
  struct KeyedCell {
    uint16_t key;
    uint16_t cell;
  };
  using PageKeys = std::vector<KeyedCell>;
  struct Accept {
    BookPlace place;
    bool before;  // true: hits before `place`; false: hits at it or after it
    bool operator()(BookPlace p) const { return before ? p < place : p >= place; }
  };

  void read_page(int page, PageKeys& into);
  std::optional<SearchHit> scan_forward(const std::vector<uint16_t>& keys, int first, int last, Accept accept);
  std::optional<SearchHit> scan_backward(const std::vector<uint16_t>& keys, int first, int last, Accept accept);
  static bool matches_at(const std::vector<uint16_t>& keys, const PageKeys& page, const PageKeys& next, size_t at);
  static SearchHit hit_at(size_t count, int page, const PageKeys& keys, const PageKeys& next, size_t at);

  TextFile& book_;
  const PageTable& pages_;
  std::string line_;
  std::vector<std::string> rows_;
  PageKeys current_;
  PageKeys next_;
};

}  // namespace soran
