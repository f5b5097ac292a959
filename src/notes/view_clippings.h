// The clippings viewer: the book's clipping file in a window of 16 lines, scrolled by one line
// with the arrows and by 16 with the roll keys, never past its first or its last line. Only
// the first 1000 lines of the file can be reached.
#pragma once

#include <string_view>

#include "program/program.h"

namespace soran {

constexpr int CLIP_VIEW_LINES = 16;

// Shows the clipping file at `path` (none when empty) until CR.
void view_clippings(Program& program, std::string_view path);

}  // namespace soran
