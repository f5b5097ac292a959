// Cutting a clipping: the person picks a range of the page's columns with the cursor, from the
// first to the last in reading order; the characters are read back from the screen, turned
// from their vertical forms into horizontal ones and appended to the book's clipping file
// under a header naming the page. The text also goes to the desktop's clipboard.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program/program.h"

namespace soran {

// The text columns of the page lie at screen columns 72, 69, ..., 45 (the right-hand page, read
// first) and 36, 33, ..., 9 (the left-hand page); the cursor moves over these alone.
constexpr int CLIP_FIRST_COLUMN = 72;  // the rightmost, read first
constexpr int CLIP_LAST_COLUMN = 9;
int column_to_the_right(int x);  // x + 3, over the gutter from 39 to 45, not beyond 72
int column_to_the_left(int x);   // x - 3, over the gutter from 42 to 36, not below 9

// The lines of a clipping of the columns from `first` leftwards to `last`, each its 21 cells in
// horizontal form, 42 bytes.
std::vector<std::string> read_clipping_columns(const Console& console, int first, int last);

// The column lines as the clipboard takes them: UTF-8, one line per column, control characters
// as spaces, without the blank cells at their ends.
std::string clipboard_text(const std::vector<std::string>& columns);

// Lets the person cut columns of `page` into the clipping file at `path` (none when empty).
// A file that cannot be opened, or a write that fails, is reported on row 25 and leaves the
// file as it was. Returns `page`.
int cut_clipping(Program& program, std::string_view path, int page);

}  // namespace soran
