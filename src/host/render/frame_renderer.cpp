#include "host/render/frame_renderer.h"

#include <algorithm>
#include <cstring>

#include "host/font/font.h"
#include "host/render/annotation_drawing.h"

namespace soran {

FrameRenderer::FrameRenderer()
    : pixels_(static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT, 0),
      backdrop_(static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT, 0),
      underlay_(static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT, 0),
      plane_copy_(static_cast<size_t>(PLANE_WIDTH) * PLANE_HEIGHT, 0) {}

void FrameRenderer::set_geometry(int rows) {
  rows_ = rows;
  // 25 rows of 16 lines fill the frame; 20 rows get 20 lines each, as the machine spaced them.
  row_height_ = std::min(MAX_ROW_LINES, FRAME_HEIGHT / rows);
  glyph_lines_ = std::min(GLYPH_HEIGHT, row_height_);
}

// The graphics of frame lines [first_line, last_line) through the palette.
void FrameRenderer::compose_backdrop(const GraphicsPlane& plane, int first_line, int last_line) {
  const std::vector<uint8_t>& in = plane.pixels();
  for (int y = first_line; y < last_line; ++y) {
    FrameColour* out = &backdrop_[static_cast<size_t>(y) * FRAME_WIDTH];
    const uint8_t* line = &in[static_cast<size_t>(y) * PLANE_WIDTH];
    for (int x = 0; x < FRAME_WIDTH; ++x) out[x] = palette_[line[x] & 0x0F];
  }
}

void FrameRenderer::mark_graphics_changes(const GraphicsPlane& plane) {
  const std::vector<uint8_t>& now = plane.pixels();
  for (int band = 0; band < band_count(); ++band) {
    size_t first = static_cast<size_t>(band_top(band)) * PLANE_WIDTH;
    size_t count = static_cast<size_t>(band_bottom(band) - band_top(band)) * PLANE_WIDTH;
    if (std::memcmp(now.data() + first, plane_copy_.data() + first, count) != 0) {
      dirty_[static_cast<size_t>(band)] = true;
      std::memcpy(plane_copy_.data() + first, now.data() + first, count);
      compose_backdrop(plane, band_top(band), band_bottom(band));
    }
  }
}

// Cells [left, right) of a band composed again: they join the run they continue.
void FrameRenderer::note_run(int band, int left, int right) {
  if (!runs_.empty() && runs_.back().top == band_top(band) && runs_.back().right == left) {
    runs_.back().right = right;
    return;
  }
  runs_.push_back(FrameRect{left, band_top(band), right, band_bottom(band)});
}

bool FrameRenderer::render(const Machine& machine, int64_t ms) {
  const TextMemory& text = machine.text;
  const GraphicsPlane& plane = machine.plane;

  if (text.rows() != rows_) {
    set_geometry(text.rows());
    everything_dirty_ = true;
  }
  if (everything_dirty_ || plane.palette_version() != palette_version_) {
    for (int i = 0; i < PALETTE_SIZE; ++i) palette_[static_cast<size_t>(i)] = palette_frame_colour(plane.palette(i));
    palette_version_ = plane.palette_version();
    everything_dirty_ = true;
  }
  if (everything_dirty_) {
    dirty_.fill(true);
    plane_copy_ = plane.pixels();
    pixel_version_ = plane.pixel_version();
    compose_backdrop(plane, 0, FRAME_HEIGHT);
  } else if (plane.pixel_version() != pixel_version_) {
    mark_graphics_changes(plane);
    pixel_version_ = plane.pixel_version();
  }

  mark_layer_changes(machine.annotations);

  bool blink_visible = (ms / BLINK_HALF_PERIOD_MS) % 2 == 0;
  std::array<bool, MAX_TEXT_ROWS> text_changed{};
  for (int row = 0; row < rows_; ++row) {
    auto r = static_cast<size_t>(row);
    text_changed[r] = text.row_version(row) != row_versions_[r];
    bool blink_turned = blink_visible != blink_visible_ && row_blinks_[r];
    if (blink_turned) dirty_[r] = true;
  }
  blink_visible_ = blink_visible;

  const HardwareCursor& hw = machine.cursor;
  CursorLook cursor;
  cursor.drawn = hw.shown && blink_visible && hw.column >= 0 && hw.column < TEXT_COLUMNS && hw.row >= 0 &&
                 hw.row < rows_;
  if (cursor.drawn) {
    cursor.column = hw.column;
    cursor.row = hw.row;
    cursor.underline = hw.blink;
  }
  if (cursor != cursor_) {
    if (cursor_.drawn) dirty_[static_cast<size_t>(cursor_.row)] = true;
    if (cursor.drawn) dirty_[static_cast<size_t>(cursor.row)] = true;
    cursor_ = cursor;
  }

  // The cursor's row is composed whole when anything in it changes, so that the cursor is
  // drawn over it again.
  if (cursor_.drawn) {
    const auto r = static_cast<size_t>(cursor_.row);
    if (text_changed[r] || layer_changed_[r]) dirty_[r] = true;
  }

  runs_.clear();
  for (int band = 0; band < band_count(); ++band) {
    const auto b = static_cast<size_t>(band);
    if (band_bottom(band) <= band_top(band)) {
      dirty_[b] = false;  // the band after the text holds no lines
      continue;
    }
    if (dirty_[b]) {
      compose_band(machine, band);
      dirty_[b] = false;
      note_run(band, 0, FRAME_WIDTH);
    } else if (band < rows_ && (text_changed[b] || layer_changed_[b])) {
      compose_changed_cells(machine, band);
    }
    if (band < rows_) layer_changed_[b] = false;
  }
  changed_first_ = runs_.empty() ? 0 : runs_.front().top;
  changed_last_ = runs_.empty() ? 0 : runs_.back().bottom;
  everything_dirty_ = false;
  shows_blinking_ = hw.shown && hw.column >= 0 && hw.column < TEXT_COLUMNS && hw.row >= 0 && hw.row < rows_;
  for (int row = 0; row < rows_ && !shows_blinking_; ++row) shows_blinking_ = row_blinks_[static_cast<size_t>(row)];
  return changed_last_ > changed_first_;
}

// A changed layer redraws, in the rows it covered and the rows it covers now, the cells it drew
// in and the cells it draws in.
void FrameRenderer::mark_layer_changes(const AnnotationLayer& layer) {
  if (layer.version() == layer_version_) return;
  layer_version_ = layer.version();
  const int first = std::min(layer_first_row_, layer.first_row());
  const int last = std::min(std::max(layer_last_row_, layer.last_row()), rows_ - 1);
  for (int row = std::max(first, 0); row <= last; ++row) layer_changed_[static_cast<size_t>(row)] = true;
  layer_first_row_ = layer.first_row();
  layer_last_row_ = layer.last_row();
}

// The cells of a row whose text differs from the one drawn, or which the layer drew in or draws
// in; the cursor is not on this row (its row is composed whole). A cell the layer draws in is
// drawn over the graphics with the layer's marks, the others over the graphics alone.
void FrameRenderer::compose_changed_cells(const Machine& machine, int row) {
  const TextMemory& text = machine.text;
  const AnnotationLayer& layer = machine.annotations;
  const auto r = static_cast<size_t>(row);
  const int lines = band_bottom(row) - band_top(row);
  const std::bitset<TEXT_COLUMNS> now = layer_cells_of_row(layer, row, lines);
  const std::bitset<TEXT_COLUMNS> touched = now | layer_cells_[r];
  std::array<const uint8_t*, TEXT_COLUMNS> page_glyphs{};
  bool page_forms = false;
  if (now.any()) {
    for (int column = 0; column < TEXT_COLUMNS; ++column) {
      if (!now[static_cast<size_t>(column)]) continue;
      for (int y = band_top(row); y < band_bottom(row); ++y) {
        const size_t at = static_cast<size_t>(y) * FRAME_WIDTH + static_cast<size_t>(column) * GLYPH_WIDTH;
        std::memcpy(&underlay_[at], &backdrop_[at], GLYPH_WIDTH * sizeof(FrameColour));
      }
    }
    draw_layer_marks(layer, row, &underlay_[static_cast<size_t>(band_top(row)) * FRAME_WIDTH], FRAME_WIDTH, lines,
                     face_);
    page_forms = layer_cell_glyphs(layer, text, row, face_, page_glyphs);
  }
  for (int column = 0; column < TEXT_COLUMNS; ++column) {
    const auto c = static_cast<size_t>(column);
    if (!touched[c] && text.cell(column, row) == drawn_[r * TEXT_COLUMNS + c]) continue;
    draw_cell_text(text.cell(column, row), column, row, now[c] ? underlay_ : backdrop_,
                   page_forms ? page_glyphs[c] : nullptr);
    note_run(row, column * GLYPH_WIDTH, (column + 1) * GLYPH_WIDTH);
  }
  layer_cells_[r] = now;
  note_row_drawn(text, row);
}

void FrameRenderer::compose_band(const Machine& machine, int band) {
  const size_t first = static_cast<size_t>(band_top(band)) * FRAME_WIDTH;
  const size_t count = static_cast<size_t>(band_bottom(band) - band_top(band)) * FRAME_WIDTH;
  std::memcpy(&pixels_[first], &backdrop_[first], count * sizeof(FrameColour));
  if (band < rows_) {
    const int lines = band_bottom(band) - band_top(band);
    draw_layer_marks(machine.annotations, band, &pixels_[static_cast<size_t>(band_top(band)) * FRAME_WIDTH],
                     FRAME_WIDTH, lines, face_);
    layer_cells_[static_cast<size_t>(band)] = layer_cells_of_row(machine.annotations, band, lines);
    compose_text_row(machine.text, machine.annotations, band);
    note_row_drawn(machine.text, band);
    if (cursor_.drawn && cursor_.row == band) draw_cursor(band);
  }
}

// What a text row holds as drawn: its version, its cells, whether one of them blinks.
void FrameRenderer::note_row_drawn(const TextMemory& text, int row) {
  auto r = static_cast<size_t>(row);
  row_versions_[r] = text.row_version(row);
  bool blinks = false;
  for (int column = 0; column < TEXT_COLUMNS; ++column) {
    const TextCell& cell = text.cell(column, row);
    drawn_[r * TEXT_COLUMNS + static_cast<size_t>(column)] = cell;
    blinks = blinks || ((cell.attr & attr_bits::VISIBLE) && (cell.attr & attr_bits::BLINK));
  }
  row_blinks_[r] = blinks;
}

namespace {

// Four frame pixels at once, as the processor's vector registers hold them.
using FourPixels = FrameColour __attribute__((vector_size(16)));

// The masks of the pixels a glyph byte lights, for each of its 256 values: left pixel first.
struct GlyphByteMasks {
  std::array<std::array<FrameColour, GLYPH_WIDTH>, 256> of{};
  constexpr GlyphByteMasks() {
    for (unsigned bits = 0; bits < 256; ++bits) {
      for (int x = 0; x < GLYPH_WIDTH; ++x) of[bits][static_cast<size_t>(x)] = (bits >> (GLYPH_WIDTH - 1 - x)) & 1u ? ~0u : 0u;
    }
  }
};
constexpr GlyphByteMasks GLYPH_BYTE_MASKS;

FourPixels load_four(const FrameColour* from) {
  FourPixels v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

void store_four(FrameColour* to, FourPixels v) { std::memcpy(to, &v, sizeof v); }

// The eight pixels of one glyph row: a lit bit takes `colour`, an unlit one the pixel under it
// (`under` may be `out` itself). Masks instead of a branch per pixel, four pixels at a time.
void draw_glyph_byte(unsigned bits, FrameColour colour, const FrameColour* under, FrameColour* out) {
  const FrameColour* masks = GLYPH_BYTE_MASKS.of[bits].data();
  const FourPixels lit_colour = FourPixels{colour, colour, colour, colour};
  for (int half = 0; half < GLYPH_WIDTH; half += 4) {
    const FourPixels lit = load_four(masks + half);
    store_four(out + half, (lit_colour & lit) | (load_four(under + half) & ~lit));
  }
}

}  // namespace

// The text of one row over the graphics already in its band, cell by cell: each cell's glyph is
// looked up once, then drawn a glyph row at a time.
void FrameRenderer::compose_text_row(const TextMemory& text, const AnnotationLayer& layer, int row) {
  std::array<const uint8_t*, TEXT_COLUMNS> page_glyphs;
  const bool page_forms = layer_cell_glyphs(layer, text, row, face_, page_glyphs);
  for (int column = 0; column < TEXT_COLUMNS; ++column) {
    const uint8_t* page_glyph = page_forms ? page_glyphs[static_cast<size_t>(column)] : nullptr;
    draw_cell_text(text.cell(column, row), column, row, pixels_, page_glyph);
  }
}

// The cell's text over `under` (the frame itself, or the graphics alone), into the frame.
// `page_glyph`, when given, stands in place of the cell's own glyph (a form of the page's).
void FrameRenderer::draw_cell_text(const TextCell& cell, int column, int row, const std::vector<FrameColour>& under,
                                   const uint8_t* page_glyph) {
  const size_t first = static_cast<size_t>(band_top(row)) * FRAME_WIDTH + static_cast<size_t>(column) * GLYPH_WIDTH;
  FrameColour* out = &pixels_[first];
  const FrameColour* in = &under[first];
  const bool over_itself = &under == &pixels_;
  const int lines = band_bottom(row) - band_top(row);
  const bool visible = (cell.attr & attr_bits::VISIBLE) != 0;
  bool shows_character = visible && (!(cell.attr & attr_bits::BLINK) || blink_visible_);
  const uint8_t* glyph = !shows_character ? nullptr : page_glyph != nullptr ? page_glyph : cell_glyph(cell.code, face_);
  const bool underline = shows_character && (cell.attr & attr_bits::UNDERLINE);
  const bool vertical_line = shows_character && (cell.attr & attr_bits::VERTICAL_LINE);
  const unsigned reverse = visible && (cell.attr & attr_bits::REVERSE) ? 0xFF : 0x00;
  const FrameColour colour = text_frame_colour(cell.attr);
  // The lit pixels of each line first, then the lines drawn in one tight loop.
  std::array<uint8_t, MAX_ROW_LINES> bits{};
  if (glyph != nullptr) std::memcpy(bits.data(), glyph, static_cast<size_t>(glyph_lines_));
  if (underline) bits[static_cast<size_t>(glyph_lines_ - 1)] = 0xFF;
  for (int line = 0; line < lines && (vertical_line || reverse != 0); ++line) {
    bits[static_cast<size_t>(line)] = static_cast<uint8_t>((bits[static_cast<size_t>(line)] | (vertical_line ? 0x80 : 0)) ^ reverse);
  }
  for (int line = 0; line < lines; ++line, out += FRAME_WIDTH, in += FRAME_WIDTH) {
    if (bits[static_cast<size_t>(line)] != 0 || !over_itself) draw_glyph_byte(bits[static_cast<size_t>(line)], colour, in, out);
  }
}

void FrameRenderer::draw_cursor(int band) {
  int first = cursor_.underline ? glyph_lines_ - 2 : 0;
  for (int line = first; line < glyph_lines_; ++line) {
    FrameColour* out = &pixels_[static_cast<size_t>(band_top(band) + line) * FRAME_WIDTH +
                                static_cast<size_t>(cursor_.column) * GLYPH_WIDTH];
    for (int x = 0; x < GLYPH_WIDTH; ++x) out[x] ^= 0xFFFFFF;
  }
}

}  // namespace soran
