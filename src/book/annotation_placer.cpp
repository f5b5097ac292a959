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

AnnotationPlacer::AnnotationPlacer(TextAnnotations annotations)
    : annotations_(std::move(annotations)) {
  trace_.set_tails(tails_of(annotations_));
}

void AnnotationPlacer::collect_cells() {
  cells_.clear();
  for (int slot : COLUMN_SLOTS) {
    for (int row = 0; row < GRID_ROWS; ++row) {
      uint64_t offset = trace_.offset(row, slot);
      if (offset != PageTrace::NO_CHARACTER) cells_.push_back({offset, slot, row});
    }
  }
}

// The parts of `annotation` on the page composed last: one for each column that holds cells
// of its span.
void AnnotationPlacer::add_parts(const TextAnnotation& annotation, int page,
                                 PlacedAnnotations& parts) const {
  auto cell = std::lower_bound(cells_.begin(), cells_.end(), annotation.begin,
                               [](const Cell& c, uint64_t offset) { return c.offset < offset; });
  for (; cell != cells_.end() && cell->offset < annotation.end; ++cell) {
    if (!parts.empty() && parts.back().page == page && parts.back().slot == cell->slot) {
      parts.back().last_row = cell->row;
      continue;
    }
    PlacedAnnotation part;
    part.kind = annotation.kind;
    part.style = annotation.style;
    part.code = annotation.code;
    part.page = page;
    part.slot = cell->slot;
    part.first_row = cell->row;
    part.last_row = cell->row;
    parts.push_back(std::move(part));
  }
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
        placed_.push_back(std::move(parts[i]));
      }
      return;
    }
    case AnnotationKind::Heading:
      // The contents want one entry for a heading: where it begins, with all its text.
      parts.front().text = annotation.text;
      placed_.push_back(std::move(parts.front()));
      return;
    case AnnotationKind::ExternalCharacter:
      placed_.push_back(std::move(parts.front()));
      return;
    default:
      for (PlacedAnnotation& p : parts) placed_.push_back(std::move(p));
      return;
  }
}

void AnnotationPlacer::place_page(int page, uint64_t consumed) {
  collect_cells();
  std::vector<Open> still_open;
  for (Open& open : open_) {
    const TextAnnotation& annotation = annotations_[open.index];
    add_parts(annotation, page, open.parts);
    if (annotation.end > consumed) {
      still_open.push_back(std::move(open));
    } else {
      close(annotation, std::move(open.parts));
    }
  }
  for (; next_ < annotations_.size() && annotations_[next_].begin < consumed; ++next_) {
    const TextAnnotation& annotation = annotations_[next_];
    if (annotation.kind == AnnotationKind::RaiseFromFoot || annotation.end <= annotation.begin) {
      continue;  // the composer's alone, or nothing to place
    }
    PlacedAnnotations parts;
    add_parts(annotation, page, parts);
    if (annotation.end > consumed) {
      still_open.push_back({next_, std::move(parts)});
    } else {
      close(annotation, std::move(parts));
    }
  }
  open_ = std::move(still_open);
}

PlacedAnnotations AnnotationPlacer::finish() {
  for (Open& open : open_) close(annotations_[open.index], std::move(open.parts));
  open_.clear();
  return std::move(placed_);
}

}  // namespace soran
