// The text screen of the program: 80 columns by `rows` rows of cells written straight into the
// machine's text memory, one screen cursor that the hardware cursor follows, and one current
// attribute that every output operation uses. It understands Shift-JIS: a full-width character
// takes two cells.
//
// One Console lives for the whole run of a program and holds all the toolkit's state: the
// screen cursor with its pending scroll and held lead byte, the current output context, the
// cursor mode, the editing-key save area, the save-buffer settings of the pop-up windows and
// the shared format buffer. The rest of the toolkit (keys.h, window.h, menu.h, line_input.h,
// mouse.h) is plain functions that take the Console by reference.
//
// Positions given to the operations are 1-based (column 1..80, row 1..rows); the state is
// 0-based.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "console/format.h"
#include "console/keys.h"
#include "machine/machine.h"

namespace soran {

// The colour of text as every screen names it: bits 0..2 the colour number, 8 black given
// explicitly, 10h blink, 20h reverse, 40h underline, 80h vertical line; bits 11..15 are carried
// through unchanged.
using ColorValue = uint16_t;

namespace color {
constexpr ColorValue BLACK = 0;
constexpr ColorValue BLUE = 1;
constexpr ColorValue RED = 2;
constexpr ColorValue MAGENTA = 3;
constexpr ColorValue GREEN = 4;
constexpr ColorValue CYAN = 5;
constexpr ColorValue YELLOW = 6;
constexpr ColorValue WHITE = 7;
constexpr ColorValue EXPLICIT_BLACK = 8;
constexpr ColorValue BLINK = 0x10;
constexpr ColorValue REVERSE = 0x20;
constexpr ColorValue UNDERLINE = 0x40;
constexpr ColorValue VERTICAL_LINE = 0x80;
}  // namespace color

// The attribute of a cell: the low byte is what text memory holds (bit 0 visible, 1 blink,
// 2 reverse, 3 underline, 4 vertical line, 5..7 colour); 400h marks a colour given explicitly
// and bits 11..15 carry those of the colour value.
using CellAttr = uint16_t;

constexpr CellAttr ATTR_EXPLICIT_COLOR = 0x400;

constexpr CellAttr color_to_attr(ColorValue v) {
  unsigned a = ((v & 7u) << 5) | ((v & 0xF0u) >> 3) | 1u | (v & 0xF800u);
  unsigned c = v & 0x0Fu;
  if (c >= 1 && c <= 8) a |= ATTR_EXPLICIT_COLOR;
  return static_cast<CellAttr>(a);
}

constexpr ColorValue attr_to_color(CellAttr a) {
  unsigned v = ((a >> 5) & 7u) | ((a & 0x1Eu) << 3) | (a & 0xF800u);
  if ((a & 0xE0u) == 0 && (a & ATTR_EXPLICIT_COLOR) != 0) v |= 8u;
  return static_cast<ColorValue>(v);
}

static_assert(color_to_attr(color::WHITE) == 0x4E1);
static_assert(attr_to_color(0xE1) == color::WHITE);
static_assert(attr_to_color(color_to_attr(0)) == 0 && attr_to_color(color_to_attr(8)) == 8);
static_assert((color_to_attr(0) & 0xFF) == (color_to_attr(8) & 0xFF));

// An output context: the client area (0-based, inclusive), its cursor, the cursor's cell offset
// ((row * 80 + column) * 2), the pending-wrap flag and the attribute. The current context's
// attribute is the current attribute; pop-up windows swap their own context in and out.
struct ConsoleContext {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = TEXT_COLUMNS - 1;
  int16_t bottom = 24;
  int16_t column = 0;
  int16_t row = 0;
  uint16_t offset = 0;
  uint16_t pending_wrap = 0;
  CellAttr attr = 0xE1;
};

// The two cell words of a full-width character: (j1 - 20h) + 100h * j2 for the left half, and
// the same with bit 7 of the high byte set for the right half, (j1, j2) being its JIS code.
struct FullWidthWords {
  uint16_t left;
  uint16_t right;
};
FullWidthWords full_width_words(uint8_t lead, uint8_t trail);

constexpr uint16_t cell_offset(int column, int row) { return static_cast<uint16_t>((row * TEXT_COLUMNS + column) * 2); }

// The screen cursor, apart from any context's cursor.
struct ScreenCursor {
  int column = 0;  // 0-based
  int row = 0;
  uint16_t offset = 0;
  bool pending_scroll = false;  // the last cell of the last row was written
  uint8_t held_lead = 0;        // a Shift-JIS lead byte waiting for its trail; 0 when none
};

constexpr int TAB_WIDTH = 8;
constexpr size_t FORMAT_BUFFER_SIZE = 512;  // formatted output stays under this many bytes

class Console {
 public:
  explicit Console(Machine& machine) : machine_(&machine) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Machine& machine() { return *machine_; }
  const Machine& machine() const { return *machine_; }
  int rows() const { return rows_; }

  // Start and end of the run.
  void console_init();
  void console_restore();
  void show_function_key_line(bool on);

  // Cursor and output.
  void locate(int x, int y);
  void put_char(uint8_t byte);
  void put_string(std::string_view text);  // ends at a NUL, as a C string does
  void put_spaces(int n);

  template <typename... Args>
  int print_at(int x, int y, std::string_view format, const Args&... args) {
    std::string_view text = format_args(format, args...);
    locate(x, y);
    put_string(text);
    return static_cast<int>(text.size());
  }

  template <typename... Args>
  int print_at_color(int x, int y, ColorValue color, std::string_view format, const Args&... args) {
    std::string_view text = format_args(format, args...);
    locate(x, y);
    set_color(color);
    put_string(text);
    return static_cast<int>(text.size());
  }

  // Clearing: space and the current attribute.
  void clear_screen();
  void clear_rect(int x1, int y1, int x2, int y2);
  void clear_area();

  // Colour and cursor mode.
  void set_color(ColorValue color) { context_.attr = color_to_attr(color); }
  ColorValue get_color() const { return attr_to_color(context_.attr); }
  void color_rect(int x1, int y1, int x2, int y2, ColorValue color);
  // The cursor modes the screens use: bit 1 shows the cursor, bit 0 makes it blink.
  enum CursorMode : int { CURSOR_HIDDEN = 1, CURSOR_SHOWN = 2, CURSOR_SHOWN_BLINKING = 3 };
  void set_cursor_mode(int mode);
  int get_cursor_mode() const { return cursor_mode_; }

  // n cells of row y from column x as Shift-JIS text.
  std::string read_screen_text(int x, int y, int n) const;

  // For the rest of the toolkit.
  ConsoleContext& context() { return context_; }
  const ConsoleContext& context() const { return context_; }
  const ScreenCursor& screen_cursor() const { return cursor_; }
  // The held lead byte is shared by the screen output and the output inside windows.
  uint8_t& held_lead_byte() { return cursor_.held_lead; }
  ConsoleContext whole_screen_context() const;

  // Formats into the shared format buffer; the view stays valid until the next formatting.
  std::string_view format(std::string_view format, std::span<const FormatArg> args);
  template <typename... Args>
  std::string_view format_args(std::string_view fmt, const Args&... args) {
    const FormatArg list[sizeof...(Args) + 1] = {to_format_arg(args)..., FormatArg::string_value({})};
    return format(fmt, std::span<const FormatArg>(list, sizeof...(Args)));
  }

  // Writes one cell (0-based); a position off the screen is ignored.
  void write_cell(int column, int row, uint16_t code, CellAttr attr);
  bool on_screen(int column, int row) const { return column >= 0 && column < TEXT_COLUMNS && row >= 0 && row < rows_; }

  // Moves the hardware cursor to a cell (0-based) and records it in the DOS console cells.
  void move_hardware_cursor(int column, int row);

  // The output of one byte at the screen cursor, without the hardware cursor update.
  void output_byte(uint8_t byte);

  EditKeyState& edit_keys() { return edit_keys_; }

  // Pop-up save buffers: whether they come from far memory (no difference on this host), and
  // the largest buffer the memory can give, so that a shortage can be shown.
  bool far_buffers = false;
  size_t save_buffer_limit = std::numeric_limits<size_t>::max();

 private:
  void scroll();
  void advance_row();
  void after_write();
  void write_full_width(uint8_t lead, uint8_t trail);
  void set_line_mode(int large_flag);
  void fill_rect(int x1, int y1, int x2, int y2, bool characters, uint16_t code, CellAttr attr);

  Machine* machine_;
  int rows_ = 25;
  bool high_resolution_ = false;
  ScreenCursor cursor_;
  ConsoleContext context_;
  int cursor_mode_ = CURSOR_SHOWN;
  EditKeyState edit_keys_;

  // The DOS console cells found at start: function-key line, line mode, last scroll row.
  bool saved_function_key_line_ = true;
  int saved_large_line_mode_ = 1;
  int saved_last_scroll_row_ = 23;

  std::array<char, FORMAT_BUFFER_SIZE> format_buffer_{};
};

}  // namespace soran
