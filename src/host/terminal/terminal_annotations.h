// What a terminal can show of the display's annotation layer (machine/annotation_layer.h). A
// terminal cell holds one character, not 8-pixel glyphs, so:
//   - a reading goes into the strip's cells as half-width katakana, one to a row (a voiced mark
//     takes a row of its own), centred on where the window draws it, as long as every one of
//     them finds a free cell of the strip within the page; a reading that cannot be spelt in
//     half-width kana (a kanji, a letter) or that finds no room is left out whole, never cut;
//   - an emphasis mark is the half-width middle dot beside its character, a side line "|";
//   - an external character is the character itself, where the terminal gives it two columns;
//   - the small kana stay where the text has them.
#pragma once

#include <span>

#include "host/terminal/terminal_screen.h"
#include "machine/annotation_layer.h"
#include "machine/text_memory.h"

namespace soran {

// Puts the layer's marks of text row `row` into that row's composed cells.
void annotate_terminal_row(const AnnotationLayer& layer, const TextMemory& text, int row,
                           std::span<ScreenCell, TEXT_COLUMNS> cells);

// The half-width katakana (UTF-8, one character a cell) that spell a reading's character
// (Shift-JIS, lead byte in the high half); empty when there are none.
std::vector<std::string> half_width_kana(uint16_t sjis);

}  // namespace soran
