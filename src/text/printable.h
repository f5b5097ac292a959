// Messages with outside text in them (a file name, an option a person typed) on their way to a
// terminal: a control character in a name would be obeyed by the terminal (an escape sequence
// could set its title or move its cursor), so every one is written out as \xNN instead.
#pragma once

#include <string>
#include <string_view>

namespace soran {

// `text` with each control character (00h to 1Fh, 7Fh, and U+0080 to U+009F in UTF-8) as \xNN
// (the C1 characters by their two bytes); everything else as it is.
std::string escape_control_characters(std::string_view text);

}  // namespace soran
