// The clippings of a book (.CUT beside it): Shift-JIS text with CR LF line ends that only ever
// grows, one clipping after another. A clipping is a header line naming its page, a line of 42
// spaces, one line per column cut from the page (its 21 cells of 2 bytes, in reading order) and
// a closing line of 42 spaces. The file is removed as a whole, never rewritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos_services.h"
#include "machine/text_file.h"

namespace soran {

constexpr int CLIP_COLUMN_CELLS = 21;       // cells of one page column, rows 3 to 23
constexpr size_t CLIP_LINE_BYTES = 42;      // every line the cutting writes
constexpr size_t CLIP_LINE_TABLE_SIZE = 1000;  // lines of the file the viewer can reach
constexpr size_t CLIP_LINE_READ_BYTES = 44;    // one line as the viewer reads it

// "=-=-=-=-=-= 切り抜きページ %3d =-=-=-=-=-=" with the page: 42 bytes for pages below 1000.
std::string clipping_header(int page);

// The whole clipping of `page` with these column lines (each 42 bytes, reading order), with
// LF line ends, as it is appended to the file.
std::string clipping_text(int page, const std::vector<std::string>& columns);

enum class ClippingAppend {
  Appended,
  NotOpened,   // the file could not be opened for appending
  NotWritten,  // a write failed (a full disk); the file is as it was before
};

// Appends `clipping` (LF line ends) to the clipping file at `path` in text mode. A clipping is
// stored whole or not at all: when a write fails part-way, the file is cut back to the length
// it had (or removed again when the cut created it), so that no header stands without its
// columns. A link at `path` is followed to the file it leads to; while the clipping is added the
// file's folder is held against other copies of the program.
ClippingAppend append_clipping(DosServices& dos, std::string_view path, std::string_view clipping);

// The start of every line of an open clipping file, as far as the table reaches, followed by
// the position where the reading stopped (the end of the file, or the start of line 1000 of a
// longer file). So the last entry is one past the last line shown: the viewer shows it as an
// empty line after the end. Lines are read in pieces of 44 bytes; a longer line counts as
// several lines.
std::vector<int64_t> index_clipping_lines(TextFile& file);

// The line that starts at `start`, without its line end.
std::string read_clipping_line(TextFile& file, int64_t start);

}  // namespace soran
