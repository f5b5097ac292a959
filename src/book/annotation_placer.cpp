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
    : annotations_(std::move(annotations)), sink_(std::move(sink)) {
  trace_.set_tails(tails_of(annotations_));
}

void AnnotationPlacer::give_done() {
  if (done_.empty()) return;
  if (sink_) {
    sink_(done_);
  } else {
    for (const PlacedPart& part : done_) placed_.push_back(placed_annotation(part));
  }
  done_.clear();
}

namespace {

PlacedPart part_of(const TextAnnotation& annotation, int page, const TracedCell& cell) {
  return {annotation.kind, annotation.style, annotation.code, page,
          cell.slot,       cell.row,         cell.row,        {}};
}

// The first of `cells` (in the order of the text) at or after `offset`, searched from `from`.
// Most characters take two bytes of the text, so half the distance in bytes is a close guess of
// the distance in cells; a few steps back or on from the guess find the cell.
inline size_t first_cell_from(std::span<const TracedCell> cells, size_t from, uint64_t offset) {
  if (from >= cells.size() || cells[from].offset >= offset) return from;
  size_t at = std::min<uint64_t>(from + (offset - cells[from].offset) / 2, cells.size() - 1);
  if (cells[at].offset < offset) {
    while (++at < cells.size() && cells[at].offset < offset) {
    }
    return at;
  }
  while (at > from && cells[at - 1].offset >= offset) --at;  // cells[from] is before `offset`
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

// An annotation that begins and ends on the page composed last, from its cell `first_cell` on.
// Most lie in one column: their one part is done at once.
inline void AnnotationPlacer::place_closed(const TextAnnotation& annotation, int page,
                                           size_t first_cell) {
  std::span<const TracedCell> cells = trace_.cells();
  if (first_cell >= cells.size() || cells[first_cell].offset >= annotation.end) return;
  const int slot = cells[first_cell].slot;
  size_t after = first_cell + 1;  // the first cell past the part
  while (after < cells.size() && cells[after].offset < annotation.end &&
         cells[after].slot == slot) {
    ++after;
  }
  if (after < cells.size() && cells[after].offset < annotation.end) {  // it runs on
    columns_.clear();
    add_parts(annotation, page, first_cell, columns_);
    close(annotation, columns_);
    return;
  }
  done_.push_back(
      {annotation.kind, annotation.style, annotation.code, page, slot, cells[first_cell].row,
       cells[after - 1].row,
       has_text(annotation.kind) ? std::string_view(annotation.text) : std::string_view()});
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
        done_.push_back(parts[i]);
      }
      return;
    }
    case AnnotationKind::Heading:
      // The contents want one entry for a heading: where it begins, with all its text.
      parts.front().text = annotation.text;
      done_.push_back(parts.front());
      return;
    case AnnotationKind::ExternalCharacter:
      done_.push_back(parts.front());
      return;
    default:
      done_.insert(done_.end(), parts.begin(), parts.end());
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
    add_parts(annotation, page, first_cell_from(cells, 0, annotation.begin), open_[i].parts);
    if (annotation.end <= consumed) {
      close(annotation, open_[i].parts);
    } else {
      if (kept != i) open_[kept] = std::move(open_[i]);
      ++kept;
    }
  }
  open_.resize(kept);
  // The annotations that begin on this page, in the order of the text as the cells are. (The
  // loop keeps its place in locals: the parts it adds could otherwise be the members it reads.)
  const size_t count = annotations_.size();
  size_t next = next_;
  size_t cell = 0;
  for (; next < count && annotations_[next].begin < consumed; ++next) {
    const TextAnnotation& annotation = annotations_[next];
    if (annotation.kind == AnnotationKind::RaiseFromFoot || annotation.end <= annotation.begin) {
      continue;  // the composer's alone, or nothing to place
    }
    cell = first_cell_from(cells, cell, annotation.begin);
    if (annotation.end <= consumed) {
      place_closed(annotation, page, cell);
      continue;
    }
    std::vector<PlacedPart> parts;
    add_parts(annotation, page, cell, parts);
    open_.push_back({next, std::move(parts)});
  }
  next_ = next;
  give_done();
}

PlacedAnnotations AnnotationPlacer::finish() {
  for (Open& open : open_) close(annotations_[open.index], open.parts);
  open_.clear();
  give_done();
  return std::move(placed_);
}

}  // namespace soran
