#include "records/book_annotations.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include "records/annotation_file.h"
#include "records/companion_files.h"

namespace soran {

namespace {

// Reads the rest of a line that did not fit the record's bound, so that the next read starts a
// line, counting what it reads into `read`. False at the end of the file or of the bound.
bool skip_rest_of_line(TextFile& file, std::string& scratch, uint64_t& read) {
  while (read <= ANNOTATION_FILE_MAX_BYTES && file.gets(scratch, ANNOTATION_LINE_BYTES)) {
    read += scratch.size();
    if (scratch.back() == '\n') return true;
  }
  return false;
}

// The columns of a page in reading order (right to left): slots descending.
bool before_in_book(const PlacedAnnotation& a, const PlacedAnnotation& b) {
  return std::tuple(a.page, -a.slot, a.first_row) < std::tuple(b.page, -b.slot, b.first_row);
}

bool before_on_page(const PlacedAnnotation& a, const PlacedAnnotation& b) {
  return std::tuple(a.page, a.slot, a.first_row) < std::tuple(b.page, b.slot, b.first_row);
}

}  // namespace

BookAnnotations BookAnnotations::load(DosServices& dos, const std::string& book_path) {
  BookAnnotations loaded;
  if (!names_companions(book_path)) return loaded;
  std::string path = annotation_file_path(book_path);
  // A link or anything else that is not a plain file is not ours; nor is a file too large to
  // have been written for a book.
  if (dos.entry_kind(path) != DosServices::EntryKind::File) return loaded;
  std::optional<uint32_t> size = dos.file_size(path);
  if (!size || *size > ANNOTATION_FILE_MAX_BYTES) return loaded;
  std::unique_ptr<TextFile> file = dos.open_text(path, TextFile::Mode::Read);
  if (!file || file->size() > static_cast<int64_t>(ANNOTATION_FILE_MAX_BYTES)) return loaded;

  // The bound holds even when the file grows while it is read.
  uint64_t read = 0;
  std::string line;
  size_t records = 0;
  while (read <= ANNOTATION_FILE_MAX_BYTES && records < ANNOTATION_MAX_RECORDS &&
         file->gets(line, ANNOTATION_LINE_BYTES)) {
    read += line.size();
    if (line.back() != '\n' && line.size() == ANNOTATION_LINE_BYTES) {
      if (!skip_rest_of_line(*file, line, read)) break;
      continue;  // a record is never this long
    }
    if (line.back() != '\n') break;  // the file was cut inside its last record
    std::optional<PlacedAnnotation> placed = parse_annotation_record(line);
    if (!placed) continue;
    ++records;
    auto& into = placed->kind == AnnotationKind::Heading ? loaded.headings_ : loaded.parts_;
    into.push_back(std::move(*placed));
  }
  std::stable_sort(loaded.parts_.begin(), loaded.parts_.end(), before_on_page);
  std::stable_sort(loaded.headings_.begin(), loaded.headings_.end(), before_in_book);
  return loaded;
}

std::span<const PlacedAnnotation> BookAnnotations::page(int page) const {
  auto first = std::partition_point(parts_.begin(), parts_.end(),
                                    [page](const PlacedAnnotation& a) { return a.page < page; });
  auto last = std::partition_point(first, parts_.end(),
                                   [page](const PlacedAnnotation& a) { return a.page == page; });
  return {first, last};
}

}  // namespace soran
