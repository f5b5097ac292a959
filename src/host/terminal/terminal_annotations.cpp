#include "host/terminal/terminal_annotations.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <utility>

#include "host/render/frame_renderer.h"
#include "host/terminal/cell_text.h"

namespace soran {

namespace {

// The half-width forms of the katakana 83 40 .. 83 96 (83 7F is not a code), in their order.
constexpr std::array<std::string_view, 86> KATAKANA_HALF_WIDTH{
    "ｧ",  "ｱ",  "ｨ",  "ｲ",  "ｩ",  "ｳ",  "ｪ",  "ｴ",  "ｫ",  "ｵ",  "ｶ",  "ｶﾞ", "ｷ",  "ｷﾞ", "ｸ",  "ｸﾞ", "ｹ",  "ｹﾞ",
    "ｺ",  "ｺﾞ", "ｻ",  "ｻﾞ", "ｼ",  "ｼﾞ", "ｽ",  "ｽﾞ", "ｾ",  "ｾﾞ", "ｿ",  "ｿﾞ", "ﾀ",  "ﾀﾞ", "ﾁ",  "ﾁﾞ", "ｯ",  "ﾂ",
    "ﾂﾞ", "ﾃ",  "ﾃﾞ", "ﾄ",  "ﾄﾞ", "ﾅ",  "ﾆ",  "ﾇ",  "ﾈ",  "ﾉ",  "ﾊ",  "ﾊﾞ", "ﾊﾟ", "ﾋ",  "ﾋﾞ", "ﾋﾟ", "ﾌ",  "ﾌﾞ",
    "ﾌﾟ", "ﾍ",  "ﾍﾞ", "ﾍﾟ", "ﾎ",  "ﾎﾞ", "ﾎﾟ", "ﾏ",  "ﾐ",  "ﾑ",  "ﾒ",  "ﾓ",  "ｬ",  "ﾔ",  "ｭ",  "ﾕ",  "ｮ",  "ﾖ",
    "ﾗ",  "ﾘ",  "ﾙ",  "ﾚ",  "ﾛ",  "ﾜ",  "ﾜ",  "ｲ",  "ｴ",  "ｦ",  "ﾝ",  "ｳﾞ", "ｶ",  "ｹ"};

constexpr std::string_view EMPHASIS_TEXT = "･";
constexpr std::string_view SIDE_LINE_TEXT = "|";

// Each half-width katakana is three bytes of UTF-8.
std::vector<std::string> split_characters(std::string_view utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i + 3 <= utf8.size(); i += 3) out.emplace_back(utf8.substr(i, 3));
  return out;
}

// The character of a JIS X 0213 code (plane << 16 | row << 8 | cell, each from 1) as UTF-8;
// empty when the C library cannot convert it.
std::string jisx0213_utf8(uint32_t code) {
  const uint32_t plane = code >> 16;
  const auto row = static_cast<uint8_t>(code >> 8), cell = static_cast<uint8_t>(code);
  if ((plane != 1 && plane != 2) || row < 1 || row > 94 || cell < 1 || cell > 94) return {};
  std::string euc;
  if (plane == 2) euc += '\x8F';
  euc += static_cast<char>(0xA0 + row);
  euc += static_cast<char>(0xA0 + cell);
  iconv_t cd = iconv_open("UTF-8", "EUC-JISX0213");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char out[16];
  char* src = euc.data();
  size_t left = euc.size();
  char* dst = out;
  size_t room = sizeof out;
  const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1) && left == 0;
  iconv_close(cd);
  return ok ? std::string(out, static_cast<size_t>(dst - out)) : std::string();
}

// The first code point of UTF-8 text.
char32_t first_code_point(std::string_view utf8) {
  if (utf8.empty()) return 0;
  const auto b = static_cast<unsigned char>(utf8[0]);
  const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int i = 1; i <= extra && static_cast<size_t>(i) < utf8.size(); ++i) c = c << 6 | (utf8[static_cast<size_t>(i)] & 0x3F);
  return c;
}

// One reading of the layer: its column, where the window centres it, and its characters.
struct Reading {
  int column = 0;
  int top = 0;  // the pixel lines the window draws it over, 16 a row
  int bottom = 0;
  uint8_t colour = 0;
  std::vector<std::string> cells;
  bool spelt = true;
};

using StripCells = std::map<std::pair<int, int>, std::pair<std::string, uint8_t>>;  // (row, column) -> text, colour

// What goes into the strips' cells, over the whole layer: the marks first, then each reading
// that fits whole, in order.
StripCells lay_out_strips(const AnnotationLayer& layer, const TextMemory& text) {
  StripCells strips;
  std::vector<Reading> readings;
  for (const LayerMark& mark : layer.marks()) {
    const int row = mark.top / LAYER_ROW_LINES;
    if (mark.kind == LayerMarkKind::Emphasis) strips[{row, mark.column}] = {std::string(EMPHASIS_TEXT), mark.colour};
    if (mark.kind == LayerMarkKind::SideLine) strips[{row, mark.column}] = {std::string(SIDE_LINE_TEXT), mark.colour};
    if (mark.kind != LayerMarkKind::Reading) continue;
    if (mark.first || readings.empty()) readings.push_back({mark.column, mark.top, mark.top, mark.colour, {}, true});
    Reading& r = readings.back();
    std::vector<std::string> kana = half_width_kana(mark.code);
    r.spelt = r.spelt && !kana.empty();
    r.cells.insert(r.cells.end(), kana.begin(), kana.end());
    r.bottom = mark.top + LAYER_ROW_LINES / 2;
  }
  const LayerArea& page = layer.page_area();
  for (Reading& r : readings) {
    if (!r.spelt || r.cells.empty()) continue;
    const int count = static_cast<int>(r.cells.size());
    // A row a character, centred on the lines the window draws the reading over.
    const int centre = (r.top + r.bottom) / 2;
    const int first = std::clamp((centre - count * LAYER_ROW_LINES / 2 + LAYER_ROW_LINES / 2) / LAYER_ROW_LINES,
                                 page.first_row, std::max(page.first_row, page.last_row - count + 1));
    auto free_from = [&](int start) {
      if (start < page.first_row || start + count - 1 > page.last_row) return false;
      for (int row = start; row < start + count; ++row) {
        if (strips.contains({row, r.column}) || r.column >= TEXT_COLUMNS || text.cell(r.column, row).code != 0x20) {
          return false;
        }
      }
      return true;
    };
    // The nearest run of free cells, at most a reading's length away.
    for (int shift = 0; shift <= count; ++shift) {
      const int start = free_from(first + shift) ? first + shift : free_from(first - shift) ? first - shift : -1;
      if (start < 0) continue;
      for (int i = 0; i < count; ++i) strips[{start + i, r.column}] = {r.cells[static_cast<size_t>(i)], r.colour};
      break;
    }
  }
  return strips;
}

}  // namespace

std::vector<std::string> half_width_kana(uint16_t sjis) {
  const auto lead = static_cast<uint8_t>(sjis >> 8), trail = static_cast<uint8_t>(sjis);
  int katakana = -1;  // the trail byte of the katakana after 83h
  if (lead == 0x82 && trail >= 0x9F && trail <= 0xF1) {
    katakana = 0x40 + (trail - 0x9F);
    if (katakana >= 0x7F) ++katakana;
  } else if (lead == 0x83 && trail >= 0x40 && trail <= 0x96 && trail != 0x7F) {
    katakana = trail;
  } else if (sjis == 0x815B) {
    return {"ｰ"};
  } else if (lead == 0 && trail >= 0xA1 && trail <= 0xDF) {
    return {single_byte_text(trail).utf8};
  }
  if (katakana < 0) return {};
  const int index = katakana - 0x40 - (katakana > 0x7F ? 1 : 0);
  return split_characters(KATAKANA_HALF_WIDTH[static_cast<size_t>(index)]);
}

void annotate_terminal_row(const AnnotationLayer& layer, const TextMemory& text, int row,
                           std::span<ScreenCell, TEXT_COLUMNS> cells) {
  if (row < layer.first_row() || row > layer.last_row()) return;
  for (const LayerCell& c : layer.cells()) {
    if (c.external == 0 || c.row != row || c.column + 1 >= TEXT_COLUMNS || text.cell(c.column, row).code != c.word) continue;
    ScreenCell& cell = cells[c.column];
    if (cell.columns != 2) continue;
    std::string utf8 = jisx0213_utf8(c.external);
    if (!utf8.empty() && terminal_columns(first_code_point(utf8)) == 2) cell.text = utf8;
  }
  if (layer.marks().empty()) return;
  // The strips are laid out once for each state of the layer, not once for each row.
  struct Laid {
    const AnnotationLayer* layer = nullptr;
    uint32_t version = 0;
    StripCells strips;
  };
  thread_local Laid laid;
  if (laid.layer != &layer || laid.version != layer.version()) laid = {&layer, layer.version(), lay_out_strips(layer, text)};
  for (auto it = laid.strips.lower_bound({row, 0}); it != laid.strips.end() && it->first.first == row; ++it) {
    const auto& [place, mark] = *it;
    const int column = place.second;
    if (column >= TEXT_COLUMNS) continue;
    ScreenCell& cell = cells[static_cast<size_t>(column)];
    // Text written there since (a window over the page) wins.
    if (cell.columns != 1 || text.cell(column, row).code != 0x20) continue;
    cell.text = mark.first;
    cell.foreground = text_frame_colour(mark.second);
  }
}

}  // namespace soran
