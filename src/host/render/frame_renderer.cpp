#include "host/render/frame_renderer.h"

#include <algorithm>
#include <cstring>

#include "host/font/font.h"

namespace soran {

FrameRenderer::FrameRenderer()
    : pixels_(static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT, 0),
      plane_copy_(static_cast<size_t>(PLANE_WIDTH) * PLANE_HEIGHT, 0) {}

void FrameRenderer::set_geometry(int rows) {
  rows_ = rows;
  // 25 rows of 16 lines fill the frame; 20 rows get 20 lines each, as the machine spaced them.
  row_height_ = std::min(20, FRAME_HEIGHT / rows);
  glyph_lines_ = std::min(GLYPH_HEIGHT, row_height_);
}

void FrameRenderer::mark_graphics_changes(const GraphicsPlane& plane) {
  const std::vector<uint8_t>& now = plane.pixels();
  for (int band = 0; band < band_count(); ++band) {
    size_t first = static_cast<size_t>(band_top(band)) * PLANE_WIDTH;
    size_t count = static_cast<size_t>(band_bottom(band) - band_top(band)) * PLANE_WIDTH;
    if (std::memcmp(now.data() + first, plane_copy_.data() + first, count) != 0) {
      dirty_[static_cast<size_t>(band)] = true;
      std::memcpy(plane_copy_.data() + first, now.data() + first, count);
    }
  }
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
  } else if (plane.pixel_version() != pixel_version_) {
    mark_graphics_changes(plane);
    pixel_version_ = plane.pixel_version();
  }

  bool blink_visible = (ms / BLINK_HALF_PERIOD_MS) % 2 == 0;
  for (int row = 0; row < rows_; ++row) {
    auto r = static_cast<size_t>(row);
    bool changed = text.row_version(row) != row_versions_[r];
    bool blink_turned = blink_visible != blink_visible_ && row_blinks_[r];
    if (changed || blink_turned) dirty_[r] = true;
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

  changed_first_ = FRAME_HEIGHT;
  changed_last_ = 0;
  for (int band = 0; band < band_count(); ++band) {
    if (!dirty_[static_cast<size_t>(band)]) continue;
    compose_band(machine, band);
    dirty_[static_cast<size_t>(band)] = false;
    changed_first_ = std::min(changed_first_, band_top(band));
    changed_last_ = std::max(changed_last_, band_bottom(band));
  }
  everything_dirty_ = false;
  if (changed_last_ == 0) changed_first_ = 0;
  return changed_last_ > changed_first_;
}

void FrameRenderer::compose_band(const Machine& machine, int band) {
  const std::vector<uint8_t>& plane = machine.plane.pixels();
  for (int y = band_top(band); y < band_bottom(band); ++y) {
    FrameColour* out = &pixels_[static_cast<size_t>(y) * FRAME_WIDTH];
    const uint8_t* in = &plane[static_cast<size_t>(y) * PLANE_WIDTH];
    for (int x = 0; x < FRAME_WIDTH; ++x) out[x] = palette_[in[x] & 0x0F];
    if (band < rows_) compose_text_line(machine.text, band, y - band_top(band), out);
  }
  if (band < rows_) {
    auto r = static_cast<size_t>(band);
    row_versions_[r] = machine.text.row_version(band);
    bool blinks = false;
    for (int column = 0; column < TEXT_COLUMNS; ++column) {
      uint8_t attr = machine.text.cell(column, band).attr;
      blinks = blinks || ((attr & attr_bits::VISIBLE) && (attr & attr_bits::BLINK));
    }
    row_blinks_[r] = blinks;
    if (cursor_.drawn && cursor_.row == band) draw_cursor(band);
  }
}

void FrameRenderer::compose_text_line(const TextMemory& text, int row, int line, FrameColour* out) {
  for (int column = 0; column < TEXT_COLUMNS; ++column, out += GLYPH_WIDTH) {
    const TextCell& cell = text.cell(column, row);
    if (!(cell.attr & attr_bits::VISIBLE)) continue;
    unsigned bits = 0;
    bool shows_character = !(cell.attr & attr_bits::BLINK) || blink_visible_;
    if (shows_character) {
      if (line < glyph_lines_) bits = cell_glyph(cell.code, face_)[line];
      if ((cell.attr & attr_bits::UNDERLINE) && line == glyph_lines_ - 1) bits = 0xFF;
      if (cell.attr & attr_bits::VERTICAL_LINE) bits |= 0x80;
    }
    if (cell.attr & attr_bits::REVERSE) bits = ~bits & 0xFF;
    if (bits == 0) continue;
    FrameColour colour = text_frame_colour(cell.attr);
    for (int x = 0; x < GLYPH_WIDTH; ++x) {
      if (bits & (0x80u >> x)) out[x] = colour;
    }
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
