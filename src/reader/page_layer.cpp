#include "reader/page_layer.h"

#include <algorithm>
#include <array>

#include "book/page_grid.h"
#include "text/sjis.h"

namespace soran {

namespace {

constexpr int HALF_ROW = LAYER_ROW_LINES / 2;  // one character of a reading
// More characters than two a row of the column could not be read, and more parts than the
// cells of a page are not a page's: a companion file made by hand is cut to these.
constexpr size_t MAX_READING_CHARACTERS = COLUMN_LINES / HALF_ROW;
constexpr size_t MAX_PAGE_PARTS = 1024;

bool is_strip_kind(AnnotationKind kind) {
  return kind == AnnotationKind::Ruby || kind == AnnotationKind::Emphasis || kind == AnnotationKind::SideLine;
}

bool on_grid(const PlacedAnnotation& a) {
  return std::find(COLUMN_SLOTS.begin(), COLUMN_SLOTS.end(), a.slot) != COLUMN_SLOTS.end() && a.first_row >= 0 &&
         a.first_row <= a.last_row && a.last_row <= HANG_ROW;
}

// The characters of a reading, each as one code.
std::vector<uint16_t> reading_codes(const std::string& text) {
  std::vector<uint16_t> codes;
  for (size_t i = 0; i < text.size() && codes.size() < MAX_READING_CHARACTERS; ++i) {
    auto b = static_cast<uint8_t>(text[i]);
    if (is_sjis_lead(b) && i + 1 < text.size()) {
      codes.push_back(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(text[++i])));
    } else {
      codes.push_back(b);
    }
  }
  return codes;
}

int base_top(const PlacedAnnotation& a) { return a.first_row * LAYER_ROW_LINES; }
int base_bottom(const PlacedAnnotation& a) { return (a.last_row + 1) * LAYER_ROW_LINES; }

// Where the first of `count` characters of the reading of `base` goes, and the lines from one
// character to the next, within the free lines [low, high).
struct ReadingRun {
  int top = 0;
  int step = HALF_ROW;
};

ReadingRun run_within(const PlacedAnnotation& base, int count, int low, int high) {
  const int need = count * HALF_ROW;
  if (need <= high - low) {
    const int centred = (base_top(base) + base_bottom(base) - need) / 2;
    return {std::clamp(centred, low, high - need), HALF_ROW};
  }
  // Tightened: the first character at the top of the room, the last at its bottom.
  return {low, count > 1 ? (high - low - HALF_ROW) / (count - 1) : 0};
}

constexpr std::array<uint16_t, 22> SMALL_KANA = {
    0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC, 0x8340,
    0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396};

// The small kana of the page's cells, each kept in its vertical place while the cell holds it.
void add_small_kana(AnnotationLayer& layer, const TextMemory& text) {
  for (int row = PAGE_LAYER_FIRST_ROW; row <= PAGE_LAYER_FIRST_ROW + HANG_ROW && row < text.rows(); ++row) {
    for (int column = 0; column + 1 < ROW_TEXT_BYTES; ++column) {
      const uint16_t word = text.cell(column, row).code;
      if ((word >> 8) == 0 || (word & 0x8000) != 0) continue;  // not the left half of a character
      const JisCode jis{static_cast<uint8_t>((word & 0xFF) + 0x20), static_cast<uint8_t>(word >> 8)};
      const SjisPair sjis = jis_to_sjis(jis);
      if (is_small_kana(static_cast<uint16_t>(sjis.lead << 8 | sjis.trail))) {
        layer.add_cell({static_cast<uint8_t>(column), static_cast<uint8_t>(row), word, 0});
      }
    }
  }
}

}  // namespace

bool is_small_kana(uint16_t sjis) { return std::find(SMALL_KANA.begin(), SMALL_KANA.end(), sjis) != SMALL_KANA.end(); }

std::vector<ReadingCharacter> place_column_readings(std::span<const PlacedAnnotation> strip) {
  std::vector<const PlacedAnnotation*> spans;
  for (const PlacedAnnotation& a : strip) {
    if (is_strip_kind(a.kind) && a.first_row >= 0 && a.first_row <= a.last_row && a.last_row <= HANG_ROW) {
      spans.push_back(&a);
    }
  }
  std::stable_sort(spans.begin(), spans.end(),
                   [](const PlacedAnnotation* a, const PlacedAnnotation* b) { return a->first_row < b->first_row; });

  std::vector<ReadingCharacter> placed;
  int drawn_bottom = 0;  // the strip is taken above this line by the readings placed so far
  for (size_t i = 0; i < spans.size(); ++i) {
    const PlacedAnnotation& base = *spans[i];
    if (base.kind != AnnotationKind::Ruby) continue;
    const std::vector<uint16_t> codes = reading_codes(base.text);
    if (codes.empty()) continue;
    // The free lines: after every mark of the strip above, before every one below.
    int low = drawn_bottom, high = COLUMN_LINES;
    for (size_t j = 0; j < spans.size(); ++j) {
      if (j == i) continue;
      if (spans[j]->last_row < base.first_row) low = std::max(low, base_bottom(*spans[j]));
      if (spans[j]->first_row > base.last_row) high = std::min(high, base_top(*spans[j]));
    }
    // No room left (bases that share rows, made by hand): the reading that came first keeps it.
    if (high - low < HALF_ROW) continue;
    const ReadingRun run = run_within(base, static_cast<int>(codes.size()), low, high);
    for (size_t k = 0; k < codes.size(); ++k) {
      placed.push_back({run.top + static_cast<int>(k) * run.step, codes[k], k == 0});
    }
    drawn_bottom = std::max(drawn_bottom, placed.back().top + HALF_ROW);
  }
  return placed;
}

void fill_page_layer(AnnotationLayer& layer, std::span<const PlacedAnnotation> page, uint8_t colour,
                     const TextMemory& text) {
  layer.clear();
  page = page.first(std::min(page.size(), MAX_PAGE_PARTS));
  layer.set_page_area({0, ROW_TEXT_BYTES - 1, PAGE_LAYER_FIRST_ROW, PAGE_LAYER_FIRST_ROW + HANG_ROW});
  add_small_kana(layer, text);
  const JisCode geta = sjis_to_jis(0x81, 0xAC);  // 〓
  const auto geta_word = static_cast<uint16_t>((geta.j1 - 0x20) | geta.j2 << 8);

  for (int slot : COLUMN_SLOTS) {
    std::vector<PlacedAnnotation> strip;
    for (const PlacedAnnotation& a : page) {
      if (a.slot == slot && on_grid(a) && is_strip_kind(a.kind)) strip.push_back(a);
    }
    const auto strip_column = static_cast<uint8_t>(slot + 2);
    for (const ReadingCharacter& c : place_column_readings(strip)) {
      layer.add_mark({LayerMarkKind::Reading, 0, colour, strip_column, PAGE_LAYER_FIRST_ROW * LAYER_ROW_LINES + c.top,
                      c.code, c.first});
    }
    for (const PlacedAnnotation& a : strip) {
      if (a.kind == AnnotationKind::Ruby) continue;
      const LayerMarkKind kind = a.kind == AnnotationKind::Emphasis ? LayerMarkKind::Emphasis : LayerMarkKind::SideLine;
      for (int row = a.first_row; row <= a.last_row; ++row) {
        layer.add_mark({kind, a.style, colour, strip_column, (PAGE_LAYER_FIRST_ROW + row) * LAYER_ROW_LINES, 0, false});
      }
    }
  }
  for (const PlacedAnnotation& a : page) {
    if (a.kind != AnnotationKind::ExternalCharacter || !on_grid(a)) continue;
    for (int row = a.first_row; row <= a.last_row; ++row) {
      layer.add_cell({static_cast<uint8_t>(a.slot), static_cast<uint8_t>(PAGE_LAYER_FIRST_ROW + row), geta_word,
                      a.code});
    }
  }
}

}  // namespace soran
