// The picture a person sees: the graphics plane through its palette with the text screen on
// top, as one 640 x 400 frame that every host shows (the window scales it, the tests read it).
//
// Graphics: each palette entry's 4 bits per primary are scaled by 17 (0..15 -> 0..255).
// Between the two, the annotation layer of the page (host/render/annotation_drawing.h): the
// marks beside the text, and glyphs in place of the text's own in some cells of the page.
// Text: a cell is 8 x 16 pixels. Lit glyph pixels take the attribute's colour (the eight
// full-intensity digital colours, black included); unlit pixels let the graphics show.
// Underline lights the cell's bottom row, the vertical line its left column; reverse swaps lit
// and unlit; a blinking cell shows its character only in the first half of every second; a cell
// whose visible bit is clear shows only the graphics. The cursor, when shown, inverts its cell:
// the whole cell (a block) in the cursor mode without the blink bit, the two bottom rows (an
// underline) with it, blinking at the same pace.
//
// Only what changed is composed again: the renderer compares the versions of the text rows, the
// cursor and the palette, the graphics pixels band by band, and the blink phase. A band whose
// graphics, cursor or blinking changed is composed whole; in a row whose text alone changed,
// only the cells that differ from the ones drawn (a page turned leaves the blanks between its
// columns as they were). The graphics through the palette are kept as a picture of their own,
// composed again only where the plane or the palette changed, so that a cell of text is drawn
// over a copy of them rather than over the plane looked up pixel by pixel. A change of the
// annotation layer likewise redraws only the cells it drew in before and draws in now, over the
// graphics with its marks. The host learns the pieces composed (changed_runs) and shows only
// those.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "host/font/font.h"
#include "machine/machine.h"

namespace soran {

constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 400;
constexpr int BLINK_HALF_PERIOD_MS = 500;

// A colour of the frame: 0xRRGGBB.
using FrameColour = uint32_t;

// A rectangle of frame pixels: columns [left, right), lines [top, bottom).
struct FrameRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// The frame colour of a palette entry 0GRBh.
constexpr FrameColour palette_frame_colour(uint16_t grb) {
  uint32_t g = (grb >> 8) & 0xF, r = (grb >> 4) & 0xF, b = grb & 0xF;
  return (r * 17) << 16 | (g * 17) << 8 | (b * 17);
}

// The frame colour of the colour bits (5 blue, 6 red, 7 green) of a text attribute.
constexpr FrameColour text_frame_colour(uint8_t attr) {
  return ((attr & 0x40) ? 0xFF0000u : 0u) | ((attr & 0x80) ? 0x00FF00u : 0u) | ((attr & 0x20) ? 0x0000FFu : 0u);
}

class FrameRenderer {
 public:
  FrameRenderer();

  // Brings the frame up to date with the machine; `ms` is the host's clock, which paces the
  // blinking. Returns true when some pixels were composed again (see changed_lines).
  bool render(const Machine& machine, int64_t ms);

  // Forgets what was drawn, so that the next render composes the whole frame.
  void invalidate() { everything_dirty_ = true; }

  // The face of the full-width characters (gothic unless told); a new face redraws everything.
  void set_face(FontFace face) {
    face_ = face;
    everything_dirty_ = true;
  }
  FontFace face() const { return face_; }

  const std::vector<FrameColour>& pixels() const { return pixels_; }
  FrameColour pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * FRAME_WIDTH + static_cast<size_t>(x)]; }

  // The last render showed something that blinks (a blinking cell, the cursor): the frame
  // changes at the next blink phase even if the machine does not.
  bool shows_blinking() const { return shows_blinking_; }

  // The frame lines [first, last) composed by the last render; empty when it changed nothing.
  int changed_first_line() const { return changed_first_; }
  int changed_last_line() const { return changed_last_; }

  // The pieces of the frame the last render composed, top to bottom: in each band either the
  // whole band, or the runs of neighbouring cells it drew again, left to right.
  const std::vector<FrameRect>& changed_runs() const { return runs_; }

 private:
  struct CursorLook {
    bool drawn = false;  // shown, on the screen and in the visible half of its blink
    int column = 0;
    int row = 0;
    bool underline = false;
    friend bool operator==(const CursorLook&, const CursorLook&) = default;
  };

  static constexpr int MAX_ROW_LINES = 20;  // the lines of a text row at most

  // A band is the frame lines of one text row; the band after the last row holds the lines the
  // text does not reach.
  int band_count() const { return rows_ + 1; }
  int band_top(int band) const { return band * row_height_; }
  int band_bottom(int band) const { return band < rows_ ? (band + 1) * row_height_ : FRAME_HEIGHT; }

  void set_geometry(int rows);
  void compose_backdrop(const GraphicsPlane& plane, int first_line, int last_line);
  void mark_graphics_changes(const GraphicsPlane& plane);
  void note_run(int band, int left, int right);
  void compose_band(const Machine& machine, int band);
  void mark_layer_changes(const AnnotationLayer& layer);
  void compose_text_row(const TextMemory& text, const AnnotationLayer& layer, int row);
  void compose_changed_cells(const Machine& machine, int row);
  void draw_cell_text(const TextCell& cell, int column, int row, const std::vector<FrameColour>& under,
                      const uint8_t* page_glyph = nullptr);
  void note_row_drawn(const TextMemory& text, int row);
  void draw_cursor(int band);

  std::vector<FrameColour> pixels_;
  std::vector<FrameColour> backdrop_;  // the graphics through the palette, without the text
  std::vector<FrameColour> underlay_;  // the graphics with the layer's marks, in the cells it draws in
  std::vector<FrameRect> runs_;        // composed by the last render
  std::vector<uint8_t> plane_copy_;  // the graphics pixels of the last render
  std::array<FrameColour, PALETTE_SIZE> palette_{};
  std::array<bool, MAX_TEXT_ROWS + 1> dirty_{};  // to be composed whole
  std::array<TextCell, static_cast<size_t>(MAX_TEXT_ROWS) * TEXT_COLUMNS> drawn_{};  // the cells as drawn
  std::array<uint32_t, MAX_TEXT_ROWS> row_versions_{};
  std::array<bool, MAX_TEXT_ROWS> row_blinks_{};  // the row holds a blinking cell
  bool everything_dirty_ = true;
  FontFace face_ = FontFace::Gothic;
  int rows_ = 0;
  int row_height_ = 16;
  int glyph_lines_ = 16;
  uint32_t pixel_version_ = 0;
  uint32_t palette_version_ = 0;
  uint32_t layer_version_ = 0;  // the annotation layer as last composed, and the rows it covered
  int layer_first_row_ = MAX_TEXT_ROWS;
  int layer_last_row_ = -1;
  std::array<bool, MAX_TEXT_ROWS> layer_changed_{};  // rows the layer covered or covers since
  std::array<std::bitset<TEXT_COLUMNS>, MAX_TEXT_ROWS> layer_cells_{};  // as drawn
  bool blink_visible_ = true;
  bool shows_blinking_ = false;
  CursorLook cursor_;
  int changed_first_ = 0;
  int changed_last_ = 0;
};

}  // namespace soran
