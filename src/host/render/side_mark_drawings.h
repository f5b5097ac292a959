// The drawings of the marks beside the characters of a page, one 8 x 16 cell of the strip to
// the right of a column for each character: the emphasis marks centred beside the character,
// the side lines running the whole height of the cell so that consecutive cells join.
#pragma once

#include <array>
#include <cstdint>

namespace soran {

// 16 rows of 8 pixels, bit 7 the leftmost.
using SideMarkDrawing = std::array<uint8_t, 16>;

// The drawing of an EmphasisMark (book/text_annotation.h); blank for a style it lacks.
const SideMarkDrawing& emphasis_drawing(uint8_t mark);
// The drawing of a SideLineStyle; blank for a style it lacks.
const SideMarkDrawing& side_line_drawing(uint8_t style);

}  // namespace soran
