// One composed page of a book: 21 text rows of 73 bytes and a line feed, followed by a NUL, so
// that the whole page is one string. Characters run down the columns and the columns run right
// to left: ten columns on the right half-page, a gutter, ten on the left. Rows 0 to 19 hold the
// characters of a column; row 20 (the hanging row) takes only a mark that hangs below a full
// column.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace soran {

constexpr int GRID_ROWS = 21;
constexpr int ROW_TEXT_BYTES = 73;  // text bytes of a row; byte 73 is the line feed
constexpr int ROW_BYTES = ROW_TEXT_BYTES + 1;
constexpr int COLUMN_ROWS = 20;  // regular rows of a column (0 to 19)
constexpr int HANG_ROW = 20;
constexpr int PAGE_COLUMNS = 20;

// A column is known by its slot: the offset in the row of its cell's first byte.
constexpr int FIRST_SLOT = 71;            // first column of the right half-page
constexpr int LEFT_HALF_FIRST_SLOT = 35;  // first column of the left half-page
constexpr int LAST_SLOT = 8;              // last column of the left half-page
constexpr int GUTTER_SLOT = 41;           // where the column after slot 44 would be
constexpr int SLOT_STEP = 3;              // two bytes of the cell and a space between

// The twenty slots in reading order.
constexpr std::array<int, PAGE_COLUMNS> COLUMN_SLOTS = {71, 68, 65, 62, 59, 56, 53, 50, 47, 44,
                                                        35, 32, 29, 26, 23, 20, 17, 14, 11, 8};

struct PageGrid {
  std::array<char, GRID_ROWS * ROW_BYTES + 1> bytes{};

  // Spaces in every text byte, a line feed at the end of every row, the final NUL.
  void clear();

  // The 21 rows with their line feeds, without the final NUL.
  std::string_view text() const { return std::string_view(bytes.data(), GRID_ROWS * ROW_BYTES); }

  char* cell(int row, int slot) { return bytes.data() + row * ROW_BYTES + slot; }
  const char* cell(int row, int slot) const { return bytes.data() + row * ROW_BYTES + slot; }

  void set_cell(int row, int slot, uint8_t first, uint8_t second) {
    char* c = cell(row, slot);
    c[0] = static_cast<char>(first);
    c[1] = static_cast<char>(second);
  }
  // A double-byte code, lead byte in the high half.
  void set_cell(int row, int slot, uint16_t code) {
    set_cell(row, slot, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
  }
};

}  // namespace soran
