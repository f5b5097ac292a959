// screen_text: reads the text screen back out of a screenshot of the window, as a person reads
// it off the picture, and prints its 25 rows as UTF-8 (vertical forms as Unicode's vertical
// presentation forms, as the headless host's screen text gives them).
//   screen_text SCREENSHOT.png
//
// A cell shows a glyph when the pixels of one of the eight text colours, or all the others (a
// reversed cell), form exactly that glyph's picture; the graphics under the text may have any
// other colour. Two neighbouring cells that form the two halves of a full-width glyph read as
// that character (a small kana also in its place on the page of a book). A cell that shows no
// glyph reads as a space.
#include <png.h>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/font/font.h"
#include "host/font/page_glyphs.h"
#include "host/headless/headless_host.h"
#include "host/render/frame_renderer.h"
#include "machine/text_memory.h"

namespace {

using soran::FrameColour;
using Mask = std::string;  // the 16 rows of a cell's 8 pixels, bit 7 leftmost

constexpr int ROWS = 25;
constexpr std::array<FrameColour, 8> TEXT_COLOURS = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF,
                                                     0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};

Mask glyph_mask(uint16_t word) {
  const uint8_t* rows = soran::cell_glyph(word);
  return Mask(reinterpret_cast<const char*>(rows), soran::GLYPH_HEIGHT);
}

bool blank(const Mask& m) { return m.find_first_not_of('\0') == Mask::npos; }

// Every glyph the screen can show, by its picture. Where two codes share a picture the first in
// code order is kept, so the reading is the same every time.
struct GlyphIndex {
  std::unordered_map<Mask, uint16_t> single;     // single-byte codes
  std::unordered_map<Mask, uint16_t> full_width;  // both halves, keyed by the left word

  GlyphIndex() {
    for (uint16_t code = 0x21; code <= 0xFF; ++code) {
      Mask m = glyph_mask(code);
      if (!blank(m)) single.emplace(m, code);
    }
    for (uint16_t j1 = 0x21; j1 <= 0x7E; ++j1) {
      for (uint16_t j2 = 0x21; j2 <= 0x7E; ++j2) {
        const auto left = static_cast<uint16_t>((j1 - 0x20) + 0x100 * j2);
        const auto right = static_cast<uint16_t>((j1 - 0x20) + 0x100 * (j2 + 0x80));
        Mask pair = glyph_mask(left) + glyph_mask(right);
        if (!blank(pair)) full_width.emplace(pair, left);
      }
    }
    // The small kana as the page of a book sets them, at the upper right of their cells.
    for (soran::FontFace face : {soran::FontFace::Gothic, soran::FontFace::Mincho}) {
      for (uint16_t j1 = 0x24; j1 <= 0x25; ++j1) {
        for (uint16_t j2 = 0x21; j2 <= 0x7E; ++j2) {
          const auto left = static_cast<uint16_t>((j1 - 0x20) + 0x100 * j2);
          const uint8_t* raised = soran::small_kana_page_glyph(left, face);
          if (raised == nullptr) continue;
          const uint8_t* raised_right = soran::small_kana_page_glyph(static_cast<uint16_t>(left | 0x8000), face);
          full_width.emplace(Mask(reinterpret_cast<const char*>(raised), soran::GLYPH_HEIGHT) +
                                 Mask(reinterpret_cast<const char*>(raised_right), soran::GLYPH_HEIGHT),
                             left);
        }
      }
    }
  }
};

bool read_png(const char* path, std::vector<FrameColour>& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  if (image.width != soran::FRAME_WIDTH || image.height != soran::FRAME_HEIGHT) {
    png_image_free(&image);
    return false;
  }
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return false;
  pixels.resize(static_cast<size_t>(soran::FRAME_WIDTH) * soran::FRAME_HEIGHT);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<FrameColour>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
  }
  return true;
}

// The pictures a cell may show: for each text colour present, its pixels and (reversed) the
// rest of the cell.
std::vector<Mask> cell_masks(const std::vector<FrameColour>& pixels, int column, int row) {
  std::vector<Mask> masks;
  for (FrameColour colour : TEXT_COLOURS) {
    Mask m(soran::GLYPH_HEIGHT, '\0');
    int lit = 0;
    for (int y = 0; y < soran::GLYPH_HEIGHT; ++y) {
      const FrameColour* line = &pixels[static_cast<size_t>(row * 16 + y) * soran::FRAME_WIDTH + column * 8];
      uint8_t bits = 0;
      for (int x = 0; x < 8; ++x) {
        if (line[x] == colour) {
          bits |= static_cast<uint8_t>(0x80 >> x);
          ++lit;
        }
      }
      m[static_cast<size_t>(y)] = static_cast<char>(bits);
    }
    if (lit == 0 || lit == 8 * soran::GLYPH_HEIGHT) continue;
    masks.push_back(m);
    for (char& c : m) c = static_cast<char>(~c);
    masks.push_back(m);
  }
  return masks;
}

// The full-width character whose halves cells `column` and `column + 1` show, or 0. With
// `half_blank`, one half may be blank (a glyph such as ！ that lies in one half of its cell pair).
uint16_t full_width_at(const GlyphIndex& index, const std::vector<std::vector<Mask>>& masks, size_t column,
                       bool half_blank) {
  if (column + 1 >= masks.size()) return 0;
  std::vector<Mask> lefts = masks[column], rights = masks[column + 1];
  if (half_blank) {
    const Mask empty(soran::GLYPH_HEIGHT, '\0');
    if (lefts.empty()) lefts.push_back(empty);
    if (rights.empty()) rights.push_back(empty);
  }
  for (const Mask& left : lefts) {
    for (const Mask& right : rights) {
      auto hit = index.full_width.find(left + right);
      if (hit != index.full_width.end()) return hit->second;
    }
  }
  return 0;
}

uint16_t single_byte_at(const GlyphIndex& index, const std::vector<Mask>& masks) {
  for (const Mask& m : masks) {
    auto hit = index.single.find(m);
    if (hit != index.single.end()) return hit->second;
  }
  return 0;
}

void read_row(const GlyphIndex& index, const std::vector<FrameColour>& pixels, int row, soran::TextMemory& text) {
  std::vector<std::vector<Mask>> masks;
  for (int column = 0; column < soran::TEXT_COLUMNS; ++column) masks.push_back(cell_masks(pixels, column, row));
  for (int column = 0; column < soran::TEXT_COLUMNS; ++column) {
    const auto at = static_cast<size_t>(column);
    uint16_t word = full_width_at(index, masks, at, false);
    if (word == 0) {
      if (uint16_t single = single_byte_at(index, masks[at])) {
        text.set_code(column, row, single);
        continue;
      }
      word = full_width_at(index, masks, at, true);
    }
    if (word == 0) continue;
    text.set_code(column, row, word);
    text.set_code(column + 1, row, static_cast<uint16_t>(word | 0x8000));
    ++column;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: screen_text SCREENSHOT.png\n", stderr);
    return 2;
  }
  std::vector<FrameColour> pixels;
  if (!read_png(argv[1], pixels)) {
    std::fprintf(stderr, "screen_text: %s is not a readable 640 x 400 PNG file\n", argv[1]);
    return 1;
  }
  const GlyphIndex index;
  soran::TextMemory text;
  for (int row = 0; row < ROWS; ++row) {
    read_row(index, pixels, row, text);
    std::printf("%s\n", soran::row_text_utf8(text, row).c_str());
  }
  return 0;
}
