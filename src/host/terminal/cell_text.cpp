/*
 * Turns words and codes of the text memory into UTF-8 that fills exactly the columns their cells
 * take. Both converters look in a table of special forms first, fall back on decoding the code as
 * CP932, and put spaces where the result cannot be printed. Widths come from wcwidth, so the
 * locale must be set before either is called.
 */
#include "host/terminal/cell_text.h"

#include <cwchar>

#include "host/font/font.h"
#include "host/font/glyph_map.h"
#include "text/sjis.h"
#include "text/system_text.h"
#include "text/utf8.h"

namespace soran {

namespace {

// The one code point that a CP932 byte sequence decodes to, or 0 when it decodes to none or to
// several.
char32_t decode_one(const char* bytes, size_t length) {
  std::string utf8 = sjis_to_utf8(std::string_view(bytes, length));
  if (utf8.empty()) return 0;
  auto lead = static_cast<uint8_t>(utf8[0]);
  size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (utf8.size() != size) return 0;
  // The mask keeps the lead byte's payload bits: E3 81 82 has size 3, so E3h & 0Fh gives 3, and
  // the two following bytes make it 3042h.
  char32_t c = size == 1 ? lead : lead & (0x7F >> size);
  for (size_t i = 1; i < size; ++i) c = c << 6 | (static_cast<uint8_t>(utf8[i]) & 0x3F);
  return c;
}

// Zero columns is refused as well as -1: a combining mark would join the cell before it and shift
// the rest of the row.
bool printable(char32_t c) { return c >= 0x20 && c != 0x7F && c != 0xFFFD && terminal_columns(c) > 0; }

}  // namespace

int terminal_columns(char32_t c) { return ::wcwidth(static_cast<wchar_t>(c)); }

CellText single_byte_text(uint8_t code) {
  char32_t c = single_byte_graphic(code);
  if (c == 0) {
    const char byte = static_cast<char>(code);
    c = decode_one(&byte, 1);
  }
  if (!printable(c) || terminal_columns(c) != 1) return CellText{" ", 1};
  CellText text;
  append_utf8(text.utf8, c);
  return text;
}

CellText full_width_text(uint16_t left_word) {
  // The low byte holds the JIS row less 20h, the high byte the second JIS byte: 2204h gives 24h
  // 22h, the character あ.
  JisCode jis{static_cast<uint8_t>((left_word & 0xFF) + 0x20), static_cast<uint8_t>(left_word >> 8)};
  SjisPair sjis = jis_to_sjis(jis);
  char32_t c = 0;
  if (sjis.lead == VERTICAL_FORM_LEAD) {
    if (const VerticalForm* form = find_vertical_form(sjis.trail)) c = form->vertical != 0 ? form->vertical : form->horizontal;
  }
  // Also reached by a code with the vertical lead byte that the table does not list.
  if (c == 0) {
    const char bytes[2] = {static_cast<char>(sjis.lead), static_cast<char>(sjis.trail)};
    c = decode_one(bytes, 2);
  }
  CellText text{"", 2};
  if (!printable(c)) {
    text.utf8 = "  ";
    return text;
  }
  append_utf8(text.utf8, c);
  if (terminal_columns(c) == 1) text.utf8 += ' ';
  return text;
}

bool blank_glyph(uint16_t word) {
  const uint8_t* rows = cell_glyph(word);
  for (int y = 0; y < GLYPH_HEIGHT; ++y) {
    if (rows[y] != 0) return false;
  }
  return true;
}

}  // namespace soran
