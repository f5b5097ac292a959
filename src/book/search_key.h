// How the search compares characters: each character of a page, and each character of what the
// reader typed, becomes a key, and two characters match when their keys are equal. A key is the
// character in the form the book stores it (the vertical form of a mark, as the converter makes
// it), with the half-width and full-width forms of letters, digits and kana made one and the
// case of the Latin letters ignored. So 「 typed finds the vertical bracket of the page, ー finds
// the vertical line that stands for every long dash, and "ａ", "A" and "Ａ" find one another.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace soran {

// The key of a page cell that holds nothing a reader sees (blanks are passed over).
constexpr uint16_t BLANK_KEY = 0;

// The key of the two bytes of one cell of a page: a double-byte code, a single byte with a
// space after it, or a half-width kana with its voiced or semi-voiced mark.
uint16_t page_cell_key(uint8_t first, uint8_t second);

// The keys of a typed text (Shift-JIS), one per character a page cell would hold; spaces of half
// width are left out, as the page's blanks are.
std::vector<uint16_t> typed_text_keys(std::string_view sjis);

}  // namespace soran
