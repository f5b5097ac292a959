#include "machine/annotation_layer.h"

#include <algorithm>
#include <atomic>

namespace soran {

namespace {

// Versions are drawn from one count for every layer, so that a version names one state of one
// layer even where a layer is made again at the address of another (many programs in a test).
uint32_t next_version() {
  static std::atomic<uint32_t> count{0};
  return ++count;
}

}  // namespace

void AnnotationLayer::clear() {
  if (empty()) return;
  marks_.clear();
  cells_.clear();
  page_area_ = LayerArea{};
  first_row_ = MAX_TEXT_ROWS;
  last_row_ = -1;
  version_ = next_version();
}

void AnnotationLayer::clear_marks() {
  if (marks_.empty()) return;
  marks_.clear();
  version_ = next_version();
}

void AnnotationLayer::touch_rows(int first, int last) {
  first_row_ = std::clamp(std::min(first_row_, first), 0, MAX_TEXT_ROWS - 1);
  last_row_ = std::clamp(std::max(last_row_, last), 0, MAX_TEXT_ROWS - 1);
  version_ = next_version();
}

void AnnotationLayer::add_mark(const LayerMark& mark) {
  marks_.push_back(mark);
  // A reading's glyph may reach into the row below the one it starts in.
  const int first = std::max(mark.top, 0) / LAYER_ROW_LINES;
  const int last = std::max(mark.top + LAYER_ROW_LINES - 1, 0) / LAYER_ROW_LINES;
  touch_rows(first, last);
}

void AnnotationLayer::add_cell(const LayerCell& cell) {
  cells_.push_back(cell);
  touch_rows(cell.row, cell.row);
}

void AnnotationLayer::set_page_area(const LayerArea& area) {
  page_area_ = area;
  if (!area.empty()) touch_rows(area.first_row, area.last_row);
}

}  // namespace soran
