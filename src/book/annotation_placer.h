// The places of a text's annotations in its book: the composer tells in a page trace where the
// characters of its runs of cells lie in the text, and the placer turns the annotations' spans of
// the text into parts on the columns of the pages. A reading whose base the composer split across
// columns or pages gets, in each part, the share of its characters that the part's base cells
// carry.
#pragma once

#include <array>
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
  virtual ~AnnotationPlacer() = default;

  // The trace for the composer, for every page of the book in turn; it carries the tails of
  // lines set toward the foot.
  PageTrace& trace() { return trace_; }

  // After page `page` (from 1) is composed with the trace: `consumed` is the offset of the
  // first byte of the text not placed yet. Notes the parts of the annotations on the page.
  virtual void place_page(int page, uint64_t consumed);

  // After the last page: the parts not given yet to the sink, and without a sink, every part
  // placed, in the order in which the annotations were done.
  PlacedAnnotations finish();

 protected:
  // The work of place_page: gives each part done with on the page to `take` (a call that takes
  // a const PlacedPart&), in the order in which their annotations were done. A placer that
  // turns the parts straight into something else calls it with its own `take`, which the walk
  // then makes in place, without a part kept between.
  template <typename Take>
  void place_parts(int page, uint64_t consumed, Take&& take);
  // The work of finish: gives the parts of the annotations still open to `take`.
  template <typename Take>
  void finish_parts(Take&& take);

 private:
  // An annotation whose span runs past the page composed last, with its parts so far.
  struct Open {
    size_t index;
    std::vector<PlacedPart> parts;
  };

  // Onto `parts`: those of `annotation` on the page composed last, from run `from` on.
  void add_parts(const TextAnnotation& annotation, int page, const TracedRun* from,
                 std::vector<PlacedPart>& parts) const;
  // Of the `parts` of an annotation done with, those to give: the first ones of `parts` when
  // done, and how many (a reading's parts each with its share, a heading's first alone).
  size_t parts_to_give(const TextAnnotation& annotation, std::span<PlacedPart> parts);
  // Into closed_: the parts to give of an annotation done with, from its `parts`.
  void close(const TextAnnotation& annotation, std::vector<PlacedPart>& parts);
  // The annotations open since earlier pages: their parts on the page composed last; those
  // that end on it are closed (into closed_).
  void place_open(int page, uint64_t consumed);
  // An annotation that begins and ends on the page composed last and runs over more than one
  // column, from run `first` on: its parts to give, the first ones of across_, and how many.
  size_t place_across(const TextAnnotation& annotation, int page, const TracedRun* first);
  void open(size_t index, int page, const TracedRun* first);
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
  PlacedAnnotations placed_;  // without a sink
  // Room kept from one annotation to the next: the parts of those done with across pages, of one
  // that spans several columns of a page, the bases and shares of a reading split among them.
  std::vector<PlacedPart> closed_;
  // A page has that many columns, and a span on it at most a part on each.
  std::array<PlacedPart, PAGE_COLUMNS> across_;
  std::vector<int> bases_;
  std::vector<std::string_view> shares_;
};

template <typename Take>
void AnnotationPlacer::place_parts(int page, uint64_t consumed, Take&& take) {
  if (!open_.empty()) [[unlikely]] {
    place_open(page, consumed);
    for (const PlacedPart& part : closed_) take(part);
  }
  // The annotations that begin on this page, in the order of the text as the runs are: the runs
  // and the annotations are walked together once. Most lie in one run: their one part is made
  // at once. (The walk keeps its place in locals: what `take` writes could otherwise be the
  // members it reads.)
  const TracedRun* run = trace_.runs_before_end().data();
  const TextAnnotation* const all = annotations_.data();
  const TextAnnotation* const last = all + annotations_.size();
  const TextAnnotation* next = all + next_;
  for (; next != last && next->begin < consumed; ++next) {
    const TextAnnotation& annotation = *next;
    if (annotation.kind == AnnotationKind::RaiseFromFoot || annotation.end <= annotation.begin) {
      continue;  // the composer's alone, or nothing to place
    }
    // The first run with a cell at or after the span's begin (or the run past the end).
    while (run->last < annotation.begin) ++run;
    if (annotation.end > consumed) [[unlikely]] {  // it runs on to the next page
      open(static_cast<size_t>(next - all), page, run);
      continue;
    }
    // The span's cells of the run (none in the run past the end): from its first at or after
    // the begin ...
    const uint64_t into = annotation.begin > run->offset ? annotation.begin - run->offset : 0;
    const int first = static_cast<int>((into + run->shift) >> run->shift);
    if (annotation.end <= run->offset + (static_cast<uint64_t>(first) << run->shift)) continue;
    // ... to its last before the end, which in most spans lies in the same run.
    int last_row;
    if (annotation.end <= run->last) [[likely]] {
      last_row = run->first_row +
                 static_cast<int>((annotation.end - run->offset + run->shift) >> run->shift) - 1;
    } else {
      // It takes the rest of the run, and may go on over the next runs, of the same column or not.
      const TracedRun* through = run;
      while (through[1].offset < annotation.end && through[1].slot == run->slot) ++through;
      if (through[1].offset < annotation.end) [[unlikely]] {
        const size_t parts = place_across(annotation, page, run);  // it runs on to the next column
        for (size_t i = 0; i < parts; ++i) take(across_[i]);
        continue;
      }
      last_row = through->first_row + through->cells_before(annotation.end) - 1;
    }
    const bool has_text =
        annotation.kind == AnnotationKind::Ruby || annotation.kind == AnnotationKind::Heading;
    take(PlacedPart{annotation.kind, annotation.style, annotation.code, page, run->slot,
                    run->first_row + first, last_row,
                    has_text ? annotations_.text(annotation) : std::string_view()});
  }
  next_ = static_cast<size_t>(next - all);
}

template <typename Take>
void AnnotationPlacer::finish_parts(Take&& take) {
  closed_.clear();
  for (Open& open : open_) close(annotations_[open.index], open.parts);
  open_.clear();
  for (const PlacedPart& part : closed_) take(part);
}

// Splits `reading` (Shift-JIS) among parts of `bases` base cells each, in proportion, never
// inside a character: the share of each part, in order.
std::vector<std::string> split_reading(std::string_view reading, const std::vector<int>& bases);
// The same as views of `reading`, into `shares`, or into the first bases.size() of `shares`.
void split_reading_into(std::string_view reading, std::span<const int> bases,
                        std::vector<std::string_view>& shares);
void split_reading_into(std::string_view reading, std::span<const int> bases,
                        std::span<std::string_view> shares);

}  // namespace soran
