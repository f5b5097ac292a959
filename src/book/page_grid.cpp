/*
 * Blanks a whole page in place, so cells can then be set singly.
 */
#include "book/page_grid.h"

#include <cstring>

namespace soran {

void PageGrid::clear() {
  for (int row = 0; row < GRID_ROWS; ++row) {
    char* line = bytes.data() + row * ROW_BYTES;
    std::memset(line, ' ', ROW_TEXT_BYTES);
    line[ROW_TEXT_BYTES] = '\n';
  }
  // Index 21 * 74 = 1554, the array's last byte.
  bytes[GRID_ROWS * ROW_BYTES] = '\0';
}

}  // namespace soran
