/*
 * Three lookups turn a character code into a pointer to its bitmap rows, each through an index
 * table in which entry 0 stands for "no glyph". reading_glyph answers a code it cannot map with
 * glyph 0, so its result can be drawn without a check, whereas external_glyph and
 * small_kana_page_glyph return nullptr and leave the choice to the caller.
 */
#include "host/font/page_glyphs.h"

#include "host/font/page_glyph_data.h"
#include "text/sjis.h"

namespace soran {

namespace pd = page_glyph_data;

namespace {

bool in_table(int row, int cell) {
  return row >= pd::FIRST_CODE && row <= pd::LAST_CODE && cell >= pd::FIRST_CODE && cell <= pd::LAST_CODE;
}

}  // namespace

const uint8_t* reading_glyph(uint16_t sjis, FontFace face) {
  const auto f = static_cast<size_t>(face);
  const auto lead = static_cast<uint8_t>(sjis >> 8);
  const auto trail = static_cast<uint8_t>(sjis & 0xFF);
  if (lead == 0) return pd::READING[pd::READING_SINGLE[f][trail]];
  if (!is_sjis_lead(lead) || !is_sjis_trail(trail)) return pd::READING[0];
  JisCode jis = sjis_to_jis(lead, trail);
  if (!in_table(jis.j1, jis.j2)) return pd::READING[0];
  return pd::READING[pd::READING_INDEX[f][jis.j1 - pd::FIRST_CODE][jis.j2 - pd::FIRST_CODE]];
}

const uint8_t* external_glyph(uint32_t code) {
  // Row and cell 1..94 are the JIS bytes 21h..7Eh.
  const uint32_t plane = code >> 16;
  const int row = static_cast<int>((code >> 8) & 0xFF) + 0x20;
  const int cell = static_cast<int>(code & 0xFF) + 0x20;
  if (plane < 1 || plane > pd::PLANES || !in_table(row, cell)) return nullptr;
  // Planes count from 1 but the table from 0: code 10203h reads plane entry 0, at row 22h and cell
  // 23h less FIRST_CODE.
  uint16_t glyph = pd::EXTERNAL_INDEX[plane - 1][row - pd::FIRST_CODE][cell - pd::FIRST_CODE];
  return glyph == 0 ? nullptr : pd::EXTERNAL[glyph];
}

const uint8_t* small_kana_page_glyph(uint16_t word, FontFace face) {
  // A full-width word: low byte j1 - 20h, high byte j2 with bit 7 set on the right half.
  const int j1 = (word & 0xFF) + 0x20;
  const int j2 = (word >> 8) & 0x7F;
  const int kana_row = j1 - pd::FIRST_KANA_ROW;
  // kana_row is negative for rows before the kana, so it must be tested before it indexes the
  // table.
  if ((word >> 8) == 0 || kana_row < 0 || kana_row >= pd::KANA_ROWS || j2 < pd::FIRST_CODE || j2 > pd::LAST_CODE) {
    return nullptr;
  }
  uint16_t glyph = pd::SMALL_KANA_INDEX[static_cast<size_t>(face)][kana_row][j2 - pd::FIRST_CODE];
  if (glyph == 0) return nullptr;
  // The left half's 16 rows come first, so bit 15 of the word picks the second 16 bytes.
  return pd::SMALL_KANA[glyph] + ((word & 0x8000) != 0 ? 16 : 0);
}

}  // namespace soran
