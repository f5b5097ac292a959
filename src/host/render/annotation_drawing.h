// The drawing of the display's annotation layer (machine/annotation_layer.h) into a frame: the
// marks beside the text over the graphics of a band, before its text is drawn, and the glyphs
// that stand in place of the text's own in the cells of the page.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "host/font/font.h"
#include "machine/annotation_layer.h"
#include "machine/text_memory.h"

namespace soran {

// Draws the layer's marks of text row `row` into its band: `band` is the band's first pixel
// (frame lines of `frame_width` pixels, `lines` of them). Marks leaving the band are cut.
void draw_layer_marks(const AnnotationLayer& layer, int row, uint32_t* band, int frame_width, int lines,
                      FontFace face);

// The cells of text row `row` (a band of `lines` lines) that the layer draws in: the strip cells
// of its marks in that band, and the two cells of each character it draws in place of the
// text's own. draw_layer_marks draws in none but these.
std::bitset<TEXT_COLUMNS> layer_cells_of_row(const AnnotationLayer& layer, int row, int lines);

// The glyph each cell of text row `row` shows in place of its own (nullptr where it keeps its
// own): an external character over the 〓 the page wrote for it, a small kana of the page in
// its vertical place, while the cells still hold what the page wrote. Returns false when no
// cell of the row has one.
bool layer_cell_glyphs(const AnnotationLayer& layer, const TextMemory& text, int row, FontFace face,
                       std::array<const uint8_t*, TEXT_COLUMNS>& glyphs);

}  // namespace soran
