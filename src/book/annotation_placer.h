// The places of a text's annotations in its book: the composer marks in a page trace where each
// cell's character lies in the text, and the placer turns the annotations' spans of the text into
// parts on the columns of the pages. A reading whose base the composer split across columns or
// pages gets, in each part, the share of its characters that the part's base cells carry.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/page_trace.h"
#include "book/text_annotation.h"

namespace soran {

// A part as the placer gives it: a PlacedAnnotation whose text (the reading or its share, the
// heading's text) is a view of the annotation's, good as long as the placer is.
struct PlacedPart {
  AnnotationKind kind = AnnotationKind::Ruby;
  uint8_t style = 0;
  uint32_t code = 0;
  int page = 1;
  int slot = 0;
  int first_row = 0;
  int last_row = 0;
  std::string_view text;
};

// The part with a text of its own.
PlacedAnnotation placed_annotation(const PlacedPart& part);

// Takes, after each page (and whenever many have gathered), the parts done with (a book has
// thousands: one call for many parts, not one a part), in the order in which their annotations
// were done.
using PlacedSink = std::function<void(std::span<const PlacedPart> parts)>;

class AnnotationPlacer {
 public:
  // `annotations` in the order of their begin, as the tidying gives them. The parts go to
  // `sink` as their annotations are done with; without a sink, finish() gives them all.
  explicit AnnotationPlacer(TextAnnotations annotations, PlacedSink sink = {});

  // The trace for the composer, for every page of the book in turn; it carries the tails of
  // lines set toward the foot.
  PageTrace& trace() { return trace_; }

  // After page `page` (from 1) is composed with the trace: `consumed` is the offset of the
  // first byte of the text not placed yet. Notes the parts of the annotations on the page.
  void place_page(int page, uint64_t consumed);

  // After the last page: the parts not given yet to the sink, and without a sink, every part
  // placed, in the order in which the annotations were done.
  PlacedAnnotations finish();

 private:
  // An annotation whose span runs past the page composed last, with its parts so far.
  struct Open {
    size_t index;
    std::vector<PlacedPart> parts;
  };

  void add_parts(const TextAnnotation& annotation, int page, size_t first_cell,
                 std::vector<PlacedPart>& parts) const;
  void place_across(const TextAnnotation& annotation, int page, const TracedCell* first);
  void close(const TextAnnotation& annotation, std::vector<PlacedPart>& parts);
  void add_done(const PlacedPart& part);
  void give_done();

  TextAnnotations annotations_;
  PageTrace trace_;
  size_t next_ = 0;  // the first annotation no page has reached yet
  std::vector<Open> open_;
  PlacedSink sink_;
  // The parts done with since the sink had the last ones: the first `done_count_` of a room of
  // fixed size, which goes to the sink whenever it is full.
  static constexpr size_t DONE_ROOM = 1024;
  std::vector<PlacedPart> done_;
  size_t done_count_ = 0;
  PlacedAnnotations placed_;      // without a sink
  // Room kept from one annotation to the next: the columns of one that spans several, the
  // bases and shares of a reading split among them.
  std::vector<PlacedPart> columns_;
  std::vector<int> bases_;
  std::vector<std::string_view> shares_;
};

// Splits `reading` (Shift-JIS) among parts of `bases` base cells each, in proportion, never
// inside a character: the share of each part, in order.
std::vector<std::string> split_reading(std::string_view reading, const std::vector<int>& bases);
// The same as views of `reading`, into `shares`.
void split_reading_into(std::string_view reading, std::span<const int> bases,
                        std::vector<std::string_view>& shares);

}  // namespace soran
