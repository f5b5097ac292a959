/*
 * Single-cell writes bump their row's version only when the stored value differs, so rewriting
 * identical content causes no redraw.
 */
#include "machine/text_memory.h"

#include <algorithm>

namespace soran {

void TextMemory::set_rows(int rows) {
  rows_ = std::clamp(rows, 1, MAX_TEXT_ROWS);
  // Rows beyond the new count are bumped too; no cell is cleared.
  for (int r = 0; r < MAX_TEXT_ROWS; ++r) touch(r);
}

void TextMemory::set_cell(int column, int row, TextCell cell) {
  TextCell& c = cells_[index(column, row)];
  if (c == cell) return;
  c = cell;
  touch(row);
}

void TextMemory::set_code(int column, int row, uint16_t code) {
  TextCell& c = cells_[index(column, row)];
  if (c.code == code) return;
  c.code = code;
  touch(row);
}

void TextMemory::set_attr(int column, int row, uint8_t attr) {
  TextCell& c = cells_[index(column, row)];
  if (c.attr == attr) return;
  c.attr = attr;
  touch(row);
}

void TextMemory::move_rows(int from, int to, int count) {
  if (count <= 0 || from == to) return;
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(0, from));
  auto last = first + static_cast<std::ptrdiff_t>(count) * TEXT_COLUMNS;
  auto dest = cells_.begin() + static_cast<std::ptrdiff_t>(index(0, to));
  if (to < from) {
    std::copy(first, last, dest);
  } else {
    // Moving down copies from the end: with rows 0 and 1 going to 1 and 2, a forward copy would
    // overwrite row 1 before reading it.
    std::copy_backward(first, last, dest + static_cast<std::ptrdiff_t>(count) * TEXT_COLUMNS);
  }
  // Source rows outside the destination keep their cells, so their versions stay.
  for (int r = to; r < to + count; ++r) touch(r);
}

}  // namespace soran
