// The user's settings: where books go, what the chooser lists, the page colours and style, the
// automatic page-turning interval, the page-turn beep and the four conversion options.
// Loaded from and saved to SORAN.DEF (library/settings_file.h).
#pragma once

#include <cstddef>
#include <string>

#include "book/conversion_options.h"

namespace soran {

constexpr size_t BOOK_DIR_WIDTH = 81;    // bytes of book_dir (an 82-byte field with its NUL)
constexpr size_t SOURCE_EXT_WIDTH = 3;   // bytes of source_ext (a 4-byte field with its NUL)

struct Settings {
  std::string book_dir;           // empty (the current directory) or a path ending in '\'
  std::string source_ext = "*";   // extension without the dot, or "*" for every file
  int bg_red = 15;                // 0..15, the page background colour
  int bg_green = 14;
  int bg_blue = 12;
  int text_color = 0;             // 0..7, colour of the page text
  int bg_style = 0;               // 0 book, 1 manuscript paper
  int auto_page_seconds = 15;     // 1..30
  int page_beep = 0;              // 1 on, 0 off
  int to_full_width = 0;          // 1: half-width characters become full-width when converting
  int to_kanji_numerals = 0;      // 1: digits become kanji numerals when converting
  int skip_leading_spaces = 0;    // 1: spaces at the start of a source line are dropped
  int break_rule = 1;             // 1 rule A, 0 rule B: which line ends start a new column
};

// The conversion choices among the settings.
inline ConversionOptions conversion_options(const Settings& s) {
  return {s.to_full_width, s.to_kanji_numerals, s.skip_leading_spaces, s.break_rule};
}

}  // namespace soran
