// The chooser path: the folder the file chooser lists, as a DOS path that begins with a drive
// letter, a colon and a backslash ("A:\", "A:\TEXT\SUB\"). It is the chooser's own, apart from
// the current directory of the process, which nothing changes.
//
// The path is kept whole however deep the folder lies; only what is shown of it is cut to the
// room of its line on the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace soran {

// True when the last character of `path` is a backslash. A 5Ch that is the second byte of a
// double-byte character (as in 表, 95h 5Ch) is part of that character, not a separator.
bool ends_with_backslash(std::string_view path);

// `path` with a backslash after it, unless it is empty or ends in one already.
std::string with_final_backslash(std::string_view path);

// The parent of a listed folder: the path less its final backslash, cut before its last
// backslash when it still holds one ("A:\TEXT\SUB\" gives "A:\TEXT", "A:\TEXT\" gives "A:");
// the next listing adds the backslash again.
std::string parent_chooser_path(std::string_view path);

// What a line of `width` bytes can show of `path`: the path itself when it fits; else its drive,
// "..." and the longest end of it that fits, beginning at a backslash where one allows
// ("A:\...\DEEP\FOLDER\"). Never ends or begins inside a double-byte character.
std::string fit_path_to_width(std::string_view path, size_t width);

}  // namespace soran
