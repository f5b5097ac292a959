// DOS paths as the program writes them: an optional drive letter and colon, then names
// separated by backslashes (a forward slash works too, as it does for DOS itself); a path that
// begins with a separator starts at the root of its drive, any other at the current directory.
// A backslash that is the second byte of a double-byte character is part of that character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace soran {

struct DosPath {
  int drive = 0;                   // 1 for A:, 2 for B:, ...; 0 when the path names no drive
  bool from_root = false;          // begins with a separator
  std::vector<std::string> names;  // the names between separators, "." and ".." included
};

DosPath parse_dos_path(std::string_view path);

// The index just past the last separator of `path` (0 when it has none), for splitting a path
// into its folder and its last name.
size_t dos_last_name_start(std::string_view path);

// True when the last character of `path` is a backslash. A 5Ch that is the second byte of a
// double-byte character (as in 表, 95h 5Ch) is part of that character, not a separator.
bool ends_with_backslash(std::string_view path);

// `path` with a backslash after it, unless it is empty or ends in one already.
std::string with_final_backslash(std::string_view path);

// The drive a path names with its letter and colon (1 for A:, either case), or 0 without one.
int drive_of_path(std::string_view path);

// A host path of `name` inside the host folder `folder`.
std::string join_host_path(const std::string& folder, std::string_view name);

}  // namespace soran
