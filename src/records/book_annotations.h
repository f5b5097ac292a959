// The annotations of a book as the page shows them: read once from the book's annotation file
// when the book is opened.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "book/text_annotation.h"
#include "machine/dos_services.h"

namespace soran {

class BookAnnotations {
 public:
  // The annotations of the book at `book_path`. A book without an annotation file, or with one
  // that is not a regular file, is too large or cannot be read, gets none; records that are
  // damaged are passed over. Loading never fails the book.
  static BookAnnotations load(DosServices& dos, const std::string& book_path);
  // The annotations given (made by hand, as a test or a benchmark does), ordered as a load
  // orders them.
  static BookAnnotations of(std::vector<PlacedAnnotation> annotations);

  // The readings, marks, side lines and external characters on `page` (from 1), in order of
  // slot (ascending) and then of first row.
  std::span<const PlacedAnnotation> page(int page) const;
  // Every heading, in the order of the book: by page, then column, then row.
  std::span<const PlacedAnnotation> headings() const { return headings_; }
  bool empty() const { return parts_.empty() && headings_.empty(); }

 private:
  std::vector<PlacedAnnotation> parts_;     // sorted by page, slot, first row
  std::vector<PlacedAnnotation> headings_;  // sorted in reading order
};

}  // namespace soran
