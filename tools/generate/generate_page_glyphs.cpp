// Builds the glyphs that only the page of a book shows, so that the installed program needs no
// font file for them either:
//
//   generate_page_glyphs MISAKI_GOTHIC.ttf MISAKI_MINCHO.ttf GOTHIC.pcf MINCHO.pcf
//                        JISX0213_PLANE1.pcf JISX0213_PLANE2.pcf OUTPUT.cpp
//
//   - the 8 x 8 glyphs of the readings beside the columns, for each face from the Misaki font of
//     that face (an outline font drawn on an 8-pixel grid, so its 8-pixel rendering is exact),
//     by the JIS code of each double-byte character and by the byte of each single-byte one;
//   - the 16 x 16 glyphs of both planes of JIS X 0213, for the characters that Shift-JIS lacks;
//   - for each face, the small kana as vertical type sets them: the face's own horizontal glyph
//     moved to the upper right of its cell.
// The output follows src/host/font/page_glyph_data.h.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/font/page_glyph_data.h"
#include "text/sjis.h"

namespace {

namespace pd = soran::page_glyph_data;

using Glyph16 = std::array<uint16_t, 16>;  // 16 rows, bit 15 the leftmost pixel
using Glyph8 = std::array<uint8_t, 8>;     // 8 rows, bit 7 the leftmost pixel

// Renders the glyph of `index` in a cell of `size` pixels whose baseline is `ascent` rows down;
// false when the bitmap leaves the cell.
bool render_cell(FT_Face face, FT_UInt index, int size, int ascent, std::vector<uint16_t>& rows) {
  rows.assign(static_cast<size_t>(size), 0);
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& b = slot->bitmap;
  const int top = ascent - slot->bitmap_top;
  const int left = slot->bitmap_left;
  if (b.pixel_mode != FT_PIXEL_MODE_MONO || left < 0 || top < 0 || left + static_cast<int>(b.width) > size ||
      top + static_cast<int>(b.rows) > size) {
    return false;
  }
  for (unsigned y = 0; y < b.rows; ++y) {
    const unsigned char* line = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    for (unsigned x = 0; x < b.width; ++x) {
      if ((line[x / 8] >> (7 - x % 8)) & 1) {
        rows[static_cast<size_t>(top) + y] |= static_cast<uint16_t>(0x8000 >> (left + static_cast<int>(x)));
      }
    }
  }
  return true;
}

// A bitmap font of JIS codes (a PCF whose encoding is row * 256 + cell), 16 dots.
bool read_jis_font(FT_Library library, const char* path, std::unordered_map<uint16_t, Glyph16>& font) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path, 0, &face) != 0) return false;
  bool ok = face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) == 0 &&
            face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0;
  const int ascent = ok ? static_cast<int>(face->size->metrics.ascender >> 6) : 0;
  FT_UInt index = 0;
  std::vector<uint16_t> rows;
  for (FT_ULong code = FT_Get_First_Char(face, &index); ok && index != 0; code = FT_Get_Next_Char(face, code, &index)) {
    if (code > 0xFFFF || !render_cell(face, index, 16, ascent > 0 ? ascent : 14, rows)) continue;
    Glyph16 g{};
    for (size_t r = 0; r < 16; ++r) g[r] = rows[r];
    font[static_cast<uint16_t>(code)] = g;
  }
  FT_Done_Face(face);
  return ok && !font.empty();
}

// The Misaki font at 8 pixels, by Unicode character.
bool read_misaki(FT_Library library, const char* path, std::unordered_map<char32_t, Glyph8>& font) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path, 0, &face) != 0) return false;
  bool ok = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 && FT_Set_Pixel_Sizes(face, 0, 8) == 0;
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  FT_UInt index = 0;
  std::vector<uint16_t> rows;
  for (FT_ULong c = FT_Get_First_Char(face, &index); ok && index != 0; c = FT_Get_Next_Char(face, c, &index)) {
    if (!render_cell(face, index, 8, ascent, rows)) continue;
    // A glyph 4 pixels wide (the half-width letters) stands in the middle of the 8-pixel slot.
    const int advance = static_cast<int>(face->glyph->advance.x >> 6);
    const int shift = advance > 0 && advance < 8 ? (8 - advance) / 2 : 0;
    Glyph8 g{};
    for (size_t r = 0; r < 8; ++r) g[r] = static_cast<uint8_t>((rows[r] >> 8) >> shift);
    font[static_cast<char32_t>(c)] = g;
  }
  FT_Done_Face(face);
  return ok && !font.empty();
}

// The one Unicode character that CP932 gives for these bytes, or 0.
class Cp932 {
 public:
  Cp932() : cd_(iconv_open("UTF-32LE", "CP932")) {}
  ~Cp932() {
    if (ok()) iconv_close(cd_);
  }
  Cp932(const Cp932&) = delete;
  Cp932& operator=(const Cp932&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  char32_t decode(std::string bytes) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    unsigned char out[8];
    char* src = bytes.data();
    size_t left = bytes.size();
    char* dst = reinterpret_cast<char*>(out);
    size_t room = sizeof out;
    if (iconv(cd_, &src, &left, &dst, &room) == static_cast<size_t>(-1) || left != 0 || room != 4) return 0;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24);
  }

 private:
  iconv_t cd_;
};

// Small kana sit at the lower left of the cell in horizontal type; vertical type sets them at
// the upper right. The ink keeps its shape; its margin below becomes its margin above, and the
// margin on its right becomes as small as that.
Glyph16 moved_up_right(const Glyph16& g) {
  int min_x = 16, max_x = -1, min_y = 16, max_y = -1;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (!((g[static_cast<size_t>(y)] >> (15 - x)) & 1)) continue;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
  }
  if (max_x < 0) return g;
  const int margin = 15 - max_y;
  const int dy = margin - min_y;
  const int dx = (15 - margin) - max_x;
  Glyph16 out{};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (!((g[static_cast<size_t>(y)] >> (15 - x)) & 1)) continue;
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && nx < 16 && ny >= 0 && ny < 16) out[static_cast<size_t>(ny)] |= static_cast<uint16_t>(0x8000 >> nx);
    }
  }
  return out;
}

// Glyphs stored once each, numbered from 1 (0 is blank).
template <typename G>
struct GlyphList {
  std::vector<G> glyphs{G{}};
  std::map<G, uint16_t> numbers{{G{}, 0}};
  uint16_t add(const G& g) {
    auto [it, added] = numbers.try_emplace(g, static_cast<uint16_t>(glyphs.size()));
    if (added) glyphs.push_back(g);
    return it->second;
  }
};

struct Tables {
  GlyphList<Glyph8> reading;
  std::array<std::array<std::array<uint16_t, pd::CELLS>, pd::ROWS>, pd::FACE_COUNT> reading_index{};
  std::array<std::array<uint16_t, 256>, pd::FACE_COUNT> reading_single{};
  GlyphList<Glyph16> external;
  std::array<std::array<std::array<uint16_t, pd::CELLS>, pd::ROWS>, pd::PLANES> external_index{};
  GlyphList<Glyph16> small_kana;
  std::array<std::array<std::array<uint16_t, pd::CELLS>, pd::KANA_ROWS>, pd::FACE_COUNT> small_kana_index{};
};

void add_readings(int face, const std::unordered_map<char32_t, Glyph8>& misaki, Cp932& cp932, Tables& t) {
  for (int j1 = pd::FIRST_CODE; j1 <= pd::LAST_CODE; ++j1) {
    for (int j2 = pd::FIRST_CODE; j2 <= pd::LAST_CODE; ++j2) {
      soran::SjisPair s = soran::jis_to_sjis(soran::JisCode{static_cast<uint8_t>(j1), static_cast<uint8_t>(j2)});
      char32_t c = cp932.decode({static_cast<char>(s.lead), static_cast<char>(s.trail)});
      auto it = misaki.find(c);
      if (c == 0 || it == misaki.end()) continue;
      t.reading_index[static_cast<size_t>(face)][static_cast<size_t>(j1 - pd::FIRST_CODE)]
                     [static_cast<size_t>(j2 - pd::FIRST_CODE)] = t.reading.add(it->second);
    }
  }
  for (int b = 0x20; b < 0x100; ++b) {
    if (b > 0x7E && (b < 0xA1 || b > 0xDF)) continue;
    auto it = misaki.find(cp932.decode(std::string(1, static_cast<char>(b))));
    if (it != misaki.end()) t.reading_single[static_cast<size_t>(face)][static_cast<size_t>(b)] = t.reading.add(it->second);
  }
}

void add_external(int plane, const std::unordered_map<uint16_t, Glyph16>& font, Tables& t) {
  for (const auto& [code, glyph] : font) {
    int row = code >> 8, cell = code & 0xFF;
    if (row < pd::FIRST_CODE || row > pd::LAST_CODE || cell < pd::FIRST_CODE || cell > pd::LAST_CODE) continue;
    t.external_index[static_cast<size_t>(plane)][static_cast<size_t>(row - pd::FIRST_CODE)]
                    [static_cast<size_t>(cell - pd::FIRST_CODE)] = t.external.add(glyph);
  }
}

// The small kana of Shift-JIS, all in the JIS rows of hiragana (24h) and katakana (25h).
constexpr std::array<const char*, 22> SMALL_KANA{
    "\x82\x9F", "\x82\xA1", "\x82\xA3", "\x82\xA5", "\x82\xA7", "\x82\xC1", "\x82\xE1", "\x82\xE3",
    "\x82\xE5", "\x82\xEC", "\x83\x40", "\x83\x42", "\x83\x44", "\x83\x46", "\x83\x48", "\x83\x62",
    "\x83\x83", "\x83\x85", "\x83\x87", "\x83\x8E", "\x83\x95", "\x83\x96"};  // ぁ..ゎ ァ..ヮヵヶ

bool add_small_kana(int face, const std::unordered_map<uint16_t, Glyph16>& font, Tables& t) {
  for (const char* kana : SMALL_KANA) {
    soran::JisCode jis = soran::sjis_to_jis(static_cast<uint8_t>(kana[0]), static_cast<uint8_t>(kana[1]));
    auto it = font.find(static_cast<uint16_t>(jis.j1 << 8 | jis.j2));
    if (it == font.end()) return false;
    t.small_kana_index[static_cast<size_t>(face)][static_cast<size_t>(jis.j1 - pd::FIRST_KANA_ROW)]
                      [static_cast<size_t>(jis.j2 - pd::FIRST_CODE)] = t.small_kana.add(moved_up_right(it->second));
  }
  return true;
}

// --- The output.

template <typename Array>
void write_numbers(std::FILE* out, const Array& values) {
  std::fputc('{', out);
  for (size_t i = 0; i < values.size(); ++i) std::fprintf(out, i == 0 ? "%u" : ",%u", static_cast<unsigned>(values[i]));
  std::fputc('}', out);
}

template <typename Table>
void write_index(std::FILE* out, const char* declaration, const Table& table) {
  std::fprintf(out, "%s = {\n", declaration);
  for (const auto& block : table) {
    std::fputc('{', out);
    for (const auto& row : block) {
      write_numbers(out, row);
      std::fprintf(out, ",\n");
    }
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n\n");
}

void write_glyphs16(std::FILE* out, const char* declaration, const std::vector<Glyph16>& glyphs) {
  std::fprintf(out, "%s = {\n", declaration);
  for (const Glyph16& g : glyphs) {
    std::array<uint8_t, 32> cells{};
    for (size_t r = 0; r < 16; ++r) {
      cells[r] = static_cast<uint8_t>(g[r] >> 8);
      cells[16 + r] = static_cast<uint8_t>(g[r] & 0xFF);
    }
    write_numbers(out, cells);
    std::fprintf(out, ",\n");
  }
  std::fprintf(out, "};\n\n");
}

bool write_tables(const char* path, const Tables& t) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) return false;
  std::fprintf(out, "// Generated by generate_page_glyphs from the Misaki, Shinonome and JIS X 0213 fonts. Do not edit.\n");
  std::fprintf(out, "#include \"host/font/page_glyph_data.h\"\n\nnamespace soran::page_glyph_data {\n\n");
  write_index(out, "const uint16_t READING_INDEX[FACE_COUNT][ROWS][CELLS]", t.reading_index);
  std::fprintf(out, "const uint16_t READING_SINGLE[FACE_COUNT][256] = {\n");
  for (const auto& face : t.reading_single) {
    write_numbers(out, face);
    std::fprintf(out, ",\n");
  }
  std::fprintf(out, "};\n\nconst uint8_t READING[][8] = {\n");
  for (const Glyph8& g : t.reading.glyphs) {
    write_numbers(out, g);
    std::fprintf(out, ",\n");
  }
  std::fprintf(out, "};\n\n");
  write_index(out, "const uint16_t EXTERNAL_INDEX[PLANES][ROWS][CELLS]", t.external_index);
  write_glyphs16(out, "const uint8_t EXTERNAL[][32]", t.external.glyphs);
  write_index(out, "const uint16_t SMALL_KANA_INDEX[FACE_COUNT][KANA_ROWS][CELLS]", t.small_kana_index);
  write_glyphs16(out, "const uint8_t SMALL_KANA[][32]", t.small_kana.glyphs);
  std::fprintf(out, "}  // namespace soran::page_glyph_data\n");
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr,
                 "usage: generate_page_glyphs MISAKI_GOTHIC.ttf MISAKI_MINCHO.ttf GOTHIC.pcf MINCHO.pcf "
                 "JISX0213_PLANE1.pcf JISX0213_PLANE2.pcf OUTPUT.cpp\n");
    return 2;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "generate_page_glyphs: cannot start FreeType\n");
    return 1;
  }
  Cp932 cp932;
  if (!cp932.ok()) {
    std::fprintf(stderr, "generate_page_glyphs: the C library cannot convert CP932\n");
    return 1;
  }
  auto tables = std::make_unique<Tables>();
  bool ok = true;
  for (int face = 0; face < pd::FACE_COUNT && ok; ++face) {
    std::unordered_map<char32_t, Glyph8> misaki;
    std::unordered_map<uint16_t, Glyph16> shinonome;
    const char* misaki_path = argv[1 + face];
    const char* face_path = argv[3 + face];
    if (!read_misaki(library, misaki_path, misaki)) {
      std::fprintf(stderr, "generate_page_glyphs: cannot read the glyphs of %s\n", misaki_path);
      ok = false;
    } else if (!read_jis_font(library, face_path, shinonome) || !add_small_kana(face, shinonome, *tables)) {
      std::fprintf(stderr, "generate_page_glyphs: cannot read the small kana of %s\n", face_path);
      ok = false;
    } else {
      add_readings(face, misaki, cp932, *tables);
    }
  }
  for (int plane = 0; plane < pd::PLANES && ok; ++plane) {
    std::unordered_map<uint16_t, Glyph16> font;
    const char* path = argv[5 + plane];
    if (!read_jis_font(library, path, font)) {
      std::fprintf(stderr, "generate_page_glyphs: cannot read the glyphs of %s\n", path);
      ok = false;
    } else {
      add_external(plane, font, *tables);
    }
  }
  FT_Done_FreeType(library);
  if (!ok) return 1;
  if (!write_tables(argv[7], *tables)) {
    std::fprintf(stderr, "generate_page_glyphs: cannot write %s\n", argv[7]);
    return 1;
  }
  return 0;
}
