/*
 * Paints a sample of text, attributes, box codes and a picture, then keeps two status rows up to
 * date. The picture goes to the graphics plane and the text to text memory, and the two are
 * matched by position: a text cell is 8 x 16 pixels, so the coloured areas line up with the words
 * over them. The text helpers return the column after what they wrote, which lets the callers
 * chain pieces along a row. The run loop polls keys, mouse and clock, and rewrites a status row
 * only when its content changes.
 */
#include "host/demo/demo_screen.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "graphics/palette_color.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {

namespace {

// The colours differ only in the top three bits and leave bits 1 to 4 clear, so REVERSE and the
// other attribute bits can be ORed in.
constexpr uint8_t WHITE = 0xE1;
constexpr uint8_t YELLOW = 0xC1;
constexpr uint8_t CYAN = 0xA1;
constexpr uint8_t BLACK = 0x01;
constexpr uint8_t REVERSE = 0x04;

constexpr int KEY_ROW = 23;
constexpr int CLOCK_ROW = 24;

// Writes Shift-JIS bytes into text memory from (column, row), 0-based, as the console lays
// them out: a full-width character in two cells. Returns the column after the text.
int put_text(TextMemory& text, int column, int row, std::string_view sjis, uint8_t attr) {
  for (size_t i = 0; i < sjis.size() && column < TEXT_COLUMNS; ++i) {
    auto b = static_cast<uint8_t>(sjis[i]);
    if (is_sjis_lead(b) && i + 1 < sjis.size()) {
      // A full-width character with only one cell left is dropped, and the text ends there, so no
      // half character is shown.
      if (column + 1 >= TEXT_COLUMNS) break;
      JisCode jis = sjis_to_jis(b, static_cast<uint8_t>(sjis[++i]));
      // The cell code of the left half; the right half is the same with the top bit set. JIS 24h
      // 22h gives 2204h and A204h.
      auto left = static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * jis.j2);
      text.set_cell(column++, row, TextCell{left, attr});
      text.set_cell(column++, row, TextCell{static_cast<uint16_t>(left + 0x8000), attr});
    } else {
      text.set_cell(column++, row, TextCell{b, attr});
    }
  }
  return column;
}

int put(TextMemory& text, int column, int row, std::string_view utf8, uint8_t attr) {
  return put_text(text, column, row, sj(utf8), attr);
}

// The marks that vertical writing turns, and the codes that hold their vertical forms.
std::string to_vertical(std::string_view sjis) {
  struct Turn {
    uint8_t trail;  // of lead 81h
    const char* vertical;
  };
  static constexpr std::array<Turn, 8> turns{{{0x75, "\xEB\xD2"},
                                              {0x76, "\xEB\xD3"},
                                              {0x69, "\xEB\xD4"},
                                              {0x6A, "\xEB\xD5"},
                                              {0x41, "\xEB\xE2"},
                                              {0x42, "\xEB\xE3"},
                                              {0x63, "\xEB\xE6"},
                                              {0x5B, "\x81\x62"}}};
  std::string out;
  // Steps two bytes at a time, so the text must be full-width throughout: a single-byte character
  // would put every later pair out of step.
  for (size_t i = 0; i + 1 < sjis.size(); i += 2) {
    std::string_view c = sjis.substr(i, 2);
    // The search goes on after a match, but no later entry matches a replaced code, so a mark is
    // turned once. A new entry must keep this true.
    for (const Turn& t : turns) {
      if (static_cast<uint8_t>(c[0]) == 0x81 && static_cast<uint8_t>(c[1]) == t.trail) c = t.vertical;
    }
    out += c;
  }
  return out;
}

// A passage set as a book sets it: columns of full-width characters top to bottom, from the
// right-hand column leftwards.
void put_vertical(TextMemory& text, int right_column, int top_row, int rows, std::string_view utf8) {
  std::string sjis = to_vertical(sj(utf8));
  int column = right_column;
  int row = top_row;
  for (size_t i = 0; i + 1 < sjis.size(); i += 2) {
    put_text(text, column, row, sjis.substr(i, 2), BLACK);
    if (++row == top_row + rows) {
      row = top_row;
      // Two cells for the character and one blank between columns. From column 76 with 20 rows,
      // the sample's 66 characters fill columns 76, 73, 70 and part of 67.
      column -= 3;
    }
  }
}

void draw_picture(GraphicsPlane& plane) {
  // The paper behind the vertical passage, a light strip behind the colour names, and a small
  // landscape with the sixteen palette colours below it.
  plane.filled_box(436, 24, 639, 367, 15, 7);
  // Pixel rows 128 to 143 are text row 8, where the colour names stand.
  plane.filled_box(80, 128, 415, 143, 15, 15);
  plane.filled_box(16, 176, 415, 271, 3, 9);
  for (int y = -18; y <= 18; ++y) {
    for (int x = -18; x <= 18; ++x) {
      if (x * x + y * y <= 18 * 18) plane.pset(340 + x, 206 + y, 6);
    }
  }
  plane.line(17, 262, 120, 196, 4);
  plane.line(120, 196, 200, 240, 4);
  plane.line(200, 240, 280, 204, 4);
  plane.line(280, 204, 414, 262, 4);
  plane.line(17, 262, 414, 262, 4);
  // The five lines above must form a closed outline in colour 4 first, or the fill would run out
  // into the sky. The valley at y = 240 lies above the base at 262, so one starting point fills
  // both hills.
  plane.paint(120, 240, 12, 4);
  plane.filled_box(16, 263, 415, 270, 14, 14);
  for (int entry = 0; entry < 16; ++entry) {
    // Swatches are 25 pixels apart; the last runs from 391 to 415, level with the landscape's
    // right edge.
    plane.filled_box(16 + entry * 25, 272, 16 + entry * 25 + 24, 287, 8, static_cast<uint8_t>(entry));
  }
}

void draw_text(TextMemory& text) {
  for (int row = 0; row < text.rows(); ++row) {
    for (int column = 0; column < TEXT_COLUMNS; ++column) text.set_cell(column, row, TextCell{0x20, WHITE});
  }
  int c = put(text, 0, 0, " そらん！  表示の見本", WHITE | REVERSE);
  while (c < TEXT_COLUMNS) text.set_cell(c++, 0, TextCell{0x20, WHITE | REVERSE});

  put(text, 1, 2, "全角文字：吾輩の本棚には、縦書きの本が並ぶ。", WHITE);
  put(text, 1, 3, "半角文字：ABC xyz 0123 !?#\\ ｿﾗﾝ ｶﾞｷﾞﾟ", WHITE);

  c = put(text, 1, 5, "縦書きの字形：", WHITE);
  for (int trail = 0xD2; trail <= 0xE6; ++trail) {
    // The two bytes have no terminating zero, hence the explicit length below.
    const char code[2] = {'\xEB', static_cast<char>(trail)};
    c = put_text(text, c, 5, std::string_view(code, 2), YELLOW);
  }
  put(text, 1, 6, "横書きの字形：「」（）〈〉『』【】｛｝［］《》、。，．…", WHITE);

  static constexpr std::array<uint8_t, 8> colours{0x01, 0x21, 0x41, 0x61, 0x81, 0xA1, 0xC1, 0xE1};
  static constexpr std::array<const char*, 8> names{"黒", "青", "赤", "紫", "緑", "水", "黄", "白"};
  c = put(text, 1, 8, "文字の色：", WHITE);
  for (size_t i = 0; i < colours.size(); ++i) c = put(text, c + 1, 8, names[i], colours[i]) + 1;
  c = put(text, 1, 9, "文字飾り：", WHITE);
  c = put(text, c + 1, 9, "点滅", WHITE | 0x02) + 2;
  c = put(text, c, 9, "反転", YELLOW | REVERSE) + 2;
  c = put(text, c, 9, "下線", CYAN | 0x08) + 2;
  put(text, c, 9, "縦線縦線", WHITE | 0x10);

  // A box of the machine's graphic codes with the line-end mark inside.
  constexpr int left = 2, right = 50, top = 19, bottom = 21;
  text.set_cell(left, top, TextCell{0x9C, CYAN});
  text.set_cell(right, top, TextCell{0x9D, CYAN});
  text.set_cell(left, bottom, TextCell{0x9E, CYAN});
  text.set_cell(right, bottom, TextCell{0x9F, CYAN});
  for (int x = left + 1; x < right; ++x) {
    text.set_cell(x, top, TextCell{0x95, CYAN});
    text.set_cell(x, bottom, TextCell{0x95, CYAN});
  }
  text.set_cell(left, top + 1, TextCell{0x96, CYAN});
  text.set_cell(right, top + 1, TextCell{0x96, CYAN});
  c = put(text, left + 2, top + 1, "罫線の枠と、行末の印", WHITE);
  text.set_cell(c, top + 1, TextCell{0x1F, YELLOW});

  put_vertical(text, 76, 2, 20,
               "縦書きの見本です。「そらん！」は、横書きの文章を縦に組み直して、本のように見開きで"
               "読ませます……。句読点（、。）も縦の形になります。");
  put(text, 1, CLOCK_ROW, "ESC：終了", CYAN);
}

// Every piece has a fixed width for ordinary dates, so a new time covers the old one without
// clearing. The text starts at column 56: ten cells of date, one bracket, two for the weekday and
// ten for the rest, ending at column 78.
void show_clock(TextMemory& text, const DateTime& t) {
  static constexpr std::array<const char*, 7> days{"日", "月", "火", "水", "木", "金", "土"};
  char line[64];
  std::snprintf(line, sizeof line, "%04d/%02d/%02d", t.year, t.month, t.day);
  int c = put_text(text, 56, CLOCK_ROW, line, WHITE);
  c = put(text, c, CLOCK_ROW, "(", WHITE);
  c = put(text, c, CLOCK_ROW, days[static_cast<size_t>(t.weekday % 7)], WHITE);
  std::snprintf(line, sizeof line, ") %02d:%02d:%02d", t.hour, t.minute, t.second);
  put_text(text, c, CLOCK_ROW, line, WHITE);
}

void show_keys(TextMemory& text, const std::string& keys, bool left, bool right) {
  int c = put(text, 1, KEY_ROW, "キー：", WHITE);
  constexpr int key_columns = 52;
  std::string hex;
  // The most recent bytes that fit, oldest first.
  size_t fit = static_cast<size_t>(key_columns - c) / 3;
  // The label ends at column 7, leaving 45 columns, or 15 bytes at three columns each; with 20
  // bytes received, the first 5 are skipped.
  size_t first = keys.size() > fit ? keys.size() - fit : 0;
  for (size_t i = first; i < keys.size(); ++i) {
    char byte[4];
    // The cast to uint8_t keeps a byte of 80h or above from being sign-extended and printed as
    // more than two digits.
    std::snprintf(byte, sizeof byte, "%02X ", static_cast<unsigned>(static_cast<uint8_t>(keys[i])));
    hex += byte;
  }
  // Pads to the full width, so the mouse label keeps its place.
  hex.resize(static_cast<size_t>(key_columns - c), ' ');
  c = put_text(text, c, KEY_ROW, hex, YELLOW);
  c = put(text, c + 1, KEY_ROW, "マウス：", WHITE);
  c = put(text, c, KEY_ROW, "左", left ? (YELLOW | REVERSE) : WHITE) + 1;
  put(text, c, KEY_ROW, "右", right ? (YELLOW | REVERSE) : WHITE);
}

}  // namespace

void draw_demo_screen(Machine& machine) {
  GraphicsPlane& plane = machine.plane;
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
    plane.set_palette(entry, STANDARD_PALETTE[static_cast<size_t>(entry)]);
  }
  // Has to follow the loop, which sets entry 7 to the standard white.
  plane.set_palette(7, palette_color(0xE, 0xF, 0xC));  // the paper: a warm white
  plane.clear();
  draw_picture(plane);
  draw_text(machine.text);
  machine.cursor.shown = false;
  show_keys(machine.text, {}, false, false);
  show_clock(machine.text, machine.now());
}

int run_demo(Machine& machine) {
  draw_demo_screen(machine);
  std::string keys;
  bool left = false, right = false;
  // No real second equals -1, so the first pass draws the clock.
  int second = -1;
  for (;;) {
    uint8_t b = machine.dos_poll_char();
    // ESC alone ends the demo; a key whose definition starts with ESC (INS) sends more.
    if (b == 0x1B && !machine.keyboard.has_key()) return 0;
    bool l = machine.mouse_driver(5) != 0;
    bool r = machine.mouse_driver(7) != 0;
    // A zero byte counts as no key, so holding a mouse button down or leaving everything idle
    // causes no redraw.
    if (b != 0 || l != left || r != right) {
      if (b != 0) keys += static_cast<char>(b);
      left = l;
      right = r;
      show_keys(machine.text, keys, left, right);
    }
    DateTime t = machine.now();
    if (t.second != second) {
      second = t.second;
      show_clock(machine.text, t);
    }
  }
}

}  // namespace soran
