// What the page of a book draws beside and over its text, as a printed vertical book sets it:
// the placed annotations of the page shown turned into the display's annotation layer. The
// readings stand in the 8-pixel strip to the right of their base, two characters to a row,
// centred on the base; a reading longer than its base overhangs above and below onto the
// characters that carry nothing in the strip, then tightens its spacing, and never runs into
// another mark of the strip or off the column. Emphasis marks and side lines take the strip
// beside each character of their span; an external character is drawn over the 〓 set for it;
// the small kana of the page stand at the upper right of their cells.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "book/text_annotation.h"
#include "machine/annotation_layer.h"
#include "machine/text_memory.h"

namespace soran {

constexpr int PAGE_LAYER_FIRST_ROW = 2;  // the text row (0-based) of the page's row 0
constexpr int COLUMN_LINES = 21 * LAYER_ROW_LINES;  // the pixel lines of a column, rows 0..20

// One character of a reading and its first pixel line, counted from the top of the column.
struct ReadingCharacter {
  int top = 0;
  uint16_t code = 0;  // Shift-JIS, lead byte in the high half
  bool first = false;  // the first character of its reading
};

// The characters of the readings of one column: `strip` holds the parts of the page in that
// column (Ruby, Emphasis and SideLine; others are ignored), in any order.
std::vector<ReadingCharacter> place_column_readings(std::span<const PlacedAnnotation> strip);

// Puts the annotations of one page into the cleared `layer`, in the page's text colour (the
// colour bits of a text attribute). Parts outside the page's grid are left out, and so is what
// no page could hold (a reading of more characters than the column has half rows, more parts
// than a page has cells).
// `text` holds the page as it was just written: its small kana are found there.
void fill_page_layer(AnnotationLayer& layer, std::span<const PlacedAnnotation> page, uint8_t colour,
                     const TextMemory& text);

// Whether a Shift-JIS character is one of the small kana that vertical type sets at the upper
// right of the cell: ぁぃぅぇぉっゃゅょゎ ァィゥェォッャュョヮヵヶ.
bool is_small_kana(uint16_t sjis);

}  // namespace soran
