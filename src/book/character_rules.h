// The character rules of the vertical conversion: which double-byte marks take a vertical form
// and which code replaces them, the full-width form of each single byte, the kanji numerals, and
// the three mark sets that drive the line breaks. Each rule works on one character and one cell.
//
// Codes are Shift-JIS, lead byte in the high half (0x8140 is the full-width space). The vertical
// forms of brackets, comma, period and ellipsis are codes with lead byte EBh, which the text
// display draws as vertical glyphs (vertical_form_codes.h says what each one stands for).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "book/page_grid.h"

namespace soran {

constexpr uint8_t MARK_LEAD = 0x81;   // lead byte of the marks below
constexpr uint8_t DIGIT_LEAD = 0x82;  // lead byte of the full-width digits
constexpr uint16_t VERTICAL_OPEN_PAREN = 0xEBD4;
constexpr uint16_t VERTICAL_CLOSE_PAREN = 0xEBD5;
constexpr uint16_t FULL_WIDTH_VERTICAL_BAR = 0x8162;  // ｜, the vertical form of long dashes
constexpr uint8_t HALF_VOICED_MARK = 0xDE;            // ﾞ
constexpr uint8_t HALF_SEMI_VOICED_MARK = 0xDF;       // ﾟ

struct VerticalForm {
  uint8_t trail;  // of a mark with lead byte 81h
  uint16_t code;  // what replaces it
};

// Marks with lead byte 81h and their vertical forms. A mark not listed stays as it is.
inline constexpr std::array<VerticalForm, 35> VERTICAL_FORMS = {{
    {0x41, 0xEBE2}, {0x42, 0xEBE3}, {0x43, 0xEBE4}, {0x44, 0xEBE5},  // 、。，．
    {0x45, 0x8145}, {0x46, 0x8164}, {0x47, 0x8164}, {0x48, 0x8148},  // ・：；？
    {0x49, 0x8149}, {0x5B, 0x8162}, {0x5C, 0x8162}, {0x60, 0x8162},  // ！ー―～
    {0x63, 0xEBE6}, {0x64, 0x8146}, {0x69, 0xEBD4}, {0x7C, 0x8162},  // …‥（－
    {0x83, 0xEBD6}, {0x6A, 0xEBD5}, {0x6B, 0xEBD4}, {0x6C, 0xEBD5},  // ＜）〔〕
    {0x6D, 0xEBDE}, {0x6E, 0xEBDF}, {0x6F, 0xEBDC}, {0x70, 0xEBDD},  // ［］｛｝
    {0x71, 0xEBD6}, {0x72, 0xEBD7}, {0x73, 0xEBE0}, {0x74, 0xEBE1},  // 〈〉《》
    {0x75, 0xEBD2}, {0x76, 0xEBD3}, {0x77, 0xEBD8}, {0x78, 0xEBD9},  // 「」『』
    {0x79, 0xEBDA}, {0x7A, 0xEBDB}, {0x84, 0xEBD7},                  // 【】＞
}};

// 〇 一 二 三 四 五 六 七 八 九: each digit is replaced on its own (10 becomes 一〇).
inline constexpr std::array<uint16_t, 10> KANJI_DIGITS = {0x815A, 0x88EA, 0x93F1, 0x8E4F, 0x8E6C,
                                                          0x8CDC, 0x985A, 0x8EB5, 0x94AA, 0x8BE3};

// The mark sets, as trail bytes of lead byte 81h.
// ‘ “ （ 〔 ［ ｛ 〈 《 「 『 【 ＜: never in the last row of a column; under rule B they open a
// column when they begin a source line.
inline constexpr std::array<uint8_t, 12> OPENING_MARKS = {0x65, 0x67, 0x69, 0x6B, 0x6D, 0x6F,
                                                          0x71, 0x73, 0x75, 0x77, 0x79, 0x83};
// full-width space 、 。 ， ． ・ ： ； ） 〕 ］ ｝ 〉 》 」 』 】 ＞: hang below a full column.
inline constexpr std::array<uint8_t, 18> HANGING_MARKS = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45,
                                                          0x46, 0x47, 0x6A, 0x6C, 0x6E, 0x70,
                                                          0x72, 0x74, 0x76, 0x78, 0x7A, 0x84};
// 。 ． ’ ” ） 〕 ］ ｝ 〉 》 」 』 】 ＞: under rule A a source line ending in one ends the
// column.
inline constexpr std::array<uint8_t, 14> LINE_END_MARKS = {
    0x42, 0x44, 0x66, 0x68, 0x6A, 0x6C, 0x6E, 0x70, 0x72, 0x74, 0x76, 0x78, 0x7A, 0x84};

namespace detail {

enum MarkFlag : uint8_t { OPENING = 1, HANGING = 2, LINE_END = 4 };

constexpr std::array<uint8_t, 256> make_mark_flags() {
  std::array<uint8_t, 256> flags{};
  for (uint8_t t : OPENING_MARKS) flags[t] |= OPENING;
  for (uint8_t t : HANGING_MARKS) flags[t] |= HANGING;
  for (uint8_t t : LINE_END_MARKS) flags[t] |= LINE_END;
  return flags;
}

constexpr std::array<uint16_t, 256> make_vertical_form_lookup() {
  std::array<uint16_t, 256> lookup{};
  for (VerticalForm f : VERTICAL_FORMS) lookup[f.trail] = f.code;
  return lookup;
}

// The full-width code of each single byte; 0 where there is none.
constexpr std::array<uint16_t, 256> make_full_width_table() {
  std::array<uint16_t, 256> table{};
  table[0x20] = 0x8140;
  table[0xA0] = 0x8140;
  for (int d = 0; d < 10; ++d) table['0' + d] = static_cast<uint16_t>(0x824F + d);
  for (int l = 0; l < 26; ++l) {
    table['A' + l] = static_cast<uint16_t>(0x8260 + l);
    table['a' + l] = static_cast<uint16_t>(0x8281 + l);
  }
  constexpr std::array<std::pair<char, uint16_t>, 32> marks = {{
      {'!', 0x8149},  {'"', 0x8168}, {'#', 0x8194}, {'$', 0x8190}, {'%', 0x8193}, {'&', 0x8195},
      {'\'', 0x8166}, {'(', 0x8169}, {')', 0x816A}, {'*', 0x8196}, {'+', 0x817B}, {',', 0x8143},
      {'-', 0x817C},  {'.', 0x8144}, {'/', 0x815E}, {':', 0x8146}, {';', 0x8147}, {'<', 0x8183},
      {'=', 0x8181},  {'>', 0x8184}, {'?', 0x8148}, {'@', 0x8197}, {'[', 0x816D}, {'\\', 0x818F},
      {']', 0x816E},  {'^', 0x814F}, {'_', 0x8151}, {'`', 0x8165}, {'{', 0x816F}, {'|', 0x8162},
      {'}', 0x8170},  {'~', 0x8150},
  }};
  for (auto [byte, code] : marks) table[static_cast<uint8_t>(byte)] = code;
  // ｡ ｢ ｣ ､ ･ ｦ ｧ ｨ ｩ ｪ ｫ ｬ ｭ ｮ ｯ ｰ ｱ ... ﾝ ﾞ ﾟ (A1h to DFh)
  constexpr std::array<uint16_t, 63> kana = {
      0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348,
      0x8383, 0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A,
      0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360,
      0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374,
      0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,
      0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B};
  for (int i = 0; i < 63; ++i) table[0xA1 + i] = kana[static_cast<size_t>(i)];
  return table;
}

inline constexpr std::array<uint8_t, 256> MARK_FLAGS = make_mark_flags();
inline constexpr std::array<uint16_t, 256> VERTICAL_FORM_BY_TRAIL = make_vertical_form_lookup();

}  // namespace detail

// The double-byte code of each single byte 20h..7Eh and A0h..DFh; 0 for the others.
inline constexpr std::array<uint16_t, 256> FULL_WIDTH_TABLE = detail::make_full_width_table();

constexpr bool is_opening_mark(uint8_t trail) {
  return detail::MARK_FLAGS[trail] & detail::OPENING;
}
constexpr bool is_hanging_mark(uint8_t trail) {
  return detail::MARK_FLAGS[trail] & detail::HANGING;
}
constexpr bool is_line_end_mark(uint8_t trail) {
  return detail::MARK_FLAGS[trail] & detail::LINE_END;
}

// The vertical form of the mark 81h `trail`, or 0 when it has none.
constexpr uint16_t vertical_form_of(uint8_t trail) {
  return detail::VERTICAL_FORM_BY_TRAIL[trail];
}

// The full-width form of a single byte; none for control bytes, 7Fh, 80h and FDh..FFh.
constexpr std::optional<uint16_t> full_width_code(uint8_t byte) {
  uint16_t code = FULL_WIDTH_TABLE[byte];
  if (code == 0) return std::nullopt;
  return code;
}

// The one full-width character that a half-width kana and the voiced mark ﾞ or the semi-voiced
// mark ﾟ after it make together, or 0 when they do not join. ﾞ joins ｶ..ﾄ and ﾊ..ﾎ (the next
// code) and turns ｳ into ヴ; ﾟ joins ﾊ..ﾎ (two codes on). After any other character the mark
// keeps a cell of its own.
constexpr uint16_t voiced_kana_code(uint8_t kana, uint8_t mark) {
  bool ka_to_to = kana >= 0xB6 && kana <= 0xC4;
  bool ha_to_ho = kana >= 0xCA && kana <= 0xCE;
  if (mark == HALF_VOICED_MARK) {
    if (kana == 0xB3) return 0x8394;
    if (ka_to_to || ha_to_ho) return static_cast<uint16_t>(FULL_WIDTH_TABLE[kana] + 1);
  } else if (mark == HALF_SEMI_VOICED_MARK && ha_to_ho) {
    return static_cast<uint16_t>(FULL_WIDTH_TABLE[kana] + 2);
  }
  return 0;
}

// Cell operations. Each converts the character in the cell at `row`, `slot` of the grid when the
// rule applies to it, writing both bytes of the cell, and otherwise leaves the cell unchanged.

// A mark 81h `trail` becomes its vertical form.
inline void to_vertical_form(PageGrid& grid, uint8_t trail, int row, int slot) {
  if (uint16_t code = vertical_form_of(trail)) grid.set_cell(row, slot, code);
}

// A full-width digit 82h 4Fh..58h (`trail` given) becomes its kanji numeral.
inline void wide_digit_to_kanji(PageGrid& grid, uint8_t trail, int row, int slot) {
  if (trail >= 0x4F && trail <= 0x58) grid.set_cell(row, slot, KANJI_DIGITS[trail - 0x4F]);
}

// An ASCII digit becomes its kanji numeral; true when it was one.
inline bool digit_to_kanji(PageGrid& grid, uint8_t byte, int row, int slot) {
  if (byte < '0' || byte > '9') return false;
  grid.set_cell(row, slot, KANJI_DIGITS[byte - '0']);
  return true;
}

}  // namespace soran
