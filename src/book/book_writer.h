// The page loop of a conversion: composes the source page by page and writes the book.
#pragma once

#include <cstdint>
#include <functional>

#include "book/annotation_placer.h"
#include "book/conversion_options.h"
#include "book/page_grid.h"
#include "machine/text_file.h"

namespace soran {

struct BookWriteResult {
  int pages = 0;    // pages written to the book
  bool ok = false;  // false when a write failed; the book is then incomplete
};

// Called after each page is written, with its number (from 1) and the progress count.
using PageWritten = std::function<void(int page, uint32_t progress_count)>;

// Sets `progress_count` to 0, then composes `source` (open for reading) page by page with
// `options` and writes each page and its separator to `book` (open for writing in text mode),
// until the page on which the source ran out; text pushed back at the end of a page always goes
// on a following page. Flushes the book before returning. Stops at the first failed write.
// With a `placer` (a text that has annotations), each page is composed with its trace and the
// placer notes the annotations' places page by page.
BookWriteResult write_book(TextFile& source, TextFile& book, const ConversionOptions& options,
                           uint32_t& progress_count, PageGrid& grid,
                           const PageWritten& on_page = {}, AnnotationPlacer* placer = nullptr);

}  // namespace soran
