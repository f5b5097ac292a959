// Shared by the conversion tests: composing sources given as bytes, reading a grid by columns,
// and checking the shape every grid must have.
#pragma once

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "book/compose_page.h"
#include "book/conversion_options.h"
#include "book/page_grid.h"
#include "machine/text_file.h"
#include "support/test_support.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran::test {

// The vertical-form codes, as bytes, for expected cells.
inline const std::string V_OPEN_CORNER = "\xEB\xD2";   // 「
inline const std::string V_CLOSE_CORNER = "\xEB\xD3";  // 」
inline const std::string V_OPEN_PAREN = "\xEB\xD4";
inline const std::string V_CLOSE_PAREN = "\xEB\xD5";
inline const std::string V_COMMA = "\xEB\xE2";   // 、
inline const std::string V_PERIOD = "\xEB\xE3";  // 。
inline const std::string BLANK = "  ";           // an empty cell

// A distinct double-byte character for each k (0 to 944): kanji, none of them a mark or digit.
inline std::string kanji(int k) {
  return {static_cast<char>(0x89 + k / 63), static_cast<char>(0x40 + k % 63)};
}
inline std::string kanji_run(int count, int first = 0) {
  std::string s;
  for (int k = first; k < first + count; ++k) s += kanji(k);
  return s;
}

struct Composed {
  std::vector<PageGrid> pages;
  std::vector<uint32_t> progress;  // progress_count after each page
};

// Composes `source` page by page the way a conversion does, until the page on which the source
// ran out (bounded, so that a composer that stops advancing fails instead of hanging).
inline Composed compose_all(std::string_view source, const ConversionOptions& settings = {},
                            size_t max_pages = 100000) {
  TempDir dir;
  write_file(dir / "SOURCE.TXT", source);
  auto file = TextFile::open((dir / "SOURCE.TXT").string(), TextFile::Mode::Read);
  EXPECT_TRUE(file);
  Composed out;
  if (!file) return out;
  uint32_t progress = 0;
  do {
    PageGrid grid;
    compose_page(*file, settings, progress, grid);
    out.pages.push_back(grid);
    out.progress.push_back(progress);
  } while (!file->eof() && out.pages.size() < max_pages);
  EXPECT_TRUE(file->eof()) << "the composer did not reach the end of the source";
  return out;
}

// The 21 cells of column `index` (0 to 19 in reading order), two bytes each.
inline std::string column(const PageGrid& grid, int index) {
  std::string cells;
  int slot = COLUMN_SLOTS[static_cast<size_t>(index)];
  for (int row = 0; row < GRID_ROWS; ++row) cells.append(grid.cell(row, slot), 2);
  return cells;
}

// A column as the cells given, the rest of it blank.
inline std::string cells(std::string_view given) {
  std::string c(given);
  c.resize(GRID_ROWS * 2, ' ');
  return c;
}

// Cells readable in a failure message: characters in UTF-8, vertical-form codes as <EBxx>.
inline std::string describe(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    std::string_view cell = bytes.substr(i, 2);
    auto b0 = static_cast<uint8_t>(cell[0]);
    auto b1 = cell.size() > 1 ? static_cast<uint8_t>(cell[1]) : 0;
    if (b0 == 0xEB || b0 < 0x20 || b0 == 0x7F || b0 == 0x80 || b0 >= 0xFD ||
        (b1 != 0 && b1 < 0x20)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "<%02X%02X>", b0, b1);
      out += hex;
    } else if (cell == "  ") {
      out += "_";
    } else {
      out += sjis_to_utf8(cell);
    }
  }
  return out;
}

// Every grid has 21 rows of 73 text bytes and a line feed, a final NUL, and spaces everywhere
// outside the cells of its twenty columns (the margin, the gutter, the bytes between columns).
inline void expect_grid_shape(const PageGrid& grid) {
  ASSERT_EQ(grid.bytes.back(), '\0');
  for (int row = 0; row < GRID_ROWS; ++row) {
    const char* line = grid.bytes.data() + row * ROW_BYTES;
    ASSERT_EQ(line[ROW_TEXT_BYTES], '\n') << "row " << row;
    std::vector<bool> in_cell(ROW_TEXT_BYTES, false);
    for (int slot : COLUMN_SLOTS) in_cell[slot] = in_cell[slot + 1] = true;
    for (int k = 0; k < ROW_TEXT_BYTES; ++k) {
      if (!in_cell[k]) {
        ASSERT_EQ(line[k], ' ') << "row " << row << " byte " << k;
      }
      ASSERT_NE(line[k], '\0') << "row " << row << " byte " << k;
      ASSERT_NE(line[k], '\n') << "row " << row << " byte " << k;
    }
  }
}

// No cell holds a trail byte without its lead: a cell is a double-byte character (or a lead byte
// alone before a space), a single byte before a space, or a half-width kana and its mark.
inline void expect_whole_characters(const PageGrid& grid) {
  for (int index = 0; index < PAGE_COLUMNS; ++index) {
    int slot = COLUMN_SLOTS[static_cast<size_t>(index)];
    for (int row = 0; row < GRID_ROWS; ++row) {
      auto b0 = static_cast<uint8_t>(grid.cell(row, slot)[0]);
      auto b1 = static_cast<uint8_t>(grid.cell(row, slot)[1]);
      if (is_sjis_lead(b0)) continue;
      EXPECT_TRUE(b1 == ' ' || b1 == 0xDE || b1 == 0xDF)
          << "column " << index << " row " << row << ": " << describe(grid.cell(row, slot));
    }
  }
}

// The grid holds exactly the columns given (in reading order from the right), the others blank.
inline void expect_columns(const PageGrid& grid, const std::vector<std::string>& expected) {
  expect_grid_shape(grid);
  for (int index = 0; index < PAGE_COLUMNS; ++index) {
    std::string want = index < static_cast<int>(expected.size())
                           ? cells(expected[static_cast<size_t>(index)])
                           : cells("");
    std::string got = column(grid, index);
    EXPECT_EQ(describe(got), describe(want)) << "column " << index;
    EXPECT_EQ(got, want) << "column " << index;
  }
}

inline ConversionOptions settings_with(int full_width, int kanji_numerals, int skip_spaces, int rule) {
  ConversionOptions s;
  s.to_full_width = full_width;
  s.to_kanji_numerals = kanji_numerals;
  s.skip_leading_spaces = skip_spaces;
  s.break_rule = rule;
  return s;
}
constexpr int RULE_A = 1;
constexpr int RULE_B = 0;

}  // namespace soran::test
