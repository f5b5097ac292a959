// Whatever text memory, the picture and the cursor hold, what the terminal's screen writer
// sends is nothing but its own escape sequences and printable UTF-8: every ESC begins one of
// the sequences it makes (a cursor position on the screen, colours, the cursor shown, hidden or
// shaped), no other control byte, no C1 or formatting character, no malformed UTF-8; and no
// character runs past the right edge of the machine's screen or takes no column at all.
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/terminal/cell_text.h"
#include "host/terminal/terminal_screen.h"
#include "machine/machine.h"

namespace {

class QuietHost final : public soran::MachineHost {
 public:
  void idle(soran::Machine&) override {}
  void wait_for_key(soran::Machine&) override {}
  bool closed() const override { return false; }
  soran::DateTime now() override { return {}; }
  void beep() override {}
  void standard_output(std::string_view) override {}
};

// Reads the input a byte at a time; zeros once it is used up.
struct Bytes {
  std::string_view in;
  uint8_t next() {
    if (in.empty()) return 0;
    auto b = static_cast<uint8_t>(in[0]);
    in.remove_prefix(1);
    return b;
  }
  uint16_t word() { return static_cast<uint16_t>(next() | next() << 8); }
};

// One number of a control sequence at `s[i]`; false unless at least one digit.
bool number(std::string_view s, size_t& i, int& value) {
  size_t start = i;
  value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 9) value = value * 10 + (s[i++] - '0');
  return i > start;
}

// The sequence at s[i] (ESC): one the screen writer makes, with a position inside the screen.
// Its length, or 0 when it is anything else.
size_t own_sequence(std::string_view s, size_t i, int last_row, int last_column) {
  std::string_view rest = s.substr(i);
  for (std::string_view fixed : {"\x1B[?25h", "\x1B[?25l", "\x1B[1 q", "\x1B[3 q"}) {
    if (rest.starts_with(fixed)) return fixed.size();
  }
  if (!rest.starts_with("\x1B[")) return 0;
  size_t j = 2;
  int row = 0, column = 0;
  if (number(rest, j, row) && j < rest.size() && rest[j] == ';' && number(rest, ++j, column) && j < rest.size() &&
      rest[j] == 'H') {
    if (row < 1 || row > last_row || column < 1 || column > last_column) return 0;
    return j + 1;
  }
  // Colours and styles: numbers and semicolons, then m.
  j = 2;
  while (j < rest.size() && ((rest[j] >= '0' && rest[j] <= '9') || rest[j] == ';')) ++j;
  return j < rest.size() && rest[j] == 'm' ? j + 1 : 0;
}

// A character that changes how a terminal shows what follows, or shows nothing itself.
bool formatting(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

// The next character of UTF-8 at s[i], strictly: no overlong form, no surrogate, nothing past
// U+10FFFF. Its length, or 0 when the bytes are not one.
size_t utf8_character(std::string_view s, size_t i, char32_t& c) {
  auto b = static_cast<uint8_t>(s[i]);
  size_t length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
  if (length == 0 || i + length > s.size()) return 0;
  c = b & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    auto t = static_cast<uint8_t>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = c << 6 | (t & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

// Checks one update's bytes, following the terminal's cursor from the positions it is sent to.
void check_output(std::string_view out, int origin_column, int origin_row, int rows) {
  const int last_row = origin_row + rows;
  const int right_edge = origin_column + soran::TEXT_COLUMNS;  // 0-based column past the last
  int column = -1;  // unknown until a position is sent
  size_t i = 0;
  while (i < out.size()) {
    auto b = static_cast<uint8_t>(out[i]);
    if (b == 0x1B) {
      size_t length = own_sequence(out, i, last_row, right_edge);
      if (length == 0) abort();
      std::string_view sequence = out.substr(i, length);
      if (sequence.back() == 'H') {
        size_t semicolon = sequence.find(';');
        column = std::atoi(std::string(sequence.substr(semicolon + 1)).c_str()) - 1;
        if (column < origin_column) abort();
      }
      i += length;
      continue;
    }
    if (b < 0x20 || b == 0x7F) abort();
    char32_t c = b;
    size_t length = b < 0x80 ? 1 : utf8_character(out, i, c);
    if (length == 0 || formatting(c)) abort();
    int width = soran::terminal_columns(c);
    if (width <= 0 || column < 0) abort();  // unprintable, or written with no position sent
    column += width;
    if (column > right_edge) abort();
    i += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool locale_set = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  if (!locale_set) abort();
  Bytes in{std::string_view(reinterpret_cast<const char*>(data), size)};
  const int line_modes[] = {20, 25, 31};
  uint8_t setup = in.next();
  QuietHost host;
  soran::Machine machine(host, soran::DosServices::unmounted());
  machine.text.set_rows(line_modes[setup % 3]);
  soran::TerminalScreen screen((setup & 4) != 0 ? soran::ColourDepth::Direct : soran::ColourDepth::Indexed256,
                               (setup & 8) != 0);
  int origin_column = 0, origin_row = 0;
  // Each update after a change of the picture reads all of it again, which is the slow part: a
  // few updates an input keep the runs quick.
  int updates_left = 6;
  while (!in.in.empty() && updates_left > 0) {
    uint8_t op = in.next();
    switch (op % 8) {
      case 0:
      case 1: {  // a cell: any code, any attribute
        int column = in.next() % soran::TEXT_COLUMNS, row = in.next() % machine.text.rows();
        uint16_t code = in.word();
        machine.text.set_cell(column, row, soran::TextCell{code, in.next()});
        break;
      }
      case 2: {  // a full-width character: its two halves side by side
        int column = in.next() % (soran::TEXT_COLUMNS - 1), row = in.next() % machine.text.rows();
        uint16_t code = static_cast<uint16_t>(in.word() & 0x7F7F);
        uint8_t attr = in.next();
        machine.text.set_cell(column, row, soran::TextCell{code, attr});
        machine.text.set_cell(column + 1, row, soran::TextCell{static_cast<uint16_t>(code | 0x8000), attr});
        break;
      }
      case 3: {  // a box of the picture
        int x = in.word() % soran::PLANE_WIDTH, y = in.word() % soran::PLANE_HEIGHT;
        machine.plane.filled_box(x, y, x + in.next(), y + in.next(), in.next(), in.next());
        break;
      }
      case 4:
        machine.plane.set_palette(in.next(), in.word());
        break;
      case 5: {  // the cursor, anywhere, even off the screen
        auto& cursor = machine.cursor;
        cursor.column = static_cast<int8_t>(in.next());
        cursor.row = static_cast<int8_t>(in.next());
        uint8_t flags = in.next();
        cursor.shown = (flags & 1) != 0;
        cursor.blink = (flags & 2) != 0;
        ++cursor.version;
        break;
      }
      case 6:  // a larger terminal, or one that lost what it showed
        origin_column = in.next() % 40;
        origin_row = in.next() % 20;
        screen.set_origin(origin_column, origin_row);
        if ((op & 8) != 0) screen.invalidate();
        break;
      case 7:
        --updates_left;
        check_output(screen.update(machine), origin_column, origin_row, machine.text.rows());
        break;
    }
  }
  check_output(screen.update(machine), origin_column, origin_row, machine.text.rows());
  return 0;
}
