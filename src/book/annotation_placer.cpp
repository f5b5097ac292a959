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

std::vector<std::string> split_reading(std::string_view reading, const std::vector<int>& bases) {
  // Where each character of the reading begins.
  std::vector<size_t> starts;
  for (size_t i = 0; i < reading.size();) {
    starts.push_back(i);
    i += (is_sjis_lead(static_cast<uint8_t>(reading[i])) && i + 1 < reading.size()) ? 2 : 1;
  }
  const uint64_t characters = starts.size();
  uint64_t total = 0;
  for (int b : bases) total += static_cast<uint64_t>(std::max(b, 0));
  std::vector<std::string> shares;
  uint64_t so_far = 0;
  size_t from = 0;  // the first character of the next share
  for (int b : bases) {
    so_far += static_cast<uint64_t>(std::max(b, 0));
    // Rounded to the nearest character; the last part takes what is left.
    size_t to = total == 0 ? 0 : static_cast<size_t>((2 * characters * so_far + total) / (2 * total));
    if (so_far == total) to = starts.size();
    size_t begin = from < starts.size() ? starts[from] : reading.size();
    size_t end = to < starts.size() ? starts[to] : reading.size();
    shares.emplace_back(reading.substr(begin, end - begin));
    from = std::max(from, to);
  }
  return shares;
}

AnnotationPlacer::AnnotationPlacer(TextAnnotations annotations, PlacedSink sink)
    : annotations_(std::move(annotations)), sink_(std::move(sink)) {
  trace_.set_tails(tails_of(annotations_));
}

void AnnotationPlacer::give(const PlacedAnnotation& part) {
  if (sink_) {
    sink_(part);
  } else {
    placed_.push_back(part);
  }
}

namespace {

PlacedAnnotation part_of(const TextAnnotation& annotation, int page, const TracedCell& cell) {
  PlacedAnnotation part;
  part.kind = annotation.kind;
  part.style = annotation.style;
  part.code = annotation.code;
  part.page = page;
  part.slot = cell.slot;
  part.first_row = cell.row;
  part.last_row = cell.row;
  return part;
}

// The first of `cells` (in the order of the text) at or after `offset`, searched from `from`.
size_t first_cell_from(std::span<const TracedCell> cells, size_t from, uint64_t offset) {
  while (from < cells.size() && cells[from].offset < offset) ++from;
  return from;
}

}  // namespace

// The parts of `annotation` on the page composed last, from its cell `first_cell` on: one for
// each column that holds cells of its span.
void AnnotationPlacer::add_parts(const TextAnnotation& annotation, int page, size_t first_cell,
                                 PlacedAnnotations& parts) const {
  std::span<const TracedCell> cells = trace_.cells();
  for (size_t i = first_cell; i < cells.size() && cells[i].offset < annotation.end; ++i) {
    if (!parts.empty() && parts.back().page == page && parts.back().slot == cells[i].slot) {
      parts.back().last_row = cells[i].row;
    } else {
      parts.push_back(part_of(annotation, page, cells[i]));
    }
  }
}

// An annotation that begins and ends on the page composed last. Most lie in one column, and go
// straight to the placed ones.
void AnnotationPlacer::place_closed(const TextAnnotation& annotation, int page, size_t first_cell) {
  std::span<const TracedCell> cells = trace_.cells();
  if (first_cell >= cells.size() || cells[first_cell].offset >= annotation.end) return;
  size_t last_cell = first_cell;
  while (last_cell + 1 < cells.size() && cells[last_cell + 1].offset < annotation.end &&
         cells[last_cell + 1].slot == cells[first_cell].slot) {
    ++last_cell;
  }
  bool one_column = last_cell + 1 == cells.size() || cells[last_cell + 1].offset >= annotation.end;
  if (!one_column) {
    PlacedAnnotations parts;
    add_parts(annotation, page, first_cell, parts);
    close(annotation, std::move(parts));
    return;
  }
  PlacedAnnotation part = part_of(annotation, page, cells[first_cell]);
  part.last_row = cells[last_cell].row;
  if (annotation.kind == AnnotationKind::Ruby || annotation.kind == AnnotationKind::Heading) {
    part.text = annotation.text;
  }
  give(part);
}

void AnnotationPlacer::close(const TextAnnotation& annotation, PlacedAnnotations parts) {
  if (parts.empty()) return;  // nothing of it reached the page (a dropped tab, say)
  switch (annotation.kind) {
    case AnnotationKind::Ruby: {
      std::vector<int> bases;
      for (const PlacedAnnotation& p : parts) bases.push_back(p.last_row - p.first_row + 1);
      std::vector<std::string> shares = split_reading(annotation.text, bases);
      for (size_t i = 0; i < parts.size(); ++i) {
        if (shares[i].empty()) continue;
        parts[i].text = std::move(shares[i]);
        give(parts[i]);
      }
      return;
    }
    case AnnotationKind::Heading:
      // The contents want one entry for a heading: where it begins, with all its text.
      parts.front().text = annotation.text;
      give(parts.front());
      return;
    case AnnotationKind::ExternalCharacter:
      give(parts.front());
      return;
    default:
      for (const PlacedAnnotation& p : parts) give(p);
      return;
  }
}

void AnnotationPlacer::place_page(int page, uint64_t consumed) {
  std::span<const TracedCell> cells = trace_.cells();
  std::vector<Open> still_open;
  for (Open& open : open_) {
    const TextAnnotation& annotation = annotations_[open.index];
    add_parts(annotation, page, first_cell_from(cells, 0, annotation.begin), open.parts);
    if (annotation.end > consumed) {
      still_open.push_back(std::move(open));
    } else {
      close(annotation, std::move(open.parts));
    }
  }
  // The annotations that begin on this page, in the order of the text as the cells are.
  size_t cell = 0;
  for (; next_ < annotations_.size() && annotations_[next_].begin < consumed; ++next_) {
    const TextAnnotation& annotation = annotations_[next_];
    if (annotation.kind == AnnotationKind::RaiseFromFoot || annotation.end <= annotation.begin) {
      continue;  // the composer's alone, or nothing to place
    }
    cell = first_cell_from(cells, cell, annotation.begin);
    if (annotation.end <= consumed) {
      place_closed(annotation, page, cell);
      continue;
    }
    PlacedAnnotations parts;
    add_parts(annotation, page, cell, parts);
    still_open.push_back({next_, std::move(parts)});
  }
  open_ = std::move(still_open);
}

PlacedAnnotations AnnotationPlacer::finish() {
  for (Open& open : open_) close(annotations_[open.index], std::move(open.parts));
  open_.clear();
  return std::move(placed_);
}

}  // namespace soran
