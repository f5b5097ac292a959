#include "book/book_writer.h"

#include <string>

#include "book/book_file.h"
#include "book/compose_page.h"

namespace soran {

namespace {

// The page as the book holds it on the disk, into `out`: its rows and its separator line, each
// line feed a CR LF (what a text-mode write of them gives), made by copies of whole rows so that
// the page is written as it is. No cell holds a line feed: the composer ends a line at one.
void disk_form(const PageGrid& grid, int page, std::string& out) {
  out.clear();
  for (int row = 0; row < GRID_ROWS; ++row) {
    out.append(grid.cell(row, 0), ROW_TEXT_BYTES);
    out.append("\r\n");
  }
  std::string separator = page_separator(page);
  separator.pop_back();  // its line feed
  out.append(separator);
  out.append("\r\n");
}

}  // namespace

BookWriteResult write_book(TextFile& source, TextFile& book, const ConversionOptions& options,
                           uint32_t& progress_count, PageGrid& grid, const PageWritten& on_page,
                           AnnotationPlacer* placer) {
  BookWriteResult result;
  std::string page_bytes;
  progress_count = 0;
  for (int page = 1;; ++page) {
    compose_page(source, options, progress_count, grid, placer ? &placer->trace() : nullptr);
    if (placer) placer->place_page(page, static_cast<uint64_t>(source.tell()));
    disk_form(grid, page, page_bytes);
    if (!book.write_bytes(page_bytes)) return result;
    result.pages = page;
    if (on_page) on_page(page, progress_count);
    if (source.eof()) break;
  }
  result.ok = book.flush();
  return result;
}

}  // namespace soran
