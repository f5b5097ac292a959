#include "book/annotation_placer.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "text/sjis.h"

namespace soran {

namespace {

// The bytes of the character that each byte begins: a lead byte takes its trail with it.
constexpr std::array<uint8_t, 256> CHARACTER_BYTES = [] {
  std::array<uint8_t, 256> bytes{};
  for (int b = 0; b < 256; ++b) {
    bytes[static_cast<size_t>(b)] = is_sjis_lead(static_cast<uint8_t>(b)) ? 2 : 1;
  }
  return bytes;
}();

}  // namespace

void split_reading_into(std::string_view reading, std::span<const int> bases,
                        std::span<std::string_view> shares) {
  // A lead byte takes its trail with it, except as the last byte: that one steps past the end,
  // which ends the count, and is taken back where a share ends.
  const uint8_t* const bytes = reinterpret_cast<const uint8_t*>(reading.data());
  const size_t size = reading.size();
  auto length_at = [bytes](size_t i) -> size_t { return CHARACTER_BYTES[bytes[i]]; };
  uint64_t characters = 0;
  for (size_t i = 0; i < size; i += length_at(i)) ++characters;
  uint64_t total = 0;
  for (int b : bases) total += static_cast<uint64_t>(std::max(b, 0));
  uint64_t so_far = 0;
  size_t part = 0;
  uint64_t walked = 0;  // the characters before byte `at`
  size_t at = 0;
  for (int b : bases) {
    so_far += static_cast<uint64_t>(std::max(b, 0));
    // Rounded to the nearest character; the last part takes what is left. The ends only grow.
    uint64_t to = total == 0 ? 0 : (2 * characters * so_far + total) / (2 * total);
    if (so_far == total) to = characters;
    size_t begin = at;
    for (; walked < to; ++walked) at += length_at(at);
    at = std::min(at, size);
    shares[part++] = reading.substr(begin, at - begin);
  }
}

void split_reading_into(std::string_view reading, std::span<const int> bases,
                        std::vector<std::string_view>& shares) {
  shares.resize(bases.size());
  split_reading_into(reading, bases, std::span<std::string_view>(shares));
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
  trace_.set_tails(annotations_);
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

// The parts of `annotation` on the page composed last, from run `from` on: one for each column
// that holds cells of its span.
void AnnotationPlacer::add_parts(const TextAnnotation& annotation, int page, const TracedRun* from,
                                 std::vector<PlacedPart>& parts) const {
  const std::span<const TracedRun> runs = trace_.runs();
  for (const TracedRun* run = from;
       run != runs.data() + runs.size() && run->offset < annotation.end; ++run) {
    const int first = run->cells_before(annotation.begin);
    const int after = run->cells_before(annotation.end);
    if (after <= first) continue;
    if (!parts.empty() && parts.back().page == page && parts.back().slot == run->slot) {
      parts.back().last_row = run->first_row + after - 1;
    } else {
      parts.push_back({annotation.kind, annotation.style, annotation.code, page, run->slot,
                       run->first_row + first, run->first_row + after - 1, {}});
    }
  }
}

size_t AnnotationPlacer::place_across(const TextAnnotation& annotation, int page,
                                      const TracedRun* first) {
  // One part for each column that holds cells of the span.
  const std::span<const TracedRun> runs = trace_.runs();
  size_t count = 0;
  for (const TracedRun* run = first;
       run != runs.data() + runs.size() && run->offset < annotation.end; ++run) {
    const int from = run->cells_before(annotation.begin);
    const int to = run->cells_before(annotation.end);
    if (to <= from) continue;
    if (count > 0 && across_[count - 1].slot == run->slot) {
      across_[count - 1].last_row = run->first_row + to - 1;
    } else if (count < across_.size()) {
      across_[count++] = {annotation.kind, annotation.style, annotation.code, page, run->slot,
                          run->first_row + from, run->first_row + to - 1, {}};
    }
  }
  return parts_to_give(annotation, std::span<PlacedPart>(across_.data(), count));
}

size_t AnnotationPlacer::parts_to_give(const TextAnnotation& annotation,
                                       std::span<PlacedPart> parts) {
  if (parts.empty()) return 0;  // nothing of it reached the page (a dropped tab, say)
  switch (annotation.kind) {
    case AnnotationKind::Ruby: {
      // A page's parts in rooms of fixed size; those of a span over many pages in lists.
      std::array<int, PAGE_COLUMNS> page_bases;
      std::array<std::string_view, PAGE_COLUMNS> page_shares;
      const bool few = parts.size() <= PAGE_COLUMNS;
      if (!few) {
        bases_.resize(parts.size());
        shares_.resize(parts.size());
      }
      const std::span<int> bases =
          few ? std::span<int>(page_bases.data(), parts.size()) : std::span<int>(bases_);
      const std::span<std::string_view> shares =
          few ? std::span<std::string_view>(page_shares.data(), parts.size())
              : std::span<std::string_view>(shares_);
      for (size_t i = 0; i < parts.size(); ++i) {
        bases[i] = parts[i].last_row - parts[i].first_row + 1;
      }
      split_reading_into(annotations_.text(annotation), bases, shares);
      size_t kept = 0;
      for (size_t i = 0; i < parts.size(); ++i) {
        if (shares[i].empty()) continue;
        parts[kept] = parts[i];
        parts[kept++].text = shares[i];
      }
      return kept;
    }
    case AnnotationKind::Heading:
      // The contents want one entry for a heading: where it begins, with all its text.
      parts.front().text = annotations_.text(annotation);
      return 1;
    case AnnotationKind::ExternalCharacter:
      return 1;
    default:
      return parts.size();
  }
}

void AnnotationPlacer::close(const TextAnnotation& annotation, std::vector<PlacedPart>& parts) {
  const size_t given = parts_to_give(annotation, parts);
  closed_.insert(closed_.end(), parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(given));
}

void AnnotationPlacer::place_open(int page, uint64_t consumed) {
  closed_.clear();
  // Few: a span crosses a page end rarely. Those that end on this page are closed; the others
  // stay, in their order.
  size_t kept = 0;
  for (size_t i = 0; i < open_.size(); ++i) {
    const TextAnnotation& annotation = annotations_[open_[i].index];
    add_parts(annotation, page, trace_.runs().data(), open_[i].parts);
    if (annotation.end <= consumed) {
      close(annotation, open_[i].parts);
    } else {
      if (kept != i) open_[kept] = std::move(open_[i]);
      ++kept;
    }
  }
  open_.resize(kept);
}

void AnnotationPlacer::open(size_t index, int page, const TracedRun* first) {
  std::vector<PlacedPart> parts;
  add_parts(annotations_[index], page, first, parts);
  open_.push_back({index, std::move(parts)});
}

void AnnotationPlacer::place_page(int page, uint64_t consumed) {
  place_parts(page, consumed, [this](const PlacedPart& part) { add_done(part); });
  give_done();
}

PlacedAnnotations AnnotationPlacer::finish() {
  finish_parts([this](const PlacedPart& part) { add_done(part); });
  give_done();
  return std::move(placed_);
}

}  // namespace soran
