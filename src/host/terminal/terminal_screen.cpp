/*
 * Turns the machine's text rows, picture, annotations and cursor into the escape sequences and
 * UTF-8 that bring a terminal up to date. `update` drives it: `look_for_changes` compares version
 * numbers and marks rows dirty, `compose_row` rebuilds those rows in `cells_`, and `send_row`
 * writes the cells that differ from `sent_`, the record of what the terminal shows. The order
 * matters: the row to leave out is chosen from flags that composing sets, and the cursor goes last
 * because drawing moves it. The bytes returned must reach the terminal whole and in order, or
 * `sent_` no longer describes it.
 */
#include "host/terminal/terminal_screen.h"

#include <array>

#include "host/font/font.h"
#include "host/terminal/half_colour.h"
#include "host/terminal/terminal_annotations.h"

namespace soran {

namespace {

constexpr const char* UPPER_HALF_BLOCK = "\u2580";

// The second cell of a full-width character carries the first cell's code with bit 0x8000 set:
// 0x2422 is followed by 0xA422.
bool is_right_half(uint16_t word) { return (word >> 8) >= 0x80; }

}  // namespace

// Undoes the mapping of `move_to`: takes off the count from 1 and the origin, then allows for the
// left-out row. The two must change together.
std::optional<MousePoint> TerminalScreen::point_at(int column, int row) const {
  constexpr int CELL_WIDTH = FRAME_WIDTH / TEXT_COLUMNS;
  constexpr int CELL_HEIGHT = GLYPH_HEIGHT;  // as the program counts its cells from a point
  if (column <= 0 || row <= 0) return std::nullopt;
  int screen_column = column - 1 - origin_column_;
  int screen_row = row - 1 - origin_row_;
  // With row 3 left out, the terminal's fourth line gives 3 here and becomes 4, the screen row
  // drawn there; row 2 stays 2.
  if (left_out_ >= 0 && screen_row >= left_out_) ++screen_row;  // the rows below the one left out
  if (screen_column < 0 || screen_column >= TEXT_COLUMNS || screen_row < 0 || screen_row >= rows_) return std::nullopt;
  return MousePoint{screen_column * CELL_WIDTH + CELL_WIDTH / 2, screen_row * CELL_HEIGHT + CELL_HEIGHT / 2};
}

void TerminalScreen::set_origin(int column, int row) {
  if (column == origin_column_ && row == origin_row_) return;
  origin_column_ = column;
  origin_row_ = row;
  invalidate();
}

// Without the invalidation, `update` would return early while the machine stands still, and the
// row to leave out would not be chosen again.
void TerminalScreen::set_terminal_rows(int rows) {
  if (rows == terminal_rows_) return;
  terminal_rows_ = rows;
  invalidate();
}

// Reads `row_has_text_`, so the dirty rows must be composed first. With 25 rows on a 24-row
// terminal and text in rows 0 to 2 only, the answer is 3.
int TerminalScreen::choose_left_out_row() const {
  if (terminal_rows_ >= rows_) return -1;
  for (int row = 0; row < rows_; ++row) {
    if (!row_has_text_[static_cast<size_t>(row)]) return row;
  }
  return 0;
}

void TerminalScreen::invalidate() {
  everything_ = true;
  sent_valid_.assign(sent_valid_.size(), false);
  // -2 is neither a cell nor -1 (hidden), so `send_cursor` finds a difference whichever state it
  // wants next.
  cursor_column_ = cursor_row_ = -2;
  cursor_shape_sent_ = false;
}

bool TerminalScreen::look_for_changes(const Machine& machine) {
  const TextMemory& text = machine.text;
  // `rows_` starts at 0, so the first update comes through here and sizes the vectors before
  // anything indexes them. Setting `everything_` makes the block below refill the emptied
  // `pictures_`.
  if (text.rows() != rows_) {
    rows_ = text.rows();
    size_t cells = static_cast<size_t>(rows_) * TEXT_COLUMNS;
    cells_.assign(cells, ScreenCell{});
    sent_.assign(cells, ScreenCell{});
    sent_valid_.assign(cells, false);
    pictures_.assign(cells, Picture{});
    everything_ = true;
  }
  bool changed = false;
  const GraphicsPlane& plane = machine.plane;
  // Paper and half-block colours can change under any cell, so a new pixel or palette version
  // dirties all the rows, not just those drawn on.
  if (everything_ || plane.pixel_version() != pixel_version_ || plane.palette_version() != palette_version_) {
    pixel_version_ = plane.pixel_version();
    palette_version_ = plane.palette_version();
    read_picture(plane);
    row_dirty_.fill(true);
    changed = true;
  }
  for (int row = 0; row < rows_; ++row) {
    if (text.row_version(row) != row_versions_[static_cast<size_t>(row)]) {
      row_versions_[static_cast<size_t>(row)] = text.row_version(row);
      row_dirty_[static_cast<size_t>(row)] = true;
      changed = true;
    }
  }
  if (machine.annotations.version() != layer_version_) {
    layer_version_ = machine.annotations.version();
    row_dirty_.fill(true);
    changed = true;
  }
  // No row is marked dirty for the cursor: a cursor that only moved costs a few bytes from
  // `send_cursor` and no composing.
  if (machine.cursor.version != cursor_version_) {
    cursor_version_ = machine.cursor.version;
    changed = true;
  }
  return changed || everything_;
}

void TerminalScreen::read_picture(const GraphicsPlane& plane) {
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) palette_[static_cast<size_t>(entry)] = palette_frame_colour(plane.palette(entry));
  const int height = PLANE_HEIGHT / rows_;
  const int half = height / 2;
  const std::vector<uint8_t>& pixels = plane.pixels();
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < TEXT_COLUMNS; ++column) {
      Picture& p = pictures_[index(column, row)];
      int left = column * GLYPH_WIDTH, top = row * height;
      p.top = half_colour(pixels, left, top, GLYPH_WIDTH, half);
      // The lower half takes what is left of the height, so an odd one loses no line: 19 splits
      // into 9 and 10.
      p.bottom = half_colour(pixels, left, top + half, GLYPH_WIDTH, height - half);
      p.paper = most_shown(pixels, left, top, GLYPH_WIDTH, height);
    }
  }
}

ScreenCell TerminalScreen::picture_cell(int column, int row) const {
  const Picture& p = pictures_[index(column, row)];
  ScreenCell cell;
  cell.foreground = palette_[p.top];
  cell.background = palette_[p.bottom];
  // The block's foreground paints the upper half and its background the lower. Equal palette
  // numbers need no block, and the fixed foreground keeps such cells equal whenever their
  // backgrounds are.
  if (p.top == p.bottom) {
    cell.foreground = 0xFFFFFF;  // a plain space: only the background shows
  } else {
    cell.text = UPPER_HALF_BLOCK;
  }
  return cell;
}

void TerminalScreen::compose_row(const Machine& machine, int row) {
  const TextMemory& text = machine.text;
  bool has_text = false;
  for (int column = 0; column < TEXT_COLUMNS; ++column) {
    const TextCell& tc = text.cell(column, row);
    ScreenCell& out = cells_[index(column, row)];
    // Both cells must agree before they count as one character. A left half whose neighbour was
    // overwritten, or a left half in the last column, is not wide.
    const bool wide = (tc.code >> 8) != 0 && !is_right_half(tc.code) && column + 1 < TEXT_COLUMNS &&
                      text.cell(column + 1, row).code == (tc.code | 0x8000);
    const bool visible = (tc.attr & attr_bits::VISIBLE) != 0;
    // Half of a full-width character without its other half: a terminal cannot show half of one.
    const bool half_alone = (tc.code >> 8) != 0 && !wide;
    // A lone half counts as blank, so it gives way to the picture, or to a lit space if reversed
    // or underlined. A full-width character is blank only if both its halves are.
    const bool blank = half_alone || (blank_glyph(tc.code) && (!wide || blank_glyph(tc.code | 0x8000)));
    const bool reverse = (tc.attr & attr_bits::REVERSE) != 0;
    const bool underline = (tc.attr & attr_bits::UNDERLINE) != 0;
    if (!visible || (blank && !reverse && !underline)) {
      out = picture_cell(column, row);
      continue;
    }
    has_text = true;
    // The character (or a lit blank: a reversed or underlined space) over the paper.
    ScreenCell cell;
    if (!blank) {
      CellText t = wide ? full_width_text(tc.code) : single_byte_text(static_cast<uint8_t>(tc.code));
      cell.text = t.utf8;
      cell.columns = t.columns;
    } else if (wide) {
      cell.text.assign(2, ' ');
      cell.columns = 2;
    }
    FrameColour ink = text_frame_colour(tc.attr);
    // A character sent as two columns takes its paper and attributes from its left cell alone.
    FrameColour paper = palette_[pictures_[index(column, row)].paper];
    cell.foreground = reverse ? paper : ink;
    cell.background = reverse ? ink : paper;
    cell.style = static_cast<uint8_t>((underline ? ScreenCell::UNDERLINE : 0) |
                                      ((tc.attr & attr_bits::BLINK) != 0 ? ScreenCell::BLINK : 0));
    out = cell;
    if (cell.columns == 2) {
      // The second cell is covered by the character; it keeps the same colours.
      ScreenCell covered = cell;
      covered.text.clear();
      covered.columns = 0;
      // Advancing `column` here also makes the loop pass over the right half, which would
      // otherwise be composed as a half without its partner.
      cells_[index(++column, row)] = covered;
    }
  }
  annotate_terminal_row(machine.annotations, text, row, std::span<ScreenCell, TEXT_COLUMNS>(&cells_[index(0, row)], TEXT_COLUMNS));
  // Annotations do not count as text, so a row that holds nothing else can still be the one left
  // out.
  row_has_text_[static_cast<size_t>(row)] = has_text;
}

std::string TerminalScreen::update(const Machine& machine) {
  if (!look_for_changes(machine)) return {};
  std::string out;
  // Nothing is assumed about where the last update left the cursor or the colours: the first cell
  // sent gets an absolute move and a full rendition.
  at_column_ = at_row_ = -1;
  rendition_ = Rendition{};
  std::array<bool, MAX_TEXT_ROWS> to_send{};
  for (int row = 0; row < rows_; ++row) {
    // The left-out row is composed like the others though it is not sent. Its dirty flag can be
    // cleared safely, because a change of left-out row sends all the rows afresh.
    if (!everything_ && !row_dirty_[static_cast<size_t>(row)]) continue;
    row_dirty_[static_cast<size_t>(row)] = false;
    compose_row(machine, row);
    to_send[static_cast<size_t>(row)] = true;
  }
  if (int left_out = choose_left_out_row(); left_out != left_out_) {
    // The rows below the one left out stand one higher or lower than before: all of them again.
    left_out_ = left_out;
    sent_valid_.assign(sent_valid_.size(), false);
    to_send.fill(true);
    cursor_column_ = cursor_row_ = -2;
  }
  for (int row = 0; row < rows_; ++row) {
    if (to_send[static_cast<size_t>(row)] && row != left_out_) send_row(row, out);
  }
  everything_ = false;
  if (!out.empty()) {
    out.insert(0, "\x1B[?25l");  // no cursor running over the screen while it is drawn
    // The hide sequence just inserted makes the recorded cursor untrue; -2 has `send_cursor` place
    // and show it again, even at the same cell.
    cursor_column_ = -2;
    out += "\x1B[0m";
  }
  send_cursor(machine.cursor, out);
  return out;
}

void TerminalScreen::send_row(int row, std::string& out) {
  // A cell is sent when it differs from what the terminal shows. Writing over either half of a
  // full-width character clears the whole of it in the terminal, so its other cell goes too.
  std::array<bool, TEXT_COLUMNS> dirty{};
  for (int column = 0; column < TEXT_COLUMNS; ++column) {
    size_t i = index(column, row);
    dirty[static_cast<size_t>(column)] = !sent_valid_[i] || !(sent_[i] == cells_[i]);
  }
  // Going left to right lets a mark travel along overlapping characters. When one full-width
  // character replaces another in the same colours, the second cells compare equal, yet the second
  // is marked with the first.
  for (int column = 0; column < TEXT_COLUMNS; ++column) {
    size_t i = index(column, row);
    if (!dirty[static_cast<size_t>(column)]) continue;
    if (sent_[i].columns == 2 && column + 1 < TEXT_COLUMNS) dirty[static_cast<size_t>(column) + 1] = true;
    if (cells_[i].columns == 2 && column + 1 < TEXT_COLUMNS) dirty[static_cast<size_t>(column) + 1] = true;
  }
  // Going right to left carries a mark from a second cell back to the first, since only the first
  // has text to write.
  for (int column = TEXT_COLUMNS - 1; column > 0; --column) {
    size_t i = index(column, row);
    if (dirty[static_cast<size_t>(column)] && (sent_[i].columns == 0 || cells_[i].columns == 0)) {
      dirty[static_cast<size_t>(column) - 1] = true;
    }
  }
  for (int column = 0; column < TEXT_COLUMNS; ++column) {
    size_t i = index(column, row);
    if (!dirty[static_cast<size_t>(column)]) continue;
    // Recorded before the test for a second cell; otherwise that cell would stay invalid and be
    // found dirty at each later visit to the row.
    sent_[i] = cells_[i];
    sent_valid_[i] = true;
    if (cells_[i].columns == 0) continue;  // the second half of the character just sent
    go_to(column, row, out);
    send_cell(cells_[i], out);
  }
}

// Works on the `now` it is given, not on `rendition_`, so that `go_to` can try out a rewrite on a
// copy and drop it.
void TerminalScreen::send_rendition(const ScreenCell& cell, ColourDepth depth, Rendition& now, std::string& out) {
  std::string sgr;
  auto add = [&](std::string_view part) {
    if (!sgr.empty()) sgr += ';';
    sgr += part;
  };
  // Underline and blink are turned off by starting again from nothing.
  const bool fresh = !now.known || (now.style & ~cell.style) != 0;
  // A plain space shows no foreground: whatever the terminal has will do.
  const FrameColour foreground = cell.text == " " && cell.style == 0 && !fresh ? now.foreground : cell.foreground;
  if (fresh) {
    add("0");
    now.style = 0;
  }
  if ((cell.style & ScreenCell::UNDERLINE) && !(now.style & ScreenCell::UNDERLINE)) add("4");
  if ((cell.style & ScreenCell::BLINK) && !(now.style & ScreenCell::BLINK)) add("5");
  if (fresh || foreground != now.foreground) add(sgr_colour(foreground, false, depth));
  if (fresh || cell.background != now.background) add(sgr_colour(cell.background, true, depth));
  now = Rendition{true, foreground, cell.background, cell.style};
  if (!sgr.empty()) {
    out += "\x1B[";
    out += sgr;
    out += 'm';
  }
}

void TerminalScreen::send_cell(const ScreenCell& cell, std::string& out) {
  send_rendition(cell, depth_, rendition_, out);
  out += cell.text;
  // Keeps step with the terminal's own advance. After the last column this is TEXT_COLUMNS, which
  // matches no cell, and the next row starts with an absolute move.
  at_column_ += cell.columns;
}

void TerminalScreen::go_to(int column, int row, std::string& out) {
  if (column == at_column_ && row == at_row_) return;
  if (row == at_row_ && at_column_ >= 0 && at_column_ < column) {
    // The cells between are shown already and whole (a cell starts at at_column_ and another at
    // `column`); writing them again leaves them as they are.
    std::string over;
    // A trial copy: `rendition_` takes it over only if the rewritten cells are really sent.
    Rendition rendition = rendition_;
    bool whole = true;
    for (int c = at_column_; c < column && whole;) {
      const size_t i = index(c, row);
      whole = sent_valid_[i] && sent_[i].columns > 0;
      if (!whole) break;
      send_rendition(sent_[i], depth_, rendition, over);
      over += sent_[i].text;
      c += sent_[i].columns;
    }
    const std::string forward = "\x1B[" + (column - at_column_ == 1 ? std::string() : std::to_string(column - at_column_)) + "C";
    // Three plain letters in the current rendition take 3 bytes against 4 for ESC [ 3 C, so they
    // are rewritten. Two half blocks take 6 against 4, so the cursor jumps. A tie goes to
    // rewriting.
    if (whole && over.size() <= forward.size()) {
      out += over;
      rendition_ = rendition;
    } else {
      out += forward;
    }
    at_column_ = column;
    return;
  }
  move_to(column, row, out);
}

void TerminalScreen::move_to(int column, int row, std::string& out) {
  if (column == at_column_ && row == at_row_) return;
  // `at_row_` keeps the screen row, and only the address sent is shifted. With row 3 left out and
  // no origin, screen row 5 is terminal row 4, sent as 5.
  const int terminal_row = left_out_ >= 0 && row > left_out_ ? row - 1 : row;
  out += "\x1B[" + std::to_string(origin_row_ + terminal_row + 1) + ";" + std::to_string(origin_column_ + column + 1) + "H";
  at_column_ = column;
  at_row_ = row;
}

void TerminalScreen::send_cursor(const HardwareCursor& cursor, std::string& out) {
  const bool shown = cursor.shown && cursor.column >= 0 && cursor.column < TEXT_COLUMNS && cursor.row >= 0 &&
                     cursor.row < rows_ && cursor.row != left_out_;
  // All hidden states become -1, -1, so a cursor moving about while hidden, or on the left-out
  // row, sends nothing more.
  const int column = shown ? cursor.column : -1;
  const int row = shown ? cursor.row : -1;
  // Comes before the position test, because the shape can change while the cursor stays on its
  // cell.
  if (cursor_shapes_ && shown && (!cursor_shape_sent_ || cursor.blink != cursor_underline_)) {
    // DECSCUSR: 1 a blinking block, 3 a blinking underline, as the machine's cursor blinks.
    out += cursor.blink ? "\x1B[3 q" : "\x1B[1 q";
    cursor_underline_ = cursor.blink;
    cursor_shape_sent_ = true;
  }
  if (column == cursor_column_ && row == cursor_row_) return;
  if (shown) {
    // Forgetting the tracked position makes `move_to` write an address even if drawing ended on
    // this very cell.
    at_column_ = at_row_ = -1;
    move_to(column, row, out);
    out += "\x1B[?25h";
  } else if (cursor_column_ != -1) {
    out += "\x1B[?25l";
  }
  cursor_column_ = column;
  cursor_row_ = row;
}

}  // namespace soran
