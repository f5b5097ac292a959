// What the vertical-form codes EB D2 to EB E6 stand for: the horizontal mark whose vertical form
// each one is, and Unicode's vertical presentation form of that mark where it has one. Books
// store these codes; the display draws them as vertical glyphs and the clipping and phrase
// functions turn them back into the horizontal marks.
#pragma once

#include <array>
#include <cstdint>

namespace soran {

constexpr uint8_t VERTICAL_CODE_LEAD = 0xEB;
constexpr uint8_t VERTICAL_CODE_FIRST_TRAIL = 0xD2;
constexpr uint8_t VERTICAL_CODE_LAST_TRAIL = 0xE6;

struct VerticalFormCode {
  uint16_t code;        // EB D2 .. EB E6
  uint16_t horizontal;  // the Shift-JIS mark it is the vertical form of
  char32_t unicode;     // Unicode vertical presentation form; 0 where Unicode has none
};

inline constexpr std::array<VerticalFormCode, 21> VERTICAL_FORM_CODES = {{
    {0xEBD2, 0x8175, U'\uFE41'},  // 「
    {0xEBD3, 0x8176, U'\uFE42'},  // 」
    {0xEBD4, 0x8169, U'\uFE35'},  // （
    {0xEBD5, 0x816A, U'\uFE36'},  // ）
    {0xEBD6, 0x8171, U'\uFE3F'},  // 〈
    {0xEBD7, 0x8172, U'\uFE40'},  // 〉
    {0xEBD8, 0x8177, U'\uFE43'},  // 『
    {0xEBD9, 0x8178, U'\uFE44'},  // 』
    {0xEBDA, 0x8179, U'\uFE3B'},  // 【
    {0xEBDB, 0x817A, U'\uFE3C'},  // 】
    {0xEBDC, 0x816F, U'\uFE37'},  // ｛
    {0xEBDD, 0x8170, U'\uFE38'},  // ｝
    {0xEBDE, 0x816D, U'\uFE47'},  // ［
    {0xEBDF, 0x816E, U'\uFE48'},  // ］
    {0xEBE0, 0x8173, U'\uFE3D'},  // 《
    {0xEBE1, 0x8174, U'\uFE3E'},  // 》
    {0xEBE2, 0x8141, U'\uFE11'},  // 、
    {0xEBE3, 0x8142, U'\uFE12'},  // 。
    {0xEBE4, 0x8143, U'\uFE10'},  // ，
    {0xEBE5, 0x8144, 0},          // ． has no vertical presentation form
    {0xEBE6, 0x8163, U'\uFE19'},  // …
}};

// The entry of a vertical-form code, or null when `lead`, `trail` is not one.
constexpr const VerticalFormCode* find_vertical_form_code(uint8_t lead, uint8_t trail) {
  if (lead != VERTICAL_CODE_LEAD || trail < VERTICAL_CODE_FIRST_TRAIL ||
      trail > VERTICAL_CODE_LAST_TRAIL) {
    return nullptr;
  }
  return &VERTICAL_FORM_CODES[trail - VERTICAL_CODE_FIRST_TRAIL];
}

}  // namespace soran
