// Builds the program's glyph tables from GNU Unifont's Japanese variant, so that the installed
// program needs no font file.
//
//   generate_font UNIFONT_JP.hex OUTPUT.cpp
//
// Embedded are the glyphs the text screen can show: every double-byte Shift-JIS code that CP932
// maps (JIS X 0208 and the extension rows), by its JIS code; the single-byte characters
// (ASCII with 5Ch as the yen sign, the half-width katakana) and the machine's graphic codes the
// program writes; and the vertical forms stored as EB D2..EB E6. The output follows
// src/host/font/font_data.h.
#include <iconv.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/font/font_data.h"
#include "host/font/glyph_map.h"
#include "text/sjis.h"

namespace {

using soran::JisCode;

// A glyph as 16 rows of 16 pixels, bit 15 the leftmost; an 8-pixel glyph uses bits 15..8.
struct Glyph {
  int width = 0;  // 8 or 16; 0 when absent
  std::array<uint16_t, 16> rows{};
};

using Unifont = std::unordered_map<char32_t, Glyph>;

bool read_unifont(const char* path, Unifont& font) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string hex = line.substr(colon + 1);
    if (hex.size() != 32 && hex.size() != 64) continue;  // 8 x 16 or 16 x 16 only
    Glyph g;
    g.width = hex.size() == 32 ? 8 : 16;
    size_t digits = static_cast<size_t>(g.width / 4);
    for (size_t r = 0; r < 16; ++r) {
      unsigned long bits = std::stoul(hex.substr(r * digits, digits), nullptr, 16);
      g.rows[r] = static_cast<uint16_t>(g.width == 8 ? bits << 8 : bits);
    }
    font[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = g;
  }
  return true;
}

// The one Unicode character that CP932 gives for these bytes, or 0.
class Cp932 {
 public:
  Cp932() : cd_(iconv_open("UTF-32LE", "CP932")) {}
  ~Cp932() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  char32_t decode(std::string bytes) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* src = bytes.data();
    size_t left = bytes.size();
    char* dst = out;
    size_t room = sizeof out;
    if (iconv(cd_, &src, &left, &dst, &room) == static_cast<size_t>(-1) || dst - out != 4) return 0;
    auto* u = reinterpret_cast<unsigned char*>(out);
    return static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24));
  }

 private:
  iconv_t cd_;
};

bool is_private_use(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

// A glyph for a full-width cell pair: 16-pixel glyphs as they are, 8-pixel ones centred.
Glyph full_width(const Glyph& g) {
  if (g.width == 16) return g;
  Glyph wide;
  wide.width = 16;
  for (size_t r = 0; r < 16; ++r) wide.rows[r] = static_cast<uint16_t>(g.rows[r] >> 4);
  return wide;
}

bool lit(const Glyph& g, int x, int y) { return (g.rows[static_cast<size_t>(y)] >> (15 - x)) & 1; }

void set(Glyph& g, int x, int y) { g.rows[static_cast<size_t>(y)] |= static_cast<uint16_t>(0x8000 >> x); }

// A mark that sits at the lower left in horizontal writing sits at the upper right in vertical
// writing: the ink keeps its shape and moves to the mirrored place in the cell.
Glyph moved_to_upper_right(const Glyph& g) {
  int min_x = 16, max_x = -1, min_y = 16, max_y = -1;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (!lit(g, x, y)) continue;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
  }
  Glyph out;
  out.width = 16;
  if (max_x < 0) return out;
  int dx = 15 - max_x - min_x;
  int dy = 15 - max_y - min_y;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (lit(g, x, y)) set(out, x + dx, y + dy);
    }
  }
  return out;
}

// Brackets and the like turn a quarter clockwise when the line runs downwards.
Glyph rotated_clockwise(const Glyph& g) {
  Glyph out;
  out.width = 16;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (lit(g, x, y)) set(out, 15 - y, x);
    }
  }
  return out;
}

namespace fd = soran::font_data;

struct Tables {
  std::array<std::array<uint8_t, 16>, 256> half{};
  std::array<std::array<uint16_t, fd::JIS_CELLS>, fd::JIS_ROWS> index{};
  std::vector<Glyph> full{Glyph{16, {}}};  // glyph 0 is blank
  int missing = 0;                         // characters Unifont has no glyph for

  void add_half(uint8_t code, const Glyph& g) {
    for (size_t r = 0; r < 16; ++r) half[code][r] = static_cast<uint8_t>(g.rows[r] >> 8);
  }
  void add_full(JisCode jis, const Glyph& g) {
    if (jis.j1 < fd::FIRST_JIS_ROW || jis.j1 > fd::LAST_JIS_ROW || jis.j2 < fd::FIRST_JIS_CELL ||
        jis.j2 > fd::LAST_JIS_CELL) {
      return;
    }
    index[static_cast<size_t>(jis.j1 - fd::FIRST_JIS_ROW)][static_cast<size_t>(jis.j2 - fd::FIRST_JIS_CELL)] =
        static_cast<uint16_t>(full.size());
    full.push_back(g);
  }
};

const Glyph* find(const Unifont& font, char32_t c) {
  auto it = font.find(c);
  return it == font.end() ? nullptr : &it->second;
}

void add_single_bytes(const Unifont& font, Cp932& cp932, Tables& t) {
  for (int code = 0; code < 256; ++code) {
    auto b = static_cast<uint8_t>(code);
    char32_t c = soran::single_byte_graphic(b);
    if (c == 0 && ((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF))) {
      c = cp932.decode(std::string(1, static_cast<char>(b)));
    }
    if (c == 0) continue;
    const Glyph* g = find(font, c);
    if (g == nullptr || g->width != 8) {
      ++t.missing;
      continue;
    }
    t.add_half(b, *g);
  }
}

void add_double_bytes(const Unifont& font, Cp932& cp932, Tables& t) {
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!soran::is_sjis_lead(static_cast<uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!soran::is_sjis_trail(static_cast<uint8_t>(trail))) continue;
      char32_t c = cp932.decode({static_cast<char>(lead), static_cast<char>(trail)});
      if (c == 0 || is_private_use(c)) continue;
      const Glyph* g = find(font, c);
      if (g == nullptr) {
        ++t.missing;
        continue;
      }
      t.add_full(soran::sjis_to_jis(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)), full_width(*g));
    }
  }
}

void add_vertical_forms(const Unifont& font, Tables& t) {
  for (const soran::VerticalForm& form : soran::VERTICAL_FORM_GLYPHS) {
    JisCode jis = soran::sjis_to_jis(soran::VERTICAL_FORM_LEAD, form.trail);
    const Glyph* vertical = form.vertical != 0 ? find(font, form.vertical) : nullptr;
    if (vertical != nullptr) {
      t.add_full(jis, full_width(*vertical));
      continue;
    }
    const Glyph* horizontal = find(font, form.horizontal);
    if (horizontal == nullptr) {
      ++t.missing;
      continue;
    }
    Glyph g = full_width(*horizontal);
    t.add_full(jis, form.small_mark ? moved_to_upper_right(g) : rotated_clockwise(g));
  }
}

void write_bytes(std::FILE* out, const uint8_t* bytes, size_t n) {
  std::fputc('{', out);
  for (size_t i = 0; i < n; ++i) std::fprintf(out, i == 0 ? "%u" : ",%u", bytes[i]);
  std::fputc('}', out);
}

bool write_tables(const char* path, const Tables& t) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) return false;
  std::fprintf(out, "// Generated by generate_font from GNU Unifont. Do not edit.\n");
  std::fprintf(out, "#include \"host/font/font_data.h\"\n\nnamespace soran::font_data {\n\n");
  std::fprintf(out, "const uint8_t HALF_WIDTH[256][16] = {\n");
  for (const auto& g : t.half) {
    write_bytes(out, g.data(), g.size());
    std::fprintf(out, ",\n");
  }
  std::fprintf(out, "};\n\nconst uint16_t FULL_WIDTH_INDEX[JIS_ROWS][JIS_CELLS] = {\n");
  for (const auto& row : t.index) {
    std::fputc('{', out);
    for (size_t i = 0; i < row.size(); ++i) std::fprintf(out, i == 0 ? "%u" : ",%u", row[i]);
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n\nconst uint8_t FULL_WIDTH[][32] = {\n");
  for (const Glyph& g : t.full) {
    std::array<uint8_t, 32> cells{};
    for (size_t r = 0; r < 16; ++r) {
      cells[r] = static_cast<uint8_t>(g.rows[r] >> 8);
      cells[16 + r] = static_cast<uint8_t>(g.rows[r] & 0xFF);
    }
    write_bytes(out, cells.data(), cells.size());
    std::fprintf(out, ",\n");
  }
  std::fprintf(out, "};\n\nconst size_t FULL_WIDTH_COUNT = %zu;\n\n}  // namespace soran::font_data\n",
               t.full.size());
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: generate_font UNIFONT_JP.hex OUTPUT.cpp\n");
    return 2;
  }
  Unifont font;
  if (!read_unifont(argv[1], font) || font.empty()) {
    std::fprintf(stderr, "generate_font: cannot read the glyphs of %s\n", argv[1]);
    return 1;
  }
  Cp932 cp932;
  if (!cp932.ok()) {
    std::fprintf(stderr, "generate_font: the C library cannot convert CP932\n");
    return 1;
  }
  auto tables = std::make_unique<Tables>();
  add_single_bytes(font, cp932, *tables);
  add_double_bytes(font, cp932, *tables);
  add_vertical_forms(font, *tables);
  if (!write_tables(argv[2], *tables)) {
    std::fprintf(stderr, "generate_font: cannot write %s\n", argv[2]);
    return 1;
  }
  if (tables->missing > 0) {
    std::fprintf(stderr, "generate_font: %d characters have no glyph and show blank\n", tables->missing);
  }
  return 0;
}
