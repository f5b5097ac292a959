// The values of the program's small text files (settings and history): decimal numbers read as
// the C library's conversion reads them, and texts cut to the width of their fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/sjis.h"  // cut_to_width

namespace soran {

// A decimal number: leading spaces and tabs skipped, an optional sign, then digits; the first
// other byte ends it; no digits give 0. The fields are 16-bit, so the value is held to
// -32768..32767.
int parse_decimal(std::string_view text);

// A page number (of the history or the phrase file), read as parse_decimal reads but held to the
// 32-bit range: books of more than 32,767 pages are read to their end.
int parse_page_number(std::string_view text);


// `line` up to its first NUL byte: the program's lines are C strings, which end there.
std::string_view up_to_nul(std::string_view line);

}  // namespace soran
