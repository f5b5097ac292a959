// Shift-JIS byte classes and the conversion between Shift-JIS and JIS codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace soran {

// A Shift-JIS lead byte: 81h..9Fh or E0h..FCh. The byte after it belongs to it.
constexpr bool is_sjis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A byte that can follow a lead byte: 40h..7Eh or 80h..FCh.
constexpr bool is_sjis_trail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

struct JisCode {
  uint8_t j1;  // row byte, 21h..7Eh for JIS X 0208
  uint8_t j2;  // cell byte, 21h..7Eh
  friend constexpr bool operator==(JisCode, JisCode) = default;
};

// The standard conversion of a double-byte Shift-JIS character to its JIS code.
constexpr JisCode sjis_to_jis(uint8_t lead, uint8_t trail) {
  unsigned row = lead - (lead >= 0xE0 ? 0xB0u : 0x70u);  // 81h -> 11h, E0h -> 30h
  row *= 2;
  unsigned cell = trail;
  if (cell >= 0x9F) {
    cell -= 0x7E;
  } else {
    --row;
    cell -= (cell >= 0x80 ? 0x20u : 0x1Fu);
  }
  return JisCode{static_cast<uint8_t>(row), static_cast<uint8_t>(cell)};
}

struct SjisPair {
  uint8_t lead;
  uint8_t trail;
  friend constexpr bool operator==(SjisPair, SjisPair) = default;
};

// The inverse of sjis_to_jis.
constexpr SjisPair jis_to_sjis(JisCode jis) {
  unsigned j1 = jis.j1;
  unsigned j2 = jis.j2;
  unsigned lead = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70u : 0xB0u);
  unsigned trail;
  if (j1 & 1) {
    trail = j2 + (j2 >= 0x60 ? 0x20u : 0x1Fu);
  } else {
    trail = j2 + 0x7E;
  }
  return SjisPair{static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
}

static_assert(sjis_to_jis(0x81, 0x40) == JisCode{0x21, 0x21});
static_assert(sjis_to_jis(0x88, 0x9F) == JisCode{0x30, 0x21});
static_assert(jis_to_sjis(JisCode{0x30, 0x21}) == SjisPair{0x88, 0x9F});
static_assert(jis_to_sjis(JisCode{0x7E, 0x7E}) == SjisPair{0xEF, 0xFC});
static_assert(jis_to_sjis(sjis_to_jis(0xEB, 0xD2)) == SjisPair{0xEB, 0xD2});

// `text` cut to at most `width` bytes without splitting a double-byte character. A lead byte
// that ends the text with no byte after it counts as one byte.
inline std::string cut_to_width(std::string_view text, size_t width) {
  size_t end = 0;
  while (end < text.size()) {
    size_t len = is_sjis_lead(static_cast<uint8_t>(text[end])) && end + 1 < text.size() ? 2 : 1;
    if (end + len > width) break;
    end += len;
  }
  return std::string(text.substr(0, end));
}

}  // namespace soran
