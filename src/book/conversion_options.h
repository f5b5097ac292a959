// The four choices that shape a conversion: half-width to full-width, digits to kanji numerals,
// dropping the spaces that begin a line, and which line ends start a new column. They come from
// the user's settings; the batch converter takes them from its command line.
#pragma once

namespace soran {

struct ConversionOptions {
  int to_full_width = 0;        // 1: half-width characters become full-width
  int to_kanji_numerals = 0;    // 1: digits become kanji numerals
  int skip_leading_spaces = 0;  // 1: spaces at the start of a source line are dropped
  int break_rule = 1;           // 1 rule A, 0 rule B: which line ends start a new column
};

}  // namespace soran
