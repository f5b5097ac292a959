// The page composer: lays horizontal Shift-JIS text out into one vertical page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "book/conversion_options.h"
#include "book/page_grid.h"
#include "book/page_trace.h"
#include "machine/text_file.h"

namespace soran {

constexpr size_t LINE_PIECE_BYTES = 1023;     // a longer source line is composed in pieces
constexpr char HALF_PAGE_MARKER[] = "$$$$$";  // a line starting so ends the half-page

// Composes one page from `source` (open for reading in text mode) into `grid`, applying the
// line-break rules and the character conversions that `options` ask for. Adds the bytes of the
// lines it reads to `progress_count` and takes back what it pushes back. Leaves the source at
// the first byte not placed on this page, so that the next call continues there; after the
// page on which the source ran out, `source.eof()` is true.
//
// With a `trace` (for a text that has annotations), also marks in it the offset in the source
// of each cell's character, and sets the trace's tails toward the foot of their columns; the
// page is otherwise composed just as without.
void compose_page(TextFile& source, const ConversionOptions& options, uint32_t& progress_count,
                  PageGrid& grid, PageTrace* trace = nullptr);

}  // namespace soran
