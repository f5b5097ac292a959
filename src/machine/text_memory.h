// The text memory of the substitute machine: 80 columns of cells, each a 16-bit character
// word and an attribute byte, exactly as the console writes them.
//
// Character word: a single-byte character is its code (high byte 0). A full-width character
// fills two cells: left word (j1 - 20h) + 100h * j2, right word (j1 - 20h) + 100h * (j2 + 80h),
// where (j1, j2) is its JIS code. A cleared cell holds 0020h.
// Attribute: bit 0 visible, bit 1 blink, bit 2 reverse, bit 3 underline, bit 4 vertical line,
// bits 5..7 colour (5 blue, 6 red, 7 green).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace soran {

constexpr int TEXT_COLUMNS = 80;
constexpr int MAX_TEXT_ROWS = 31;  // the largest line mode; 25 in normal use

namespace attr_bits {
constexpr uint8_t VISIBLE = 0x01;
constexpr uint8_t BLINK = 0x02;
constexpr uint8_t REVERSE = 0x04;
constexpr uint8_t UNDERLINE = 0x08;
constexpr uint8_t VERTICAL_LINE = 0x10;
constexpr uint8_t COLOUR_MASK = 0xE0;
}  // namespace attr_bits

struct TextCell {
  uint16_t code = 0x0020;
  uint8_t attr = 0xE1;  // white, visible
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

class TextMemory {
 public:
  // The line mode: 20, 25 or 31 rows. The console picks it at start; the host shows that many.
  int rows() const { return rows_; }
  void set_rows(int rows);

  // 0-based positions; callers keep them on the screen.
  const TextCell& cell(int column, int row) const { return cells_[index(column, row)]; }
  void set_cell(int column, int row, TextCell cell);
  void set_code(int column, int row, uint16_t code);
  void set_attr(int column, int row, uint8_t attr);

  // Copies whole rows [from, from + count) to [to, to + count); rows may overlap.
  void move_rows(int from, int to, int count);

  // Changes whenever a cell of the row changes, so that a host redraws only what changed.
  uint32_t row_version(int row) const { return row_versions_[static_cast<size_t>(row)]; }

 private:
  static size_t index(int column, int row) {
    return static_cast<size_t>(row) * TEXT_COLUMNS + static_cast<size_t>(column);
  }
  void touch(int row) { ++row_versions_[static_cast<size_t>(row)]; }

  int rows_ = 25;
  std::array<TextCell, TEXT_COLUMNS * MAX_TEXT_ROWS> cells_{};
  std::array<uint32_t, MAX_TEXT_ROWS> row_versions_{};
};

// The hardware cursor, which the console's screen cursor drives.
struct HardwareCursor {
  int column = 0;  // 0-based
  int row = 0;
  bool shown = true;
  bool blink = false;  // bit 0 of the cursor mode: the window shows an underline when set, a block when clear
  uint32_t version = 0;  // changes with every change above
};

}  // namespace soran
