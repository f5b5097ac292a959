// The machine's screen as terminal cells, and the bytes that bring a terminal up to date.
//
// A cell whose glyph lights pixels shows its character in the attribute's colour over the
// paper: the colour the graphics plane shows most under the cell. Reverse swaps the two,
// underline and blink go to the terminal as they are (the terminal blinks on its own, so a
// blinking cell costs nothing while the page is shown). A cell that shows no character shows
// the picture under it: the upper and lower halves of the cell as one half-block character,
// each half in the colour it shows most, or in that of a thin line crossing it (half_colour.h).
// The vertical-line attribute has no terminal form and is left out. A full-width character
// fills its two cells in the terminal as in text memory.
//
// A terminal one row shorter than the screen (80 x 24 for the 25 rows) shows every row but one
// that holds no text at the moment: the first such row from the top (the top row when every row
// holds text). The rows below it move up one; when another row becomes the one left out, every
// row is sent again.
//
// Only what changed is looked at again (text rows, the cursor, the pixels, the palette), and
// only the cells that differ from what was sent are sent, in few bytes: between two of them on a
// row the cells already shown are written again where that is shorter than moving over them,
// and a colour change names only what changed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/render/frame_renderer.h"
#include "host/terminal/cell_text.h"
#include "host/terminal/terminal_colour.h"
#include "machine/machine.h"

namespace soran {

struct ScreenCell {
  enum Style : uint8_t { UNDERLINE = 1, BLINK = 2 };
  std::string text = " ";  // UTF-8; empty for the second cell of a full-width character
  int columns = 1;
  FrameColour foreground = 0xFFFFFF;
  FrameColour background = 0;
  uint8_t style = 0;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

class TerminalScreen {
 public:
  // `cursor_shapes`: the terminal takes DECSCUSR, so the cursor can be a block or an underline
  // as the machine's cursor mode says.
  TerminalScreen(ColourDepth depth, bool cursor_shapes) : depth_(depth), cursor_shapes_(cursor_shapes) {}

  // Where the machine's top-left cell sits in the terminal (0-based), for a larger terminal.
  void set_origin(int column, int row);
  // The rows the terminal has below the origin; one fewer than the screen leaves a row out.
  void set_terminal_rows(int rows);
  // The screen row (0-based) the terminal does not show; -1 when it shows them all.
  int left_out_row() const { return left_out_; }
  // Where on the machine's screen the terminal's cell (`column`, `row`, from 1 at the top left,
  // as mouse reports count) lies: the middle of the machine's cell there, in pixels of the
  // screen; none outside the screen or for a report without a place (0).
  std::optional<MousePoint> point_at(int column, int row) const;

  // Brings the cells up to date with the machine and gives the bytes that change a terminal
  // showing what was sent before into one showing them; empty when nothing changed.
  std::string update(const Machine& machine);

  // The terminal lost what it showed (cleared, resized): the next update sends every cell.
  void invalidate();

  const ScreenCell& cell(int column, int row) const { return cells_[index(column, row)]; }
  int rows() const { return rows_; }

 private:
  // What the graphics plane shows under a cell: palette numbers of its upper and lower halves
  // and of the whole cell.
  struct Picture {
    uint8_t top = 0;
    uint8_t bottom = 0;
    uint8_t paper = 0;
  };

  static size_t index(int column, int row) { return static_cast<size_t>(row) * TEXT_COLUMNS + static_cast<size_t>(column); }
  bool look_for_changes(const Machine& machine);
  void read_picture(const GraphicsPlane& plane);
  void compose_row(const Machine& machine, int row);
  ScreenCell picture_cell(int column, int row) const;
  // The terminal's graphic rendition as the bytes being made leave it.
  struct Rendition {
    bool known = false;
    FrameColour foreground = 0;
    FrameColour background = 0;
    uint8_t style = 0;
  };
  void send_row(int row, std::string& out);
  void send_cell(const ScreenCell& cell, std::string& out);
  static void send_rendition(const ScreenCell& cell, ColourDepth depth, Rendition& now, std::string& out);
  // Brings the terminal's cursor to the cell about to be written: over the cells already shown
  // from where it stands on the row when that is shorter, else by a move.
  void go_to(int column, int row, std::string& out);
  void send_cursor(const HardwareCursor& cursor, std::string& out);
  void move_to(int column, int row, std::string& out);
  int choose_left_out_row() const;

  ColourDepth depth_;
  bool cursor_shapes_;
  int origin_column_ = 0;
  int origin_row_ = 0;
  int rows_ = 0;
  int terminal_rows_ = MAX_TEXT_ROWS;
  int left_out_ = -1;
  std::array<bool, MAX_TEXT_ROWS> row_has_text_{};
  std::vector<ScreenCell> cells_;  // what the machine shows now
  std::vector<ScreenCell> sent_;   // what the terminal shows
  std::vector<bool> sent_valid_;
  std::vector<Picture> pictures_;
  std::array<FrameColour, PALETTE_SIZE> palette_{};
  std::array<uint32_t, MAX_TEXT_ROWS> row_versions_{};
  std::array<bool, MAX_TEXT_ROWS> row_dirty_{};
  bool everything_ = true;
  uint32_t pixel_version_ = 0;
  uint32_t palette_version_ = 0;
  uint32_t cursor_version_ = 0;
  uint32_t layer_version_ = 0;  // the annotation layer as last composed
  // The terminal's state while bytes are made: where its cursor is, and its last SGR.
  int at_column_ = -1;
  int at_row_ = -1;
  Rendition rendition_;
  // The cursor as last sent: -1 column when hidden.
  int cursor_column_ = -2;
  int cursor_row_ = -2;
  bool cursor_underline_ = false;
  bool cursor_shape_sent_ = false;
};

}  // namespace soran
