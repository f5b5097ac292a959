#include "book/search_key.h"

#include "book/character_rules.h"
#include "book/vertical_form_codes.h"
#include "text/sjis.h"

namespace soran {

namespace {

constexpr uint16_t FIRST_SMALL_LETTER = 0x8281;  // ａ
constexpr uint16_t LAST_SMALL_LETTER = 0x829A;   // ｚ
constexpr uint16_t SMALL_TO_CAPITAL = 0x21;      // ａ - Ａ

// A mark that a book may also hold in its horizontal form (a half-width bracket made full-width
// keeps it) takes the form that stands for it on a page. Only the forms that are codes of their
// own are taken, the vertical-form codes and the vertical line: ： and ‥ trade places in the
// vertical forms, and a second trade would turn them back.
uint16_t stored_form(uint16_t code) {
  if ((code >> 8) == MARK_LEAD) {
    uint16_t vertical = vertical_form_of(static_cast<uint8_t>(code & 0xFF));
    if ((vertical >> 8) == VERTICAL_CODE_LEAD || vertical == FULL_WIDTH_VERTICAL_BAR) return vertical;
  }
  return code;
}

uint16_t fold_case(uint16_t code) {
  if (code >= FIRST_SMALL_LETTER && code <= LAST_SMALL_LETTER) return code - SMALL_TO_CAPITAL;
  return code;
}

// A single byte as the converter stores it when it makes half-width characters full-width,
// joined with the voiced or semi-voiced `mark` after it where the two make one kana.
uint16_t single_byte_key(uint8_t byte, uint8_t mark) {
  switch (byte) {
    case ' ': return BLANK_KEY;
    case '(':
    case '<': return VERTICAL_OPEN_PAREN;
    case ')':
    case '>': return VERTICAL_CLOSE_PAREN;
    case '-':
    case '|':
    case 0xB0: return FULL_WIDTH_VERTICAL_BAR;  // ｰ
    default: break;
  }
  if (uint16_t joined = voiced_kana_code(byte, mark)) return joined;
  if (std::optional<uint16_t> wide = full_width_code(byte)) return *wide;
  return byte;
}

uint16_t double_byte_code(uint8_t lead, uint8_t trail) {
  return static_cast<uint16_t>(lead << 8 | trail);
}

}  // namespace

uint16_t page_cell_key(uint8_t first, uint8_t second) {
  if (first == ' ') return BLANK_KEY;
  if (is_sjis_lead(first)) return fold_case(stored_form(double_byte_code(first, second)));
  return fold_case(stored_form(single_byte_key(first, second)));
}

std::vector<uint16_t> typed_text_keys(std::string_view sjis) {
  std::vector<uint16_t> keys;
  for (size_t i = 0; i < sjis.size(); ++i) {
    const auto byte = static_cast<uint8_t>(sjis[i]);
    const uint8_t next = i + 1 < sjis.size() ? static_cast<uint8_t>(sjis[i + 1]) : 0;
    if (is_sjis_lead(byte)) {
      if (next == 0) break;  // a lead byte without its trail is no character
      ++i;
      uint16_t code = double_byte_code(byte, next);
      // A mark typed as it is printed is found as the page holds it, in its vertical form.
      if (byte == MARK_LEAD) {
        if (uint16_t vertical = vertical_form_of(next)) code = vertical;
      }
      keys.push_back(fold_case(stored_form(code)));
      continue;
    }
    if (byte == ' ') continue;
    if (voiced_kana_code(byte, next) != 0) ++i;
    keys.push_back(fold_case(stored_form(single_byte_key(byte, next))));
  }
  return keys;
}

}  // namespace soran
