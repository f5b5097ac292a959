/*
 * Searches a book by turning its pages into lists of keys in reading order and comparing the
 * wanted keys with them from one start after another. The public calls settle the starting place
 * and make two scans, one to the end of the book and one round from the other end. The scans share
 * the buffers for the current and the following page, and swap them so that a step to a
 * neighbouring page reads only one more.
 */
#include "book/book_search.h"

#include <algorithm>
#include <utility>

#include "book/page_grid.h"
#include "book/search_key.h"

namespace soran {

namespace {

// These undo column * GRID_ROWS + row: with 21 rows, cell 45 is row 3 of column 2.
constexpr int column_of(int cell) { return cell / GRID_ROWS; }
constexpr int row_of(int cell) { return cell % GRID_ROWS; }

}  // namespace

void BookSearch::read_page(int page, PageKeys& into) {
  into.clear();
  rows_.resize(GRID_ROWS);
  book_.seek(pages_.entry(page));
  for (std::string& row : rows_) {
    book_.gets(row, BOOK_LINE_READ_BYTES);
    if (!row.empty() && row.back() == '\n') row.pop_back();
  }
  for (int column = 0; column < PAGE_COLUMNS; ++column) {
    const auto slot = static_cast<size_t>(COLUMN_SLOTS[static_cast<size_t>(column)]);
    for (int row = 0; row < GRID_ROWS; ++row) {
      const std::string& bytes = rows_[static_cast<size_t>(row)];
      // A row shorter than the grid (a file edited by hand) has blanks where it ends.
      if (slot >= bytes.size()) continue;
      const auto first = static_cast<uint8_t>(bytes[slot]);
      // A cell is two bytes of its row; a row that ends after the first is filled up with a blank.
      const auto second = slot + 1 < bytes.size() ? static_cast<uint8_t>(bytes[slot + 1]) : uint8_t{' '};
      const uint16_t key = page_cell_key(first, second);
      // With blanks left out, neighbours in the list are neighbours in the text, and the stored
      // cell number still tells where each stood.
      if (key != BLANK_KEY) into.push_back({key, static_cast<uint16_t>(column * GRID_ROWS + row)});
    }
  }
}

bool BookSearch::matches_at(const std::vector<uint16_t>& keys, const PageKeys& page, const PageKeys& next,
                            size_t at) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const size_t n = at + i;
    // Indexes past the page go on into the next one: with 100 keys on the page, 102 is next[2].
    // Past both lists there is no match, so a hit covers two pages at most.
    const KeyedCell* cell = n < page.size() ? &page[n] : n - page.size() < next.size() ? &next[n - page.size()] : nullptr;
    if (cell == nullptr || cell->key != keys[i]) return false;
  }
  return true;
}

// Call only after matches_at has succeeded for the same place: the indexes into `next` are not
// checked here.
SearchHit BookSearch::hit_at(size_t count, int page, const PageKeys& keys, const PageKeys& next, size_t at) {
  SearchHit hit;
  hit.start = {page, keys[at].cell};
  for (size_t i = 0; i < count; ++i) {
    const size_t n = at + i;
    const bool on_page = n < keys.size();
    const int cell = on_page ? keys[n].cell : next[n - keys.size()].cell;
    hit.cells.push_back({on_page ? page : page + 1, COLUMN_SLOTS[static_cast<size_t>(column_of(cell))], row_of(cell)});
  }
  return hit;
}

std::optional<SearchHit> BookSearch::scan_forward(const std::vector<uint16_t>& keys, int first, int last,
                                                  Accept accept) {
  const int total = pages_.total_pages();
  read_page(first, current_);
  for (int page = first; page <= last; ++page) {
    if (page < total) {
      read_page(page + 1, next_);
    } else {
      // Nothing follows the last page, so a hit never runs on from the end of the book to its
      // beginning.
      next_.clear();
    }
    for (size_t at = 0; at < current_.size(); ++at) {
      if (current_[at].key != keys[0] || !accept({page, current_[at].cell})) continue;
      if (matches_at(keys, current_, next_, at)) return hit_at(keys.size(), page, current_, next_, at);
    }
    std::swap(current_, next_);
  }
  return std::nullopt;
}

std::optional<SearchHit> BookSearch::scan_backward(const std::vector<uint16_t>& keys, int first, int last,
                                                   Accept accept) {
  const int total = pages_.total_pages();
  if (first < total) {
    // A hit that begins on the first page searched may end on the one after it, so that one is
    // loaded before the loop.
    read_page(first + 1, next_);
  } else {
    next_.clear();
  }
  for (int page = first; page >= last; --page) {
    read_page(page, current_);
    // The test comes before the decrement, so the unsigned index goes down to 0 and an empty page
    // is passed over.
    for (size_t at = current_.size(); at-- > 0;) {
      if (current_[at].key != keys[0] || !accept({page, current_[at].cell})) continue;
      if (matches_at(keys, current_, next_, at)) return hit_at(keys.size(), page, current_, next_, at);
    }
    std::swap(current_, next_);  // this page follows the one read next
  }
  return std::nullopt;
}

std::optional<SearchHit> BookSearch::find_next(const std::vector<uint16_t>& keys, BookPlace from) {
  const int total = pages_.total_pages();
  if (keys.empty() || total == 0) return std::nullopt;
  if (from.page < 1) from = {1, 0};
  if (from.page > total) from = {1, 0};
  // From page 3, cell 50 of a 5-page book, this covers page 3 from cell 50 to page 5; the second
  // scan covers page 1 to page 3 before cell 50.
  if (auto hit = scan_forward(keys, from.page, total, {from, false})) return hit;
  // Round from the first page, up to the page searched first, whose hits before `from` are left.
  return scan_forward(keys, 1, from.page, {from, true});
}

std::optional<SearchHit> BookSearch::find_previous(const std::vector<uint16_t>& keys, BookPlace before) {
  const int total = pages_.total_pages();
  if (keys.empty() || total == 0) return std::nullopt;
  // One past the last cell, so that a hit beginning in any cell of the last page counts as before
  // it.
  if (before.page > total) before = {total, CELLS_PER_PAGE};
  if (before.page < 1) before = {total, CELLS_PER_PAGE};
  if (auto hit = scan_backward(keys, before.page, 1, {before, true})) return hit;
  // Going round ends on the page searched first, now with the places at or after `before`, so a
  // hit exactly there is found last.
  return scan_backward(keys, total, before.page, {before, false});
}

}  // namespace soran
