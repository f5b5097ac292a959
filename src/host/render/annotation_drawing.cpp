/*
 * Draws the annotation layer one text row at a time. The frame renderer learns from
 * layer_cells_of_row which cells the layer touches, has draw_layer_marks paint the marks over the
 * graphics, and gives the glyphs from layer_cell_glyphs to its text drawing. The first two share
 * mark_in_band and must keep agreeing: when only changed cells are composed, a mark drawn in an
 * unreported cell would not reach the frame.
 */
#include "host/render/annotation_drawing.h"

#include <algorithm>

#include "host/font/page_glyphs.h"
#include "host/render/side_mark_drawings.h"

namespace soran {

namespace {

// The frame colour of the colour bits of a text attribute (as the text layer draws it).
uint32_t colour_of(uint8_t attr) {
  // Bits 40h, 80h and 20h are red, green and blue, so C0h gives FFFF00h, yellow.
  return ((attr & 0x40) ? 0xFF0000u : 0u) | ((attr & 0x80) ? 0x00FF00u : 0u) | ((attr & 0x20) ? 0x0000FFu : 0u);
}

void draw_bits(unsigned bits, uint32_t colour, uint32_t* out) {
  for (int x = 0; x < 8; ++x) {
    if ((bits >> (7 - x)) & 1u) out[x] = colour;
  }
}

// Draws `count` rows of 8 pixels whose first row stands `top` lines below the band's first line.
void draw_rows(const uint8_t* rows, int count, int top, int column, uint32_t colour, uint32_t* band, int frame_width,
               int lines) {
  const int first = std::max(0, -top);
  const int last = std::min(count, lines - top);
  for (int i = first; i < last; ++i) {
    if (rows[i] != 0) draw_bits(rows[i], colour, band + static_cast<ptrdiff_t>(top + i) * frame_width + column * 8);
  }
}

// Whether a mark draws in a band of `lines` lines; `top` is its first line from the band's.
bool mark_in_band(const LayerMark& mark, int top, int lines) {
  if (mark.column >= TEXT_COLUMNS) return false;
  // A reading may start above the band: at -7 its last row still shows, at -8 nothing does. The
  // other marks draw only where they start exactly on the band's first line.
  if (mark.kind == LayerMarkKind::Reading) return top > -READING_GLYPH_SIZE && top < lines;
  return top == 0;
}

}  // namespace

std::bitset<TEXT_COLUMNS> layer_cells_of_row(const AnnotationLayer& layer, int row, int lines) {
  std::bitset<TEXT_COLUMNS> cells;
  if (row < layer.first_row() || row > layer.last_row()) return cells;
  for (const LayerMark& mark : layer.marks()) {
    if (mark_in_band(mark, mark.top - row * LAYER_ROW_LINES, lines)) cells.set(mark.column);
  }
  for (const LayerCell& cell : layer.cells()) {
    // The text is not compared here, so cells whose word has since been overwritten are reported
    // too; they are merely composed again.
    if (cell.row != row || cell.column + 1 >= TEXT_COLUMNS) continue;
    cells.set(cell.column);
    cells.set(cell.column + 1u);
  }
  return cells;
}

void draw_layer_marks(const AnnotationLayer& layer, int row, uint32_t* band, int frame_width, int lines,
                      FontFace face) {
  if (row < layer.first_row() || row > layer.last_row()) return;
  const int row_top = row * LAYER_ROW_LINES;
  for (const LayerMark& mark : layer.marks()) {
    const int top = mark.top - row_top;
    if (!mark_in_band(mark, top, lines)) continue;
    const uint32_t colour = colour_of(mark.colour);
    switch (mark.kind) {
      case LayerMarkKind::Reading:
        draw_rows(reading_glyph(mark.code, face), READING_GLYPH_SIZE, top, mark.column, colour, band, frame_width,
                  lines);
        break;
      case LayerMarkKind::Emphasis:
        draw_rows(emphasis_drawing(mark.style).data(), 16, 0, mark.column, colour, band, frame_width, lines);
        break;
      case LayerMarkKind::SideLine:
        draw_rows(side_line_drawing(mark.style).data(), 16, 0, mark.column, colour, band, frame_width, lines);
        break;
    }
  }
}

bool layer_cell_glyphs(const AnnotationLayer& layer, const TextMemory& text, int row, FontFace face,
                       std::array<const uint8_t*, TEXT_COLUMNS>& glyphs) {
  glyphs.fill(nullptr);
  if (row < layer.first_row() || row > layer.last_row()) return false;
  bool any = false;
  for (const LayerCell& cell : layer.cells()) {
    // The column test must come first, or the right half would be read past the last column.
    if (cell.row != row || cell.column + 1 >= TEXT_COLUMNS || text.cell(cell.column, row).code != cell.word ||
        text.cell(cell.column + 1, row).code != (cell.word | 0x8000)) {
      continue;
    }
    const size_t left = cell.column;
    if (cell.external == 0) {
      glyphs[left] = small_kana_page_glyph(cell.word, face);
      glyphs[left + 1] = small_kana_page_glyph(static_cast<uint16_t>(cell.word | 0x8000), face);
    } else if (const uint8_t* glyph = external_glyph(cell.external); glyph != nullptr) {
      glyphs[left] = glyph;
      glyphs[left + 1] = glyph + 16;
    }
    // The left half speaks for both: an external glyph fills the pair, and small_kana_page_glyph
    // drops bit 15 before its lookup.
    any = any || glyphs[left] != nullptr;
  }
  return any;
}

}  // namespace soran
