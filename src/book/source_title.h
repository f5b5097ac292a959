// The title that a source text gives itself: the text of its first line that holds any, as the
// title line of a library text or the heading of a plain one. The title entry starts with it.
#pragma once

#include <cstddef>
#include <string>

#include "machine/text_file.h"

namespace soran {

// The first line of `source` (read from its start) that holds more than spaces, without the
// spaces (half-width, full-width, tabs) around it and cut to `width` bytes without splitting a
// double-byte character. Control bytes are left out. Empty when no line holds text. The source
// is put back at its start.
std::string source_title(TextFile& source, size_t width);

}  // namespace soran
