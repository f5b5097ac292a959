// The folder the program starts in, where it keeps its settings, its reading history and (with
// the settings as they come) its books: the current folder, a folder named on the command line,
// or the user's own data folder, so that a program started from the desktop's menu does not
// fill the home folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace soran {

// The user's data folder for the program: $XDG_DATA_HOME/soran, or ~/.local/share/soran when
// XDG_DATA_HOME is unset, empty or not an absolute path (a relative one is to be ignored).
// Nothing when neither gives an absolute folder. The values of the two variables are given
// (null when unset), so that the choice can be tested.
std::optional<std::filesystem::path> user_data_folder(const char* xdg_data_home, const char* home);

// Makes `folder` (with the folders above it) when it is missing and makes it the current folder
// of the process. False, with a one-line reason in `error`, when that fails.
bool enter_start_folder(const std::filesystem::path& folder, std::string& error);

}  // namespace soran
