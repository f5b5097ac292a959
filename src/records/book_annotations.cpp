#include "records/book_annotations.h"

#include <algorithm>
#include <memory>
#include <utility>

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

// Where a part goes among the others: by page, then by column (slots ascending, or descending
// for the reading order of the book), then by first row. Parts that tie keep the file's order.
uint64_t order_key(const PlacedAnnotation& a, bool reading_order) {
  // The loaded values are checked: pages below 2^24, slots and rows below 2^8.
  uint64_t slot = static_cast<uint64_t>(reading_order ? 255 - a.slot : a.slot);
  return static_cast<uint64_t>(a.page) << 16 | slot << 8 | static_cast<uint64_t>(a.first_row);
}

// Sorts `parts` by their keys. The keys and the places are sorted, not the parts themselves,
// so that each part (and its text) moves once: a long novel has many of them.
void sort_parts(std::vector<PlacedAnnotation>& parts, bool reading_order) {
  std::vector<std::pair<uint64_t, uint32_t>> order(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    order[i] = {order_key(parts[i], reading_order), static_cast<uint32_t>(i)};
  }
  if (std::is_sorted(order.begin(), order.end())) return;
  std::sort(order.begin(), order.end());
  std::vector<PlacedAnnotation> sorted;
  sorted.reserve(parts.size());
  for (const auto& [key, index] : order) sorted.push_back(std::move(parts[index]));
  parts = std::move(sorted);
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

  // A record takes some twenty bytes; a file of anything else gets no more than a long novel's.
  loaded.parts_.reserve(std::min<size_t>(static_cast<size_t>(file->size()) / 20, 200'000));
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
  sort_parts(loaded.parts_, false);
  sort_parts(loaded.headings_, true);
  return loaded;
}

BookAnnotations BookAnnotations::of(std::vector<PlacedAnnotation> annotations) {
  BookAnnotations given;
  for (PlacedAnnotation& a : annotations) {
    (a.kind == AnnotationKind::Heading ? given.headings_ : given.parts_).push_back(std::move(a));
  }
  sort_parts(given.parts_, false);
  sort_parts(given.headings_, true);
  return given;
}

std::span<const PlacedAnnotation> BookAnnotations::page(int page) const {
  auto first = std::partition_point(parts_.begin(), parts_.end(),
                                    [page](const PlacedAnnotation& a) { return a.page < page; });
  auto last = std::partition_point(first, parts_.end(),
                                   [page](const PlacedAnnotation& a) { return a.page == page; });
  return {first, last};
}

}  // namespace soran
