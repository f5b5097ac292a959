// What a cell of the text memory shows in a terminal, as UTF-8: the machine's full-width
// characters take two terminal columns exactly as they take two columns of text memory, so the
// 80 x 25 screen maps one to one onto the terminal's cells.
#pragma once

#include <cstdint>
#include <string>

#include "machine/text_memory.h"

namespace soran {

// The characters of one cell, or of the two cells of a full-width character, and how many
// terminal columns they fill (1 or 2).
struct CellText {
  std::string utf8;
  int columns = 1;
  friend bool operator==(const CellText&, const CellText&) = default;
};

// A single-byte code as the terminal shows it: the machine's graphic codes as box-drawing
// characters and arrows, 5Ch as the yen sign its glyph is, half-width katakana as themselves.
// A code with no printable character (a control code, a byte CP932 leaves undefined) shows as
// a space, so that nothing but text ever reaches the terminal.
CellText single_byte_text(uint8_t code);

// A full-width character by the word of its left half: the character itself, a vertical form
// as Unicode's vertical presentation form (the horizontal mark where Unicode has none). When
// the terminal would give the character one column only (Greek, Cyrillic, some symbols in a
// terminal that takes them as narrow), a space follows it, so that the next cell stays where
// it belongs.
CellText full_width_text(uint16_t left_word);

// True when the cell's glyph lights no pixel (a space, a full-width space, a code without a
// glyph): the picture under it shows through.
bool blank_glyph(uint16_t word);

// The columns the terminal gives a character: wcwidth under the UTF-8 locale that the terminal
// host sets up, -1 for a character it cannot print.
int terminal_columns(char32_t c);

}  // namespace soran
