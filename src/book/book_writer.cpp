#include "book/book_writer.h"

#include "book/book_file.h"
#include "book/compose_page.h"

namespace soran {

BookWriteResult write_book(TextFile& source, TextFile& book, const ConversionOptions& options,
                           uint32_t& progress_count, PageGrid& grid, const PageWritten& on_page,
                           AnnotationPlacer* placer) {
  BookWriteResult result;
  progress_count = 0;
  for (int page = 1;; ++page) {
    compose_page(source, options, progress_count, grid, placer ? &placer->trace() : nullptr);
    if (placer) placer->place_page(page, static_cast<uint64_t>(source.tell()));
    if (!book.write(grid.text()) || !book.write(page_separator(page))) return result;
    result.pages = page;
    if (on_page) on_page(page, progress_count);
    if (source.eof()) break;
  }
  result.ok = book.flush();
  return result;
}

}  // namespace soran
