// Builds the program's glyph tables from the 16-dot Shinonome fonts, GNU Unifont's Japanese
// variant and a 16-dot JIS X 0213 font, so that the installed program needs no font file.
//
//   generate_font UNIFONT_JP.hex GOTHIC.pcf MINCHO.pcf JISX0213.pcf OUTPUT.cpp
//
// (each font may be gzipped, as Debian ships them). Embedded are the glyphs the text screen can
// show:
//   - the single-byte characters (ASCII with 5Ch as the yen sign, the half-width katakana) and
//     the machine's graphic codes the program writes, all from Unifont's 8 x 16 glyphs;
//   - for each face (gothic, mincho), every double-byte Shift-JIS code that CP932 maps, by its
//     JIS code: JIS X 0208 from the Shinonome font of that face; the extension rows of CP932
//     from the same font where the character is also in JIS X 0208, else from Unifont, else
//     (the few symbols Unifont draws only 8 pixels wide: roman numerals, №, ℡, ∮, ∑, ∟, ⊿)
//     from the JIS X 0213 font, whose row 13 is the extension row 13 of CP932; ∑, which none
//     of them has 16 pixels wide, is drawn as the face's Σ, the letter it is made of;
//   - for each face, the vertical forms stored as EB D2..EB E6, made from that face's
//     horizontal marks.
// A full-width cell is 16 pixels wide, and a full-width code whose glyph is anything else (an
// 8-pixel glyph, which would be drawn small in the middle of its cell) or that has no glyph at
// all stops the build. The output follows src/host/font/font_data.h.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include <iconv.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/font/font_data.h"
#include "host/font/glyph_map.h"
#include "text/sjis.h"

namespace {

using soran::JisCode;
namespace fd = soran::font_data;

constexpr int FULL_WIDTH = 16;
constexpr int HALF_WIDTH = 8;
constexpr int CELL_HEIGHT = 16;

// A glyph as 16 rows of 16 pixels, bit 15 the leftmost; an 8-pixel glyph uses bits 15..8.
struct Glyph {
  int width = 0;  // the advance of the glyph in its font: 8 or 16 here
  std::array<uint16_t, CELL_HEIGHT> rows{};
};

// --- GNU Unifont, by Unicode character.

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
    g.width = hex.size() == 32 ? HALF_WIDTH : FULL_WIDTH;
    size_t digits = static_cast<size_t>(g.width / 4);
    for (size_t r = 0; r < CELL_HEIGHT; ++r) {
      unsigned long bits = std::stoul(hex.substr(r * digits, digits), nullptr, 16);
      g.rows[r] = static_cast<uint16_t>(g.width == HALF_WIDTH ? bits << 8 : bits);
    }
    font[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = g;
  }
  return true;
}

// --- A Shinonome font: a PCF (or BDF) bitmap font of JIS X 0208, by JIS code (row * 256 + cell).

using JisFont = std::unordered_map<uint16_t, Glyph>;

// The cell row of the baseline: the font's ascent, 14 in the 16-dot fonts.
int font_ascent(FT_Face face) {
  BDF_PropertyRec ascent;
  if (FT_Get_BDF_Property(face, "FONT_ASCENT", &ascent) == 0 &&
      (ascent.type == BDF_PROPERTY_TYPE_INTEGER || ascent.type == BDF_PROPERTY_TYPE_CARDINAL)) {
    return ascent.type == BDF_PROPERTY_TYPE_INTEGER ? ascent.u.integer : static_cast<int>(ascent.u.cardinal);
  }
  return CELL_HEIGHT - 2;
}

// The glyph in the face's slot as it stands in a 16 x 16 cell; false when it does not fit.
bool cell_of_slot(FT_GlyphSlot slot, int ascent, Glyph& g) {
  const FT_Bitmap& b = slot->bitmap;
  g.width = static_cast<int>(slot->advance.x >> 6);
  int top = ascent - slot->bitmap_top;
  int left = slot->bitmap_left;
  if (b.pixel_mode != FT_PIXEL_MODE_MONO || left < 0 || top < 0 || left + static_cast<int>(b.width) > FULL_WIDTH ||
      top + static_cast<int>(b.rows) > CELL_HEIGHT) {
    return false;
  }
  for (unsigned y = 0; y < b.rows; ++y) {
    const unsigned char* line = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    for (unsigned x = 0; x < b.width; ++x) {
      if ((line[x / 8] >> (7 - x % 8)) & 1) {
        g.rows[static_cast<size_t>(top) + y] |= static_cast<uint16_t>(0x8000 >> (left + static_cast<int>(x)));
      }
    }
  }
  return true;
}

// Reads every glyph of the font. A glyph that does not fit the cell is kept with width 0, so
// that the code is refused where it is used.
bool read_jis_font(FT_Library library, const char* path, JisFont& font) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path, 0, &face) != 0) return false;
  bool ok = face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) == 0;
  int ascent = font_ascent(face);
  FT_UInt index = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &index); ok && index != 0; code = FT_Get_Next_Char(face, code, &index)) {
    if (code > 0xFFFF) continue;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) continue;
    Glyph g;
    if (!cell_of_slot(face->glyph, ascent, g)) g = Glyph{};
    font[static_cast<uint16_t>(code)] = g;
  }
  FT_Done_Face(face);
  return ok && !font.empty();
}

// --- CP932.

// One conversion of the C library, from bytes to bytes.
class Conversion {
 public:
  Conversion(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Conversion() {
    if (ok()) iconv_close(cd_);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The converted bytes; empty when the input has no conversion.
  std::string convert(std::string bytes) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* src = bytes.data();
    size_t left = bytes.size();
    char* dst = out;
    size_t room = sizeof out;
    if (iconv(cd_, &src, &left, &dst, &room) == static_cast<size_t>(-1) || left != 0) return {};
    return std::string(out, static_cast<size_t>(dst - out));
  }

 private:
  iconv_t cd_;
};

std::string utf32le(char32_t c) {
  std::string bytes(4, '\0');
  for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((c >> (8 * i)) & 0xFF);
  return bytes;
}

// The one Unicode character that CP932 gives for these bytes, or 0.
class Cp932 {
 public:
  Cp932() : decoder_("UTF-32LE", "CP932") {}
  bool ok() const { return decoder_.ok(); }

  char32_t decode(std::string bytes) {
    std::string u = decoder_.convert(std::move(bytes));
    if (u.size() != 4) return 0;
    char32_t c = 0;
    for (size_t i = 0; i < 4; ++i) c |= static_cast<char32_t>(static_cast<unsigned char>(u[i])) << (8 * i);
    return c;
  }

 private:
  Conversion decoder_;
};

// The code of a character in plane 1 of JIS X 0213 (row * 256 + cell), or 0.
class JisX0213 {
 public:
  JisX0213() : encoder_("EUC-JISX0213", "UTF-32LE") {}
  bool ok() const { return encoder_.ok(); }

  uint16_t encode(char32_t c) {
    std::string euc = encoder_.convert(utf32le(c));
    if (euc.size() != 2 || static_cast<unsigned char>(euc[0]) < 0xA1 || static_cast<unsigned char>(euc[1]) < 0xA1) {
      return 0;
    }
    return static_cast<uint16_t>((static_cast<unsigned char>(euc[0]) & 0x7F) << 8 |
                                 (static_cast<unsigned char>(euc[1]) & 0x7F));
  }

 private:
  Conversion encoder_;
};

bool is_private_use(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

uint16_t jis_key(JisCode jis) { return static_cast<uint16_t>(jis.j1 << 8 | jis.j2); }

// Every double-byte code that CP932 maps to a character (user-defined codes excluded).
struct FullWidthCode {
  uint8_t lead, trail;
  JisCode jis;
  char32_t unicode;
};

std::vector<FullWidthCode> full_width_codes(Cp932& cp932) {
  std::vector<FullWidthCode> codes;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!soran::is_sjis_lead(static_cast<uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!soran::is_sjis_trail(static_cast<uint8_t>(trail))) continue;
      char32_t c = cp932.decode({static_cast<char>(lead), static_cast<char>(trail)});
      if (c == 0 || is_private_use(c)) continue;
      auto l = static_cast<uint8_t>(lead), t = static_cast<uint8_t>(trail);
      codes.push_back({l, t, soran::sjis_to_jis(l, t), c});
    }
  }
  return codes;
}

// --- The vertical forms, made from the horizontal marks.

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
  out.width = g.width;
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

// Brackets and the ellipsis turn a quarter clockwise when the line runs downwards.
Glyph rotated_clockwise(const Glyph& g) {
  Glyph out;
  out.width = g.width;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (lit(g, x, y)) set(out, 15 - y, x);
    }
  }
  return out;
}

// --- The tables.

struct Tables {
  std::array<std::array<uint8_t, 16>, 256> half{};
  std::array<std::array<std::array<uint16_t, fd::JIS_CELLS>, fd::JIS_ROWS>, fd::FACE_COUNT> index{};
  std::vector<std::array<uint16_t, CELL_HEIGHT>> full{{}};  // glyph 0 is blank
  std::map<std::array<uint16_t, CELL_HEIGHT>, uint16_t> numbers{{{}, 0}};
  int missing_half = 0;  // single-byte characters Unifont has no glyph for; they show blank

  void add_half(uint8_t code, const Glyph& g) {
    for (size_t r = 0; r < 16; ++r) half[code][r] = static_cast<uint8_t>(g.rows[r] >> 8);
  }
  // The same picture is stored once, whichever codes and faces show it.
  void add_full(int face, JisCode jis, const Glyph& g) {
    auto [it, added] = numbers.try_emplace(g.rows, static_cast<uint16_t>(full.size()));
    if (added) full.push_back(g.rows);
    index[static_cast<size_t>(face)][static_cast<size_t>(jis.j1 - fd::FIRST_JIS_ROW)]
         [static_cast<size_t>(jis.j2 - fd::FIRST_JIS_CELL)] = it->second;
  }
};

bool in_table(JisCode jis) {
  return jis.j1 >= fd::FIRST_JIS_ROW && jis.j1 <= fd::LAST_JIS_ROW && jis.j2 >= fd::FIRST_JIS_CELL &&
         jis.j2 <= fd::LAST_JIS_CELL;
}

void add_single_bytes(const Unifont& font, Cp932& cp932, Tables& t) {
  for (int code = 0; code < 256; ++code) {
    auto b = static_cast<uint8_t>(code);
    char32_t c = soran::single_byte_graphic(b);
    if (c == 0 && ((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF))) {
      c = cp932.decode(std::string(1, static_cast<char>(b)));
    }
    if (c == 0) continue;
    auto g = font.find(c);
    if (g == font.end() || g->second.width != HALF_WIDTH) {
      ++t.missing_half;
      continue;
    }
    t.add_half(b, g->second);
  }
}

constexpr uint8_t EXTENSION_ROW_13 = 0x2D;  // NEC's row 13 of CP932, the same as JIS X 0213's

// The JIS X 0213 code of each character of the extension rows: row 13 stands where CP932 has
// it, the rest is found by its Unicode character.
std::unordered_map<char32_t, uint16_t> jisx0213_codes(const std::vector<FullWidthCode>& codes, JisX0213& jisx0213) {
  std::unordered_map<char32_t, uint16_t> found;
  for (const FullWidthCode& c : codes) {
    if (c.jis.j1 == EXTENSION_ROW_13) found.try_emplace(c.unicode, jis_key(c.jis));
  }
  for (const FullWidthCode& c : codes) {
    if (found.contains(c.unicode)) continue;
    if (uint16_t code = jisx0213.encode(c.unicode); code != 0) found.emplace(c.unicode, code);
  }
  return found;
}

// The fonts behind the faces, and where each character stands in them.
struct Sources {
  std::array<JisFont, fd::FACE_COUNT> faces;
  Unifont unifont;
  JisFont jisx0213;
  std::unordered_map<char32_t, uint16_t> jisx0213_code;
};

// Characters of the extension rows that no font here draws 16 pixels wide, and the character of
// JIS X 0208 that looks the same.
struct LookAlike {
  char32_t character;
  char32_t drawn_as;
};
constexpr std::array<LookAlike, 1> LOOK_ALIKES{{{U'\u2211', U'\u03A3'}}};  // n-ary summation: Σ

// One face's glyphs of the full-width codes, in the order of the sources: the face's own glyph
// at the JIS code, the face's glyph of the same character (or its look-alike) elsewhere in
// JIS X 0208, Unifont's 16-pixel glyph, the JIS X 0213 font's.
class FaceGlyphs {
 public:
  FaceGlyphs(const JisFont& face, const Sources& sources, const std::vector<FullWidthCode>& codes)
      : face_(face), sources_(sources) {
    for (const FullWidthCode& c : codes) {
      if (face_.contains(jis_key(c.jis))) by_unicode_.try_emplace(c.unicode, jis_key(c.jis));
    }
    for (const LookAlike& l : LOOK_ALIKES) {
      if (auto it = by_unicode_.find(l.drawn_as); it != by_unicode_.end()) by_unicode_.try_emplace(l.character, it->second);
    }
  }

  // The glyph of the code, or nullptr when no source has one.
  const Glyph* find(const FullWidthCode& c) const {
    if (auto it = face_.find(jis_key(c.jis)); it != face_.end()) return &it->second;
    if (auto it = by_unicode_.find(c.unicode); it != by_unicode_.end()) return &face_.at(it->second);
    auto unifont = sources_.unifont.find(c.unicode);
    if (unifont != sources_.unifont.end() && unifont->second.width == FULL_WIDTH) return &unifont->second;
    if (auto code = sources_.jisx0213_code.find(c.unicode); code != sources_.jisx0213_code.end()) {
      if (auto it = sources_.jisx0213.find(code->second); it != sources_.jisx0213.end()) return &it->second;
    }
    return unifont != sources_.unifont.end() ? &unifont->second : nullptr;  // refused: too narrow
  }

 private:
  const JisFont& face_;
  const Sources& sources_;
  std::unordered_map<char32_t, uint16_t> by_unicode_;
};

void refuse(const char* face_name, uint8_t lead, uint8_t trail, char32_t unicode, const Glyph* g) {
  if (g == nullptr) {
    std::fprintf(stderr, "generate_font: %s: no glyph for %02X %02X (U+%04X)\n", face_name, lead, trail,
                 static_cast<unsigned>(unicode));
  } else {
    std::fprintf(stderr, "generate_font: %s: the glyph of %02X %02X (U+%04X) is %d pixels wide, not 16\n",
                 face_name, lead, trail, static_cast<unsigned>(unicode), g->width);
  }
}

// Adds one face; returns the number of codes refused.
int add_face(int face, const char* face_name, const FaceGlyphs& glyphs, const std::vector<FullWidthCode>& codes,
             Tables& t) {
  int refused = 0;
  std::unordered_map<uint16_t, const Glyph*> by_sjis;
  for (const FullWidthCode& c : codes) {
    const Glyph* g = glyphs.find(c);
    if (g == nullptr || g->width != FULL_WIDTH) {
      refuse(face_name, c.lead, c.trail, c.unicode, g);
      ++refused;
      continue;
    }
    by_sjis[static_cast<uint16_t>(c.lead << 8 | c.trail)] = g;
    if (in_table(c.jis)) t.add_full(face, c.jis, *g);
  }
  for (const soran::VerticalForm& form : soran::VERTICAL_FORM_GLYPHS) {
    auto it = std::find_if(codes.begin(), codes.end(), [&](const FullWidthCode& c) { return c.unicode == form.horizontal; });
    const Glyph* horizontal = nullptr;
    if (it != codes.end() && by_sjis.contains(static_cast<uint16_t>(it->lead << 8 | it->trail))) {
      horizontal = by_sjis[static_cast<uint16_t>(it->lead << 8 | it->trail)];
    }
    if (horizontal == nullptr) {
      refuse(face_name, soran::VERTICAL_FORM_LEAD, form.trail, form.horizontal, nullptr);
      ++refused;
      continue;
    }
    JisCode jis = soran::sjis_to_jis(soran::VERTICAL_FORM_LEAD, form.trail);
    t.add_full(face, jis, form.small_mark ? moved_to_upper_right(*horizontal) : rotated_clockwise(*horizontal));
  }
  return refused;
}

// --- The output.

void write_bytes(std::FILE* out, const uint8_t* bytes, size_t n) {
  std::fputc('{', out);
  for (size_t i = 0; i < n; ++i) std::fprintf(out, i == 0 ? "%u" : ",%u", bytes[i]);
  std::fputc('}', out);
}

bool write_tables(const char* path, const Tables& t) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) return false;
  std::fprintf(out, "// Generated by generate_font from the Shinonome fonts, GNU Unifont and a JIS X 0213 font. Do not edit.\n");
  std::fprintf(out, "#include \"host/font/font_data.h\"\n\nnamespace soran::font_data {\n\n");
  std::fprintf(out, "const uint8_t HALF_WIDTH[256][16] = {\n");
  for (const auto& g : t.half) {
    write_bytes(out, g.data(), g.size());
    std::fprintf(out, ",\n");
  }
  std::fprintf(out, "};\n\nconst uint16_t FULL_WIDTH_INDEX[FACE_COUNT][JIS_ROWS][JIS_CELLS] = {\n");
  for (const auto& face : t.index) {
    std::fprintf(out, "{\n");
    for (const auto& row : face) {
      std::fputc('{', out);
      for (size_t i = 0; i < row.size(); ++i) std::fprintf(out, i == 0 ? "%u" : ",%u", row[i]);
      std::fprintf(out, "},\n");
    }
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n\nconst uint8_t FULL_WIDTH[][32] = {\n");
  for (const auto& rows : t.full) {
    std::array<uint8_t, 32> cells{};
    for (size_t r = 0; r < 16; ++r) {
      cells[r] = static_cast<uint8_t>(rows[r] >> 8);
      cells[16 + r] = static_cast<uint8_t>(rows[r] & 0xFF);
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
  if (argc != 6) {
    std::fprintf(stderr, "usage: generate_font UNIFONT_JP.hex GOTHIC.pcf MINCHO.pcf JISX0213.pcf OUTPUT.cpp\n");
    return 2;
  }
  auto sources = std::make_unique<Sources>();
  if (!read_unifont(argv[1], sources->unifont) || sources->unifont.empty()) {
    std::fprintf(stderr, "generate_font: cannot read the glyphs of %s\n", argv[1]);
    return 1;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "generate_font: cannot start FreeType\n");
    return 1;
  }
  std::array<JisFont*, fd::FACE_COUNT + 1> jis_fonts{&sources->faces[0], &sources->faces[1], &sources->jisx0213};
  for (size_t f = 0; f < jis_fonts.size(); ++f) {
    if (!read_jis_font(library, argv[2 + f], *jis_fonts[f])) {
      std::fprintf(stderr, "generate_font: cannot read the glyphs of %s\n", argv[2 + f]);
      FT_Done_FreeType(library);
      return 1;
    }
  }
  FT_Done_FreeType(library);
  Cp932 cp932;
  JisX0213 jisx0213;
  if (!cp932.ok() || !jisx0213.ok()) {
    std::fprintf(stderr, "generate_font: the C library cannot convert CP932 or EUC-JISX0213\n");
    return 1;
  }
  const std::vector<FullWidthCode> codes = full_width_codes(cp932);
  sources->jisx0213_code = jisx0213_codes(codes, jisx0213);
  auto tables = std::make_unique<Tables>();
  add_single_bytes(sources->unifont, cp932, *tables);
  const std::array<const char*, fd::FACE_COUNT> names{"gothic", "mincho"};
  int refused = 0;
  for (size_t f = 0; f < sources->faces.size(); ++f) {
    refused += add_face(static_cast<int>(f), names[f], FaceGlyphs(sources->faces[f], *sources, codes), codes, *tables);
  }
  if (refused > 0) {
    std::fprintf(stderr, "generate_font: %d full-width codes have no 16 x 16 glyph; nothing written\n", refused);
    return 1;
  }
  if (!write_tables(argv[5], *tables)) {
    std::fprintf(stderr, "generate_font: cannot write %s\n", argv[5]);
    return 1;
  }
  if (tables->missing_half > 0) {
    std::fprintf(stderr, "generate_font: %d single-byte characters have no glyph and show blank\n",
                 tables->missing_half);
  }
  return 0;
}
