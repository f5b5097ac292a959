// capture_png: draws what a terminal showed, as `tmux capture-pane -e -p` gives it (text with
// the SGR sequences of its colours and attributes), into a PNG of 8 x 16 pixels a cell with GNU
// Unifont's glyphs, so that a capture of the terminal host can be looked at as a picture.
//   capture_png CAPTURE OUT.png [COLUMNS ROWS]
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/render/png_writer.h"

namespace {

using Colour = uint32_t;
using Glyphs = std::unordered_map<char32_t, std::string>;  // hex rows: 32 digits half, 64 full

constexpr Colour DEFAULT_FOREGROUND = 0xC0C0C0;
constexpr Colour DEFAULT_BACKGROUND = 0x000000;

// The hex digits before the colon become the key and all that follows it the glyph's rows; a line
// without a colon is skipped. Assigning through operator[] lets a later line, or a later call,
// replace an earlier glyph, so the order of the two loads in main decides which form is drawn.
void load_hex(const char* path, Glyphs& glyphs) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    glyphs[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = line.substr(colon + 1);
  }
}

// Takes 0 to 255, which the callers ensure: 16 fixed colours, then a 6 x 6 x 6 cube from 16, then
// 24 greys from 232. For 208 the cube index is 192, giving levels 5, 2 and 0, so 0xFF8700.
Colour indexed(int n) {
  static const Colour SYSTEM[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
                                    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  if (n < 16) return SYSTEM[n];
  if (n >= 232) {
    // Greys run from 8 (232) to 238 (255) in steps of 10.
    auto v = static_cast<Colour>(8 + 10 * (n - 232));
    return v << 16 | v << 8 | v;
  }
  n -= 16;
  auto level = [](int i) { return static_cast<Colour>(i == 0 ? 0 : 55 + 40 * i); };
  return level(n / 36) << 16 | level(n / 6 % 6) << 8 | level(n % 6);
}

// The state that lasts from one character to the next, across line ends too. Reverse is a flag,
// not a swap of the two colours, so a colour set while it is on still reaches the right field and
// code 27 restores the normal look.
struct Pen {
  Colour foreground = DEFAULT_FOREGROUND;
  Colour background = DEFAULT_BACKGROUND;
  bool reverse = false;
  bool underline = false;
};

// Splits the parameters first, then applies them left to right. An empty parameter counts as 0, so
// a bare "ESC [ m" resets the pen. Codes not listed here, such as 1 for bold, change nothing.
void apply_sgr(const std::string& parameters, Pen& pen) {
  std::vector<int> p;
  size_t start = 0;
  // The <= gives an empty string, or the end after a last separator, its own 0.
  while (start <= parameters.size()) {
    size_t end = parameters.find_first_of(";:", start);
    if (end == std::string::npos) end = parameters.size();
    p.push_back(end > start ? std::atoi(parameters.substr(start, end - start).c_str()) : 0);
    start = end + 1;
  }
  for (size_t i = 0; i < p.size(); ++i) {
    int v = p[i];
    if (v == 0) pen = Pen{};
    else if (v == 4) pen.underline = true;
    else if (v == 24) pen.underline = false;
    else if (v == 7) pen.reverse = true;
    else if (v == 27) pen.reverse = false;
    else if (v >= 30 && v <= 37) pen.foreground = indexed(v - 30);
    else if (v >= 90 && v <= 97) pen.foreground = indexed(v - 90 + 8);
    else if (v >= 40 && v <= 47) pen.background = indexed(v - 40);
    else if (v >= 100 && v <= 107) pen.background = indexed(v - 100 + 8);
    else if (v == 39) pen.foreground = DEFAULT_FOREGROUND;
    else if (v == 49) pen.background = DEFAULT_BACKGROUND;
    else if ((v == 38 || v == 48) && i + 1 < p.size()) {
      // The arguments must be stepped over, or they would be read as codes themselves: in 38;5;4
      // the 4 would switch underline on. A form that is cut short or unknown ends the whole
      // sequence.
      Colour c = 0;
      if (p[i + 1] == 5 && i + 2 < p.size()) {
        c = indexed(p[i + 2] & 0xFF);
        i += 2;
      } else if (p[i + 1] == 2 && i + 4 < p.size()) {
        c = static_cast<Colour>((p[i + 2] & 0xFF) << 16 | (p[i + 3] & 0xFF) << 8 | (p[i + 4] & 0xFF));
        i += 4;
      } else {
        break;
      }
      (v == 38 ? pen.foreground : pen.background) = c;
    }
  }
}

// Decodes one UTF-8 character and moves i past it, by at least one byte. E3 81 82 keeps 3, 1 and 2
// from its bytes and gives 0x3042. A character cut off by the end of the text stops there.
char32_t next_code_point(const std::string& s, size_t& i) {
  auto lead = static_cast<uint8_t>(s[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t c = lead & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) c = c << 6 | (static_cast<uint8_t>(s[i++]) & 0x3F);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: capture_png CAPTURE OUT.png [COLUMNS ROWS]\n");
    return 2;
  }
  // wcwidth follows the locale; without a UTF-8 one, full-width characters would not be measured
  // as two cells.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const int columns = argc == 5 ? std::atoi(argv[3]) : 80, rows = argc == 5 ? std::atoi(argv[4]) : 25;
  Glyphs glyphs;
  load_hex(UNIFONT_HEX, glyphs);
  load_hex(UNIFONT_JP_HEX, glyphs);  // the Japanese forms of the characters both have
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int width = columns * 8, height = rows * 16;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, DEFAULT_BACKGROUND);
  Pen pen;
  int column = 0, row = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\x1B' && i + 1 < text.size() && text[i + 1] == '[') {
      // Only a sequence ending in 'm' has an effect; others are skipped whole, and one without a
      // final letter ends the drawing.
      size_t end = text.find_first_of("ABCDEFGHJKSTfmhlnsu", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') apply_sgr(text.substr(i + 2, end - i - 2), pen);
      i = end + 1;
      continue;
    }
    if (text[i] == '\n') {
      ++row;
      column = 0;
      ++i;
      continue;
    }
    char32_t c = next_code_point(text, i);
    int cells = std::max(1, ::wcwidth(static_cast<wchar_t>(c)));
    // Keeps the pixel writes inside the picture. A full-width character in column 79 of 80 is left
    // out, as 79 + 2 > 80.
    if (row >= rows || column + cells > columns) continue;
    Colour ink = pen.reverse ? pen.background : pen.foreground;
    Colour paper = pen.reverse ? pen.foreground : pen.background;
    auto found = glyphs.find(c);
    const std::string hex = found != glyphs.end() ? found->second : std::string();
    const int glyph_width = hex.size() == 64 ? 16 : 8;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < cells * 8; ++x) {
        bool lit = false;
        if (!hex.empty() && x < glyph_width) {
          int digits = glyph_width / 4;
          // A row is 2 digits in a half-width glyph and 4 in a full-width one, leftmost pixel in
          // the highest bit. In a half-width glyph, x 5 and y 3 read digit 7, bit 2.
          int nibble = std::stoi(hex.substr(static_cast<size_t>(y * digits + x / 4), 1), nullptr, 16);
          lit = (nibble >> (3 - x % 4) & 1) != 0;
        }
        // Outside the glyph test, so the line also runs under spaces and characters without a
        // glyph.
        if (pen.underline && y == 15) lit = true;
        pixels[static_cast<size_t>(row * 16 + y) * width + column * 8 + x] = lit ? ink : paper;
      }
    }
    column += cells;
  }
  return soran::write_png(argv[2], pixels, width, height) ? 0 : 1;
}
