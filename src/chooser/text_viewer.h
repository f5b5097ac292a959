// The text viewer: a look into a source file before it is chosen, as plain horizontal text on the
// whole screen, 22 lines at a time, with a mark at every line end that SPACE switches off and on.
// It keeps the screen it covers and gives it back exactly on CR.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/text_file.h"
#include "program/program.h"

namespace soran {

constexpr int VIEWER_MAX_LINES = 1000;     // lines indexed at most; the rest cannot be shown
constexpr size_t VIEWER_PIECE_BYTES = 80;  // a line is a piece of at most this many bytes
constexpr int VIEWER_TEXT_ROWS = 22;       // rows 3 to 24
constexpr int VIEWER_FIRST_ROW = 3;

// File positions of the starts of lines 0 to at most 999, a longer source line counting as
// several lines of 80 bytes.
struct LineIndex {
  std::vector<int64_t> starts;
  int last_line() const { return static_cast<int>(starts.size()) - 1; }
};

// Indexes `file` from its start: a position is stored before each read for as long as the file
// is not exhausted, so a file that ends with a line feed ends with an empty line.
LineIndex index_lines(TextFile& file);

// Shows the file of `source_path` until CR. Returns false at once, showing nothing, when the
// file cannot be opened (gone, or not a regular file); the caller says so. A UTF-8 file is shown
// in its Shift-JIS form, as it will be converted.
bool view_text_file(Program& program);

// Lines `top_line` onwards on rows 3 to 24, as many as there are up to `last_line`.
void draw_viewer_page(Program& program, TextFile& file, const LineIndex& index, int top_line,
                      bool show_marks);

// One line on row `row_offset` + 3 from column 1, not clearing the row first: the text without
// its line feed, then the line-end mark (1Fh in yellow) or a space; a piece without a line feed
// gets no mark. The text is kept on its row: tabs are spaced out to the next stop of eight, and
// what would pass column 80 is not written.
void draw_viewer_line(Program& program, int row_offset, bool show_marks, std::string_view text);

}  // namespace soran
