#include "book/annotation_placer.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "text/sjis.h"

namespace soran {

namespace {

std::vector<FootSetTail> tails_of(const TextAnnotations& annotations) {
  std::vector<FootSetTail> tails;
  for (const TextAnnotation& a : annotations) {
    if (a.kind == AnnotationKind::RaiseFromFoot && a.end > a.begin) {
      tails.push_back({a.begin, a.end, a.style});
    }
  }
  return tails;
}

}  // namespace

void split_reading_into(std::string_view reading, std::span<const int> bases,
                        std::vector<std::string_view>& shares) {
  // A lead byte takes its trail with it, except as the last byte.
  auto length_at = [reading](size_t i) -> size_t {
    return (is_sjis_lead(static_cast<uint8_t>(reading[i])) && i + 1 < reading.size()) ? 2 : 1;
  };
  uint64_t characters = 0;
  for (size_t i = 0; i < reading.size(); i += length_at(i)) ++characters;
  uint64_t total = 0;
  for (int b : bases) total += static_cast<uint64_t>(std::max(b, 0));
  shares.clear();
  uint64_t so_far = 0;
  uint64_t walked = 0;  // the characters before byte `at`
  size_t at = 0;
  for (int b : bases) {
    so_far += static_cast<uint64_t>(std::max(b, 0));
    // Rounded to the nearest character; the last part takes what is left. The ends only grow.
    uint64_t to = total == 0 ? 0 : (2 * characters * so_far + total) / (2 * total);
    if (so_far == total) to = characters;
    size_t begin = at;
    for (; walked < to; ++walked) at += length_at(at);
    shares.push_back(reading.substr(begin, at - begin));
  }
}

std::vector<std::string> split_reading(std::string_view reading, const std::vector<int>& bases) {
  std::vector<std::string_view> views;
  split_reading_into(reading, bases, views);
  return {views.begin(), views.end()};
}

PlacedAnnotation placed_annotation(const PlacedPart& part) {
  PlacedAnnotation placed;
  placed.kind = part.kind;
  placed.style = part.style;
  placed.code = part.code;
  placed.page = part.page;
  placed.slot = part.slot;
  placed.first_row = part.first_row;
  placed.last_row = part.last_row;
  placed.text = part.text;
  return placed;
}

AnnotationPlacer::AnnotationPlacer(TextAnnotations annotations, PlacedSink sink)
    : annotations_(std::move(annotations)), sink_(std::move(sink)), done_(DONE_ROOM) {
  trace_.set_tails(tails_of(annotations_));
}

void AnnotationPlacer::give_done() {
  if (done_count_ == 0) return;
  std::span<const PlacedPart> parts(done_.data(), done_count_);
  if (sink_) {
    sink_(parts);
  } else {
    for (const PlacedPart& part : parts) placed_.push_back(placed_annotation(part));
  }
  done_count_ = 0;
}

void AnnotationPlacer::add_done(const PlacedPart& part) {
  if (done_count_ == done_.size()) give_done();
  done_[done_count_++] = part;
}

namespace {

PlacedPart part_of(const TextAnnotation& annotation, int page, const TracedCell& cell) {
  return {annotation.kind, annotation.style, annotation.code, page,
          cell.slot,       cell.row,         cell.row,        {}};
}

// The first of the cells [from, end) (in the order of the text) at or after `offset`. Most
// characters take two bytes of the text, so half the distance in bytes is a close guess of the
// distance in cells; a few steps back or on from the guess find the cell.
inline const TracedCell* first_cell_at(const TracedCell* from, const TracedCell* end,
                                       uint64_t offset) {
  if (from == end || from->offset >= offset) return from;
  if (end[-1].offset < offset) return end;  // past the last, which stops the steps on below
  const uint64_t guess = (offset - from->offset) / 2;
  const TracedCell* at = from + std::min<uint64_t>(guess, static_cast<uint64_t>(end - 1 - from));
  if (at->offset < offset) {
    do ++at;
    while (at->offset < offset);
    return at;
  }
  while (at[-1].offset >= offset) --at;  // `from` is before `offset`, which stops the steps back
  return at;
}

bool has_text(AnnotationKind kind) {
  return kind == AnnotationKind::Ruby || kind == AnnotationKind::Heading;
}

}  // namespace

// The parts of `annotation` on the page composed last, from its cell `first_cell` on: one for
// each column that holds cells of its span.
void AnnotationPlacer::add_parts(const TextAnnotation& annotation, int page, size_t first_cell,
                                 std::vector<PlacedPart>& parts) const {
  std::span<const TracedCell> cells = trace_.cells();
  for (size_t i = first_cell; i < cells.size() && cells[i].offset < annotation.end; ++i) {
    if (!parts.empty() && parts.back().page == page && parts.back().slot == cells[i].slot) {
      parts.back().last_row = cells[i].row;
    } else {
      parts.push_back(part_of(annotation, page, cells[i]));
    }
  }
}

// An annotation that begins and ends on the page composed last and runs over more than one
// column, from its cell `first` on.
void AnnotationPlacer::place_across(const TextAnnotation& annotation, int page,
                                    const TracedCell* first) {
  columns_.clear();
  add_parts(annotation, page, static_cast<size_t>(first - trace_.cells().data()), columns_);
  close(annotation, columns_);
}

void AnnotationPlacer::close(const TextAnnotation& annotation, std::vector<PlacedPart>& parts) {
  if (parts.empty()) return;  // nothing of it reached the page (a dropped tab, say)
  switch (annotation.kind) {
    case AnnotationKind::Ruby: {
      bases_.clear();
      for (const PlacedPart& p : parts) bases_.push_back(p.last_row - p.first_row + 1);
      split_reading_into(annotation.text, bases_, shares_);
      for (size_t i = 0; i < parts.size(); ++i) {
        if (shares_[i].empty()) continue;
        parts[i].text = shares_[i];
        add_done(parts[i]);
      }
      return;
    }
    case AnnotationKind::Heading:
      // The contents want one entry for a heading: where it begins, with all its text.
      parts.front().text = annotation.text;
      add_done(parts.front());
      return;
    case AnnotationKind::ExternalCharacter:
      add_done(parts.front());
      return;
    default:
      for (const PlacedPart& part : parts) add_done(part);
      return;
  }
}

void AnnotationPlacer::place_page(int page, uint64_t consumed) {
  std::span<const TracedCell> cells = trace_.cells();
  // The annotations that ran on from earlier pages (few: a span crosses a page end rarely). Those
  // that end on this page are closed; the others stay, in their order.
  size_t kept = 0;
  for (size_t i = 0; i < open_.size(); ++i) {
    const TextAnnotation& annotation = annotations_[open_[i].index];
    const TracedCell* first = first_cell_at(cells.data(), cells.data() + cells.size(), annotation.begin);
    add_parts(annotation, page, static_cast<size_t>(first - cells.data()), open_[i].parts);
    if (annotation.end <= consumed) {
      close(annotation, open_[i].parts);
    } else {
      if (kept != i) open_[kept] = std::move(open_[i]);
      ++kept;
    }
  }
  open_.resize(kept);
  // The annotations that begin on this page, in the order of the text as the cells are: the
  // cells and the annotations are walked together once. Most lie in one column: their one part
  // is done at once. (The loop keeps its place in locals: the parts it adds could otherwise be
  // the members it reads.)
  const TracedCell* const first_cell = cells.data();
  const TracedCell* const end_cell = first_cell + cells.size();
  const TracedCell* cell = first_cell;
  PlacedPart* const room = done_.data();
  PlacedPart* out = room + done_count_;
  const TextAnnotation* const all = annotations_.data();
  const TextAnnotation* const last = all + annotations_.size();
  const TextAnnotation* next = all + next_;
  for (; next != last && next->begin < consumed; ++next) {
    const TextAnnotation& annotation = *next;    if (annotation.kind == AnnotationKind::RaiseFromFoot || annotation.end <= annotation.begin) {
      continue;  // the composer's alone, or nothing to place
    }
    cell = first_cell_at(cell, end_cell, annotation.begin);
    if (annotation.end > consumed) [[unlikely]] {  // it runs on to the next page
      std::vector<PlacedPart> parts;
      add_parts(annotation, page, static_cast<size_t>(cell - first_cell), parts);
      open_.push_back({static_cast<size_t>(next - all), std::move(parts)});
      continue;
    }
    if (cell == end_cell || cell->offset >= annotation.end) continue;  // none of its cells here
    const int slot = cell->slot;
    const TracedCell* after = cell + 1;  // the first cell past the part
    while (after != end_cell && after->offset < annotation.end && after->slot == slot) ++after;
    if (after != end_cell && after->offset < annotation.end) [[unlikely]] {  // it runs on
      done_count_ = static_cast<size_t>(out - room);
      place_across(annotation, page, cell);
      out = room + done_count_;
      continue;
    }
    if (out == room + DONE_ROOM) [[unlikely]] {
      done_count_ = DONE_ROOM;
      give_done();
      out = room;
    }
    // Field by field: a whole part made first would be made twice.
    out->kind = annotation.kind;
    out->style = annotation.style;
    out->code = annotation.code;
    out->page = page;
    out->slot = slot;
    out->first_row = cell->row;
    out->last_row = after[-1].row;
    out->text = has_text(annotation.kind) ? std::string_view(annotation.text) : std::string_view();
    ++out;
  }
  done_count_ = static_cast<size_t>(out - room);
  next_ = static_cast<size_t>(next - all);
  give_done();
}

PlacedAnnotations AnnotationPlacer::finish() {
  for (Open& open : open_) close(annotations_[open.index], open.parts);
  open_.clear();
  give_done();
  return std::move(placed_);
}

}  // namespace soran
