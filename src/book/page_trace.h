// What the composer tells of a page beyond its grid, for a text that has annotations: for each
// cell it filled, the offset in the text of the character it put there; and the tails of lines
// that it sets toward the foot of their column. A text without annotations is composed without
// a trace, and nothing of this costs it anything.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "book/page_grid.h"

namespace soran {

// The column of a slot, 0 to PAGE_COLUMNS - 1 in reading order (the inverse of COLUMN_SLOTS).
constexpr int column_of_slot(int slot) {
  return slot > GUTTER_SLOT ? (FIRST_SLOT - slot) / SLOT_STEP
                            : PAGE_COLUMNS / 2 + (LEFT_HALF_FIRST_SLOT - slot) / SLOT_STEP;
}

// The tail of a line, bytes [begin, end) of the text, that ends `raise` characters above the
// foot of its column.
struct FootSetTail {
  uint64_t begin = 0;
  uint64_t end = 0;
  int raise = 0;
};

class PageTrace {
 public:
  static constexpr uint64_t NO_CHARACTER = UINT64_MAX;

  PageTrace() { clear(); }

  // Every cell empty, before a page is composed.
  void clear() {
    for (auto& column : offsets_) column.fill(NO_CHARACTER);
  }
  void mark(int row, int slot, uint64_t offset) {
    offsets_[static_cast<size_t>(column_of_slot(slot))][static_cast<size_t>(row)] = offset;
  }
  // The offset of the character in the cell, or NO_CHARACTER.
  uint64_t offset(int row, int slot) const {
    return offsets_[static_cast<size_t>(column_of_slot(slot))][static_cast<size_t>(row)];
  }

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
  std::array<std::array<uint64_t, GRID_ROWS>, PAGE_COLUMNS> offsets_;
  std::vector<FootSetTail> tails_;
  size_t next_ = 0;
  bool begun_ = false;
};

}  // namespace soran
