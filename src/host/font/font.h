// The glyphs of the text screen: what each cell of text memory shows, 8 x 16 pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace soran {

constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 16;

// The face of the full-width characters. Gothic is the machine's own look; mincho is the face of
// printed novels. The single-byte characters look the same in both.
enum class FontFace : uint8_t { Gothic, Mincho };

// The face named "gothic" or "mincho"; nothing for any other name.
std::optional<FontFace> font_face_named(std::string_view name);

// The 16 rows of the cell's 8 pixels for a character word of text memory (bit 7 the leftmost
// pixel). A full-width character gives its left or right half as the word says; a code without
// a glyph gives a blank cell. The pointer stays valid for the whole run.
const uint8_t* cell_glyph(uint16_t word, FontFace face = FontFace::Gothic);

}  // namespace soran
