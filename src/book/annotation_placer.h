// The places of a text's annotations in its book: the composer marks in a page trace where each
// cell's character lies in the text, and the placer turns the annotations' spans of the text into
// parts on the columns of the pages. A reading whose base the composer split across columns or
// pages gets, in each part, the share of its characters that the part's base cells carry.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "book/page_trace.h"
#include "book/text_annotation.h"

namespace soran {

// Takes each part as it is placed.
using PlacedSink = std::function<void(const PlacedAnnotation& part)>;

class AnnotationPlacer {
 public:
  // `annotations` in the order of their begin, as the tidying gives them. Each part goes to
  // `sink` as soon as its annotation is done with; without a sink, finish() gives them all.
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
    PlacedAnnotations parts;
  };

  void add_parts(const TextAnnotation& annotation, int page, size_t first_cell,
                 PlacedAnnotations& parts) const;
  void place_closed(const TextAnnotation& annotation, int page, size_t first_cell);
  void close(const TextAnnotation& annotation, PlacedAnnotations parts);
  void give(const PlacedAnnotation& part);

  TextAnnotations annotations_;
  PageTrace trace_;
  size_t next_ = 0;  // the first annotation no page has reached yet
  std::vector<Open> open_;
  PlacedSink sink_;
  PlacedAnnotations placed_;  // without a sink
};

// Splits `reading` (Shift-JIS) among parts of `bases` base cells each, in proportion, never
// inside a character: the share of each part, in order.
std::vector<std::string> split_reading(std::string_view reading, const std::vector<int>& bases);

}  // namespace soran
