#include "console/console.h"

#include <algorithm>

#include "text/sjis.h"

namespace soran {

namespace {

constexpr uint16_t SPACE_CELL = 0x0020;
constexpr int LAST_COLUMN = TEXT_COLUMNS - 1;

bool is_full_width_cell(uint16_t code) { return (code >> 8) != 0; }
bool is_right_half_cell(uint16_t code) { return (code & 0x8000) != 0; }

}  // namespace

FullWidthWords full_width_words(uint8_t lead, uint8_t trail) {
  JisCode jis = sjis_to_jis(lead, trail);
  unsigned low = (jis.j1 - 0x20u) & 0xFFu;
  return {static_cast<uint16_t>(low | (unsigned{jis.j2} << 8)),
          static_cast<uint16_t>(low | ((unsigned{jis.j2} + 0x80u) << 8))};
}

// ---- start and end -------------------------------------------------------------------------

void Console::console_init() {
  high_resolution_ = false;  // this machine is the standard one: 20 or 25 lines
  set_cursor_mode(CURSOR_SHOWN);
  cursor_ = ScreenCursor{};
  context_.attr = 0xE1;  // colour value 7, white

  Machine& m = *machine_;
  saved_function_key_line_ = m.function_key_line_shown;
  saved_large_line_mode_ = m.dos_console.large_line_mode;
  saved_last_scroll_row_ = m.dos_console.last_scroll_row;

  set_line_mode(saved_large_line_mode_);
}

void Console::console_restore() {
  set_line_mode(saved_large_line_mode_);
  Machine& m = *machine_;
  m.dos_console.large_line_mode = saved_large_line_mode_;
  m.dos_console.last_scroll_row = saved_last_scroll_row_;
  m.function_key_line_shown = saved_function_key_line_;
  if (saved_function_key_line_) show_function_key_line(true);
}

// Sets the line mode that keeps DOS's line count (the larger mode when the flag is 1) and
// tells the DOS console about it.
void Console::set_line_mode(int large_flag) {
  int mode = large_flag == 1 ? 0 : 1;  // the mode-set call: 0 = 25 lines, 1 = 20 lines
  rows_ = (mode & 1) != 0 ? 20 : 25;
  machine_->text.set_rows(rows_);
  set_cursor_mode(CURSOR_SHOWN);

  CellAttr attr = context_.attr;
  context_ = whole_screen_context();
  context_.attr = attr;

  Machine& m = *machine_;
  m.dos_console.large_line_mode = mode == 0 ? 1 : 0;
  m.dos_console.last_scroll_row = m.function_key_line_shown ? rows_ - 2 : rows_ - 1;
}

void Console::show_function_key_line(bool on) { machine_->write_stdout(on ? "\x1B[>1l" : "\x1B[>1h"); }

ConsoleContext Console::whole_screen_context() const {
  ConsoleContext c;
  c.left = 0;
  c.top = 0;
  c.right = LAST_COLUMN;
  c.bottom = static_cast<int16_t>(rows_ - 1);
  c.column = 0;
  c.row = 0;
  c.offset = 0;
  c.pending_wrap = 0;
  c.attr = context_.attr;
  return c;
}

// ---- cursor -------------------------------------------------------------------------------

void Console::move_hardware_cursor(int column, int row) {
  Machine& m = *machine_;
  m.cursor.column = column;
  m.cursor.row = row;
  ++m.cursor.version;
  m.dos_console.cursor_column = column;
  m.dos_console.cursor_row = row;
}

void Console::locate(int x, int y) {
  cursor_.column = std::clamp(x, 1, TEXT_COLUMNS) - 1;
  cursor_.row = std::clamp(y, 1, rows_) - 1;
  cursor_.offset = cell_offset(cursor_.column, cursor_.row);
  cursor_.pending_scroll = false;
  move_hardware_cursor(cursor_.column, cursor_.row);
}

void Console::set_cursor_mode(int mode) {
  cursor_mode_ = mode & 3;
  HardwareCursor& c = machine_->cursor;
  if ((cursor_mode_ & 2) != 0) {
    c.blink = (cursor_mode_ & 1) != 0;
    c.shown = true;
  } else {
    c.shown = false;
  }
  ++c.version;
}

// ---- output -------------------------------------------------------------------------------

void Console::write_cell(int column, int row, uint16_t code, CellAttr attr) {
  if (!on_screen(column, row)) return;
  machine_->text.set_cell(column, row, TextCell{code, static_cast<uint8_t>(attr & 0xFF)});
}

void Console::scroll() {
  machine_->text.move_rows(1, 0, rows_ - 1);
  fill_rect(0, rows_ - 1, LAST_COLUMN, rows_ - 1, true, SPACE_CELL, context_.attr);
  cursor_.pending_scroll = false;
  cursor_.column = 0;
  cursor_.row = rows_ - 1;
  cursor_.offset = cell_offset(cursor_.column, cursor_.row);
}

// Column 0 of the next row; on the last row the screen scrolls instead.
void Console::advance_row() {
  if (cursor_.row < rows_ - 1) {
    cursor_.column = 0;
    ++cursor_.row;
    cursor_.offset = cell_offset(cursor_.column, cursor_.row);
  } else {
    scroll();
  }
}

// After a character: past the last column the cursor goes to the next row, except on the last
// row, where it stays on the last cell and the scroll waits for the next output.
void Console::after_write() {
  if (cursor_.column >= TEXT_COLUMNS) {
    if (cursor_.row < rows_ - 1) {
      cursor_.column = 0;
      ++cursor_.row;
    } else {
      cursor_.column = LAST_COLUMN;
      cursor_.pending_scroll = true;
    }
  }
  cursor_.offset = cell_offset(cursor_.column, cursor_.row);
}

void Console::write_full_width(uint8_t lead, uint8_t trail) {
  if (cursor_.pending_scroll) scroll();
  if (cursor_.column == LAST_COLUMN) advance_row();  // both halves on one row
  FullWidthWords words = full_width_words(lead, trail);
  write_cell(cursor_.column, cursor_.row, words.left, context_.attr);
  write_cell(cursor_.column + 1, cursor_.row, words.right, context_.attr);
  cursor_.column += 2;
  after_write();
}

void Console::output_byte(uint8_t byte) {
  if (cursor_.held_lead != 0) {
    uint8_t lead = cursor_.held_lead;
    cursor_.held_lead = 0;
    write_full_width(lead, byte);  // whatever the byte is, it is the trail
    return;
  }
  if (is_sjis_lead(byte)) {
    cursor_.held_lead = byte;
    return;
  }
  if (byte == 0x0B || byte == 0x0C) return;
  if (cursor_.pending_scroll) scroll();
  switch (byte) {
    case 0x09: {
      int n = TAB_WIDTH - cursor_.column % TAB_WIDTH;
      for (int i = 0; i < n; ++i) output_byte(' ');
      return;
    }
    case 0x0D:
      cursor_.column = 0;
      cursor_.offset = cell_offset(cursor_.column, cursor_.row);
      return;
    case 0x0A:
      advance_row();
      return;
    case 0x08:
      if (cursor_.column > 0) --cursor_.column;
      cursor_.offset = cell_offset(cursor_.column, cursor_.row);
      return;
    case 0x07:
      machine_->bell();
      return;
    default:
      break;
  }
  write_cell(cursor_.column, cursor_.row, byte, context_.attr);
  ++cursor_.column;
  after_write();
}

void Console::put_char(uint8_t byte) {
  output_byte(byte);
  move_hardware_cursor(cursor_.column, cursor_.row);
}

void Console::put_string(std::string_view text) {
  for (char c : text) {
    if (c == '\0') break;
    output_byte(static_cast<uint8_t>(c));
  }
  move_hardware_cursor(cursor_.column, cursor_.row);
}

void Console::put_spaces(int n) {
  for (int i = 0; i < n; ++i) put_char(' ');
}

std::string_view Console::format(std::string_view fmt, std::span<const FormatArg> args) {
  size_t n = format_into(format_buffer_, fmt, args);
  return std::string_view(format_buffer_.data(), n);
}

// ---- clearing and colour ------------------------------------------------------------------

// Fills the cells of a 0-based rectangle, cut to the screen: the character words too when
// `characters`, else only the attributes.
void Console::fill_rect(int x1, int y1, int x2, int y2, bool characters, uint16_t code, CellAttr attr) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, LAST_COLUMN);
  y2 = std::min(y2, rows_ - 1);
  TextMemory& text = machine_->text;
  uint8_t a = static_cast<uint8_t>(attr & 0xFF);
  for (int r = y1; r <= y2; ++r) {
    for (int c = x1; c <= x2; ++c) {
      if (characters) {
        text.set_cell(c, r, TextCell{code, a});
      } else {
        text.set_attr(c, r, a);
      }
    }
  }
}

void Console::clear_screen() {
  fill_rect(0, 0, LAST_COLUMN, rows_ - 1, true, SPACE_CELL, context_.attr);
  locate(1, 1);
}

// The rectangle is cut to the screen, so that a rectangle that strays off it cannot write
// outside the text memory.
void Console::clear_rect(int x1, int y1, int x2, int y2) {
  if (x2 < x1 || y2 < y1) return;
  fill_rect(x1 - 1, y1 - 1, x2 - 1, y2 - 1, true, SPACE_CELL, context_.attr);
}

void Console::clear_area() {
  ConsoleContext& c = context_;
  fill_rect(c.left, c.top, c.right, c.bottom, true, SPACE_CELL, c.attr);
  c.column = c.left;
  c.row = c.top;
  c.offset = cell_offset(c.column, c.row);
  c.pending_wrap = 0;
}

void Console::color_rect(int x1, int y1, int x2, int y2, ColorValue color) {
  if (x2 < x1 || y2 < y1) return;
  set_color(color);
  fill_rect(x1 - 1, y1 - 1, x2 - 1, y2 - 1, false, 0, context_.attr);
}

// ---- reading back -------------------------------------------------------------------------

std::string Console::read_screen_text(int x, int y, int n) const {
  std::string out;
  if (n <= 0 || x < 1 || x > TEXT_COLUMNS || y < 1 || y > rows_) return out;
  const TextMemory& text = machine_->text;
  int row = y - 1;
  int c = x - 1;
  int end = std::min(c + n, TEXT_COLUMNS);
  if (is_right_half_cell(text.cell(c, row).code)) {
    out += ' ';  // the other half of that character lies before the start
    ++c;
  }
  while (c < end) {
    uint16_t code = text.cell(c, row).code;
    if (!is_full_width_cell(code)) {
      out += static_cast<char>(code & 0xFF);
      ++c;
    } else if (is_right_half_cell(code)) {
      out += ' ';  // a right half whose left half was overwritten: nothing to read but a blank
      ++c;
    } else {
      if (c + 1 >= end) {
        out += ' ';  // cut by the end
      } else {
        JisCode jis{static_cast<uint8_t>((code & 0xFF) + 0x20), static_cast<uint8_t>((code >> 8) & 0x7F)};
        SjisPair sjis = jis_to_sjis(jis);
        out += static_cast<char>(sjis.lead);
        out += static_cast<char>(sjis.trail);
      }
      c += 2;
    }
  }
  return out;
}

}  // namespace soran
