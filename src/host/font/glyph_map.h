// Which Unicode character each of the machine's special codes is drawn as. The font generator
// uses these tables to pick glyphs, and the screen readers of the tests use them to give the
// screen back as text, so both always agree.
#pragma once

#include <array>
#include <cstdint>

namespace soran {

// The vertical forms of brackets and punctuation, stored as the double-byte codes EB D2..EB E6.
// Each face draws them from its own horizontal mark.
struct VerticalForm {
  uint8_t trail;          // the code is EB `trail`
  char32_t vertical;      // Unicode's vertical presentation form (the screen as text), 0 when none
  char32_t horizontal;    // the mark it is the vertical form of
  bool small_mark;        // the mark is moved to the upper right; otherwise it is turned clockwise
};

constexpr uint8_t VERTICAL_FORM_LEAD = 0xEB;

constexpr std::array<VerticalForm, 21> VERTICAL_FORM_GLYPHS{{
    {0xD2, U'\uFE41', U'「', false},
    {0xD3, U'\uFE42', U'」', false},
    {0xD4, U'\uFE35', U'（', false},
    {0xD5, U'\uFE36', U'）', false},
    {0xD6, U'\uFE3F', U'〈', false},
    {0xD7, U'\uFE40', U'〉', false},
    {0xD8, U'\uFE43', U'『', false},
    {0xD9, U'\uFE44', U'』', false},
    {0xDA, U'\uFE3B', U'【', false},
    {0xDB, U'\uFE3C', U'】', false},
    {0xDC, U'\uFE37', U'｛', false},
    {0xDD, U'\uFE38', U'｝', false},
    {0xDE, U'\uFE47', U'［', false},
    {0xDF, U'\uFE48', U'］', false},
    {0xE0, U'\uFE3D', U'《', false},
    {0xE1, U'\uFE3E', U'》', false},
    {0xE2, U'\uFE11', U'、', true},
    {0xE3, U'\uFE12', U'。', true},
    {0xE4, U'\uFE10', U'，', true},
    {0xE5, 0, U'．', true},
    {0xE6, U'\uFE19', U'…', false},
}};

// The vertical form stored as EB `trail`, or nullptr when the code is not one.
constexpr const VerticalForm* find_vertical_form(uint8_t trail) {
  for (const VerticalForm& f : VERTICAL_FORM_GLYPHS) {
    if (f.trail == trail) return &f;
  }
  return nullptr;
}

// Single-byte codes whose glyph is not the one CP932 gives the byte: the machine's graphic
// codes that the program writes (box drawing, the line-end arrow) and the yen sign at 5Ch.
struct SingleByteGlyph {
  uint8_t code;
  char32_t shown_as;
};

constexpr std::array<SingleByteGlyph, 8> SINGLE_BYTE_GLYPHS{{
    {0x1F, U'↓'},   // the mark of a line end in the viewer
    {0x5C, U'¥'},
    {0x95, U'─'},
    {0x96, U'│'},
    {0x9C, U'╭'},
    {0x9D, U'╮'},
    {0x9E, U'╰'},
    {0x9F, U'╯'},
}};

// The character a single-byte graphic code is drawn as, 0 when the byte is not one of them.
constexpr char32_t single_byte_graphic(uint8_t code) {
  for (const SingleByteGlyph& g : SINGLE_BYTE_GLYPHS) {
    if (g.code == code) return g.shown_as;
  }
  return 0;
}

}  // namespace soran
