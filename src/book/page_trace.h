// What the composer tells of a page beyond its grid, for a text that has annotations: for each
// cell it filled, the offset in the text of the character it put there; and the tails of lines
// that it sets toward the foot of their column. A text without annotations is composed without
// a trace, and nothing of this costs it anything.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "book/page_grid.h"

namespace soran {

// The tail of a line, bytes [begin, end) of the text, that ends `raise` characters above the
// foot of its column.
struct FootSetTail {
  uint64_t begin = 0;
  uint64_t end = 0;
  int raise = 0;
};

// A cell the composer filled: the offset in the text of its character, and where it is.
struct TracedCell {
  uint64_t offset;
  int slot;
  int row;
};

class PageTrace {
 public:
  // Every cell empty, before a page is composed.
  void clear() { count_ = 0; }
  // The composer fills each cell once, in reading order (down a column, then the next column),
  // so the cells it marks come in the order of the text.
  void mark(int row, int slot, uint64_t offset) {
    if (count_ < cells_.size()) cells_[count_++] = {offset, slot, row};
  }
  // The cells filled on the page, in reading order.
  std::span<const TracedCell> cells() const { return {cells_.data(), count_}; }
  // For the composer's tight loops: the room for further cells, and how far it was filled.
  TracedCell* room_begin() { return cells_.data() + count_; }
  TracedCell* room_end() { return cells_.data() + cells_.size(); }
  void filled_up_to(const TracedCell* next) { count_ = static_cast<size_t>(next - cells_.data()); }

  // The tails of the text in the order of their `begin`; set before the first page.
  void set_tails(std::vector<FootSetTail> tails) {
    tails_ = std::move(tails);
    next_ = 0;
    begun_ = false;
  }
  // The first tail that ends after `offset`, or null; tails before it are done with.
  const FootSetTail* tail_after(uint64_t offset) {
    while (next_ < tails_.size() && tails_[next_].end <= offset) {
      ++next_;
      begun_ = false;
    }
    return next_ < tails_.size() ? &tails_[next_] : nullptr;
  }
  // Whether the tail that tail_after gave has been given its place (on this page or an earlier).
  bool tail_begun() const { return begun_; }
  void begin_tail() { begun_ = true; }
  void end_tail() {
    ++next_;
    begun_ = false;
  }

 private:
  std::array<TracedCell, GRID_ROWS * PAGE_COLUMNS> cells_;
  size_t count_ = 0;
  std::vector<FootSetTail> tails_;
  size_t next_ = 0;
  bool begun_ = false;
};

}  // namespace soran
