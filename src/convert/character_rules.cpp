/*
 * Rewrites one grid cell with a character's vertical form or kanji digit, and leaves the cell
 * untouched when neither applies.
 */
#include "convert/character_rules.h"

namespace soran {

void to_vertical_form(PageGrid& grid, uint8_t trail, int row, int slot) {
  uint16_t code = vertical_form_of(trail);
  if (code != 0) grid.set_cell(row, slot, code);
}

// Only the trail is tested, so the caller must have matched the lead byte; 0x51 gives index 2.
void wide_digit_to_kanji(PageGrid& grid, uint8_t trail, int row, int slot) {
  if (trail >= 0x4F && trail <= 0x58) grid.set_cell(row, slot, KANJI_DIGITS[trail - 0x4F]);
}

bool digit_to_kanji(PageGrid& grid, uint8_t byte, int row, int slot) {
  if (byte < '0' || byte > '9') return false;
  grid.set_cell(row, slot, KANJI_DIGITS[byte - '0']);
  return true;
}

}  // namespace soran
