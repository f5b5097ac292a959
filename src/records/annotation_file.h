// The annotation file NAME.RBY beside the book NAME.SRN: where the readings, emphasis marks,
// side lines, external characters and headings of a tidied text stand on the book's pages.
// It is a text file of the program's own, in Shift-JIS with CR LF line ends, one record a line:
//
//   ; soran annotations 1                      the first line (any line that begins with ;)
//   R page slot first last reading             a reading beside rows first..last
//   E page slot first last mark                emphasis marks, mark 0..7 (EmphasisMark)
//   L page slot first last line                a side line, line 0..5 (SideLineStyle)
//   G page slot first last plane-row-cell      an external character by its JIS X 0213 code
//   H page slot first last level text          a heading, level 1..3, where it begins
//
// The fields are separated by one space; numbers are decimal; the text of R and H is the rest
// of the line. A record that does not have this form, or whose place is off the page, is
// passed over on its own, so a damaged file loses only its damaged lines.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "book/annotation_placer.h"
#include "book/text_annotation.h"
#include "machine/dos_services.h"

namespace soran {

constexpr char ANNOTATION_FILE_HEADER[] = "; soran annotations 1\r\n";
// Longer texts are cut (at a character boundary) when written, and such lines refused when read.
constexpr size_t ANNOTATION_TEXT_BYTES = 400;
constexpr size_t ANNOTATION_LINE_BYTES = 512;
// A larger file is no file of the program's making, and is not read at all.
constexpr uint64_t ANNOTATION_FILE_MAX_BYTES = 32ull * 1024 * 1024;
// Records past this many are not read: what a book can show is far less, and memory stays
// bounded whatever the file holds (the longest novels have under 100,000).
constexpr size_t ANNOTATION_MAX_RECORDS = 1'000'000;

// One record as the file holds it, its CR LF included (nothing for an annotation that has none),
// on its own or at the end of `out`.
std::string annotation_record(const PlacedAnnotation& placed);
void append_annotation_record(std::string& out, const PlacedAnnotation& placed);
// The records of `parts` one after another at the end of `out`, as the placer gives a page's.
void append_annotation_records(std::string& out, std::span<const PlacedPart> parts);
// A placer that makes the records of the annotation file as it places the annotations, each
// part straight into its line at the end of `records`: the conversion's, where no part is
// wanted for itself. `records` must outlive it.
class AnnotationRecordPlacer : public AnnotationPlacer {
 public:
  AnnotationRecordPlacer(TextAnnotations annotations, std::string& records);
  void place_page(int page, uint64_t consumed) override;
  // After the last page: the records of the annotations still open.
  void finish();

 private:
  std::string& records_;
};

// The annotation that a record line (with or without its line end) gives, or nothing when the
// line is not a record or names a place off the page.
std::optional<PlacedAnnotation> parse_annotation_record(std::string_view line);

// The whole content of an annotation file, its header and `records`, into `out`; false when a
// write failed.
bool write_annotation_contents(TextFile& out, std::string_view records);

// Writes the annotation file of the book at `book_path` through a scratch file, whole; with no
// annotations, removes an old one instead. False when it could not be written (or an old one
// could not go).
bool write_annotation_file(DosServices& dos, std::string_view book_path,
                           const PlacedAnnotations& annotations);
// The same from the records already made (append_annotation_record), line ends and all.
bool write_annotation_records(DosServices& dos, std::string_view book_path,
                              std::string_view records);

}  // namespace soran
