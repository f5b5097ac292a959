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

#include "machine/dos_paths.h"  // with_final_backslash, for the paths the chooser lists

namespace soran {

// The parent of a listed folder: the path less its final backslash, cut before its last
// backslash when it still holds one ("A:\TEXT\SUB\" gives "A:\TEXT", "A:\TEXT\" gives "A:");
// the next listing adds the backslash again.
std::string parent_chooser_path(std::string_view path);

// What a line of `width` bytes can show of `path`: the path itself when it fits; else its drive,
// "..." and the longest end of it that fits, beginning at a backslash where one allows
// ("A:\...\DEEP\FOLDER\"). Never ends or begins inside a double-byte character.
std::string fit_path_to_width(std::string_view path, size_t width);

}  // namespace soran
