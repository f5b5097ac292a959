// What the composer tells of a page beyond its grid, for a text that has annotations: where the
// character of each cell it filled lies in the text, as runs of cells; and the tails of lines
// that it sets toward the foot of their column. A text without annotations is composed without
// a trace, and nothing of this costs it anything.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "book/page_grid.h"
#include "book/text_annotation.h"

namespace soran {

// Cells the composer filled one after another down one column with characters that follow one
// another in the text, each 1 << shift bytes long (1 or 2): cell i of the run is at row
// first_row + i, and its character at offset + (i << shift). The characters of a source line set
// down a column make one run, so a page is told in a few runs a column.
struct TracedRun {
  uint64_t offset;  // the character of the first cell
  uint64_t last;    // the character of the last cell
  uint16_t slot;
  uint8_t first_row;
  uint8_t count;  // at least 1
  uint8_t shift;

  // How many cells of the run hold characters that begin before `at` (0 to count): those of
  // the whole characters before it, and one more for a character that `at` falls inside.
  int cells_before(uint64_t at) const {
    if (at <= offset) return 0;
    if (at > last) return count;
    return static_cast<int>((at - offset + shift) >> shift);
  }
};

// A cell of a run, as the cells of a page are checked one at a time.
struct TracedCell {
  uint64_t offset;
  int slot;
  int row;
};

class PageTrace {
 public:
  // No cell filled, before a page is composed.
  void clear() { count_ = 0; }
  // A run of `count` cells from `first_row` down column `slot`, from `offset` on: it lengthens
  // the last run when it goes on where that ended. The composer fills each cell once, in reading
  // order (down a column, then the next column), so the runs come in the order of the text.
  void add(int first_row, int slot, uint64_t offset, int count, int width) {
    const uint8_t shift = width == 2 ? 1 : 0;
    const uint64_t last_offset = offset + (static_cast<uint64_t>(count - 1) << shift);
    if (count_ > 0) {
      TracedRun& run = runs_[count_ - 1];
      if (run.slot == slot && run.shift == shift && run.first_row + run.count == first_row &&
          run.last + static_cast<uint64_t>(width) == offset) {
        run.count = static_cast<uint8_t>(run.count + count);
        run.last = last_offset;
        return;
      }
    }
    if (count_ < runs_.size() - 1) {
      runs_[count_++] = {offset, last_offset, static_cast<uint16_t>(slot),
                         static_cast<uint8_t>(first_row), static_cast<uint8_t>(count), shift};
    }
  }
  // The runs of the page, in reading order.
  std::span<const TracedRun> runs() const { return {runs_.data(), count_}; }
  // The same, followed by a run that lies past every offset (not counted among them): a walk
  // that looks for the run of an offset needs no test of the end.
  std::span<const TracedRun> runs_before_end() {
    constexpr uint64_t PAST = std::numeric_limits<uint64_t>::max();
    runs_[count_] = {PAST, PAST, 0, 0, 1, 0};
    return runs();
  }
  // Every cell of the runs, one by one, in reading order.
  template <typename Visit>
  void for_each_cell(Visit&& visit) const {
    for (const TracedRun& run : runs()) {
      for (int i = 0; i < run.count; ++i) {
        visit(TracedCell{run.offset + (static_cast<uint64_t>(i) << run.shift), run.slot,
                         run.first_row + i});
      }
    }
  }

  // The annotations of the text, in the order of their begin: those of kind RaiseFromFoot are
  // the tails. Set before the first page; they must outlive the trace's use.
  void set_tails(std::span<const TextAnnotation> annotations) {
    next_ = annotations.data();
    last_ = annotations.data() + annotations.size();
    begun_ = false;
  }
  // The first tail that ends after `offset`, or null; tails before it are done with.
  const TextAnnotation* tail_after(uint64_t offset) {
    const TextAnnotation* at = next_;
    // Tails are few among the annotations: four are passed over at a time while none is one.
    while (last_ - at >= 4 && !is_tail(at[0]) && !is_tail(at[1]) && !is_tail(at[2]) &&
           !is_tail(at[3])) {
      at += 4;
    }
    while (at != last_ && (!is_tail(*at) || at->end <= at->begin || at->end <= offset)) ++at;
    if (at != next_) {
      next_ = at;
      begun_ = false;
    }
    return at != last_ ? at : nullptr;
  }
  static bool is_tail(const TextAnnotation& annotation) {
    return annotation.kind == AnnotationKind::RaiseFromFoot;
  }
  // Whether the tail that tail_after gave has been given its place (on this page or an earlier).
  bool tail_begun() const { return begun_; }
  void begin_tail() { begun_ = true; }
  void end_tail() {
    ++next_;
    begun_ = false;
  }

 private:
  // A run holds at least one cell; and room for the run past the end.
  std::array<TracedRun, GRID_ROWS * PAGE_COLUMNS + 1> runs_;
  size_t count_ = 0;
  const TextAnnotation* next_ = nullptr;
  const TextAnnotation* last_ = nullptr;
  bool begun_ = false;
};

}  // namespace soran
