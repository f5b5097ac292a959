// The folder the program starts in, where it keeps its settings, its reading history and (with
// the settings as they come) its books: the current folder, a folder named on the command line,
// or the user's own data folder, so that a program started from the desktop's menu does not
// fill the home folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "machine/dos_services.h"

namespace soran {

// The user's data folder for the program: $XDG_DATA_HOME/soran, or ~/.local/share/soran when
// XDG_DATA_HOME is unset, empty or not an absolute path (a relative one is to be ignored).
// Nothing when neither gives an absolute folder. The values of the two variables are given
// (null when unset), so that the choice can be tested.
std::optional<std::filesystem::path> user_data_folder(const char* xdg_data_home, const char* home);

// Where the file chooser starts when the program keeps its files in the user's data folder:
// among the person's files rather than the program's own. The folder of `start_file` (the DOS
// path of the file opened) when one is given, else the DOS path of `home` (null when HOME is
// unset); empty, for the current folder, when neither gives one on the drives of `dos`.
std::string user_chooser_start(const DosServices& dos, const std::string& start_file, const char* home);

// Makes `folder` (with the folders above it) when it is missing and makes it the current folder
// of the process. False, with a one-line reason in `error`, when that fails.
bool enter_start_folder(const std::filesystem::path& folder, std::string& error);

}  // namespace soran
