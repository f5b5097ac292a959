// Text read back from the page for a note: the marks that the page stores in vertical form turn
// back into the horizontal marks they stand for, so that a phrase or a clipping reads as plain
// horizontal text in any editor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace soran {

// The two bytes of one character cell, as read from the screen.
using CellBytes = std::array<uint8_t, 2>;

// The horizontal form of one cell: the half-width bar becomes a hyphen and a space; ： and ‥
// trade places and ｜ becomes ―; the vertical-form codes EB D2..EB E6 become their marks (with
// ＜ and ＞ for EB D6 and EB D7); every other cell stays as it is.
CellBytes to_horizontal_form(CellBytes cell);

}  // namespace soran
