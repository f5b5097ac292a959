// The options of the `soran` command. Most belong to the hosts (the window, the terminal); the
// program itself takes only where it starts and a file to open first.
#pragma once

#include <string>
#include <vector>

#include "host/sdl/sdl_host.h"

namespace soran {

struct CommandLine {
  enum class Action { Run, Demo, Help, Version, Error };
  Action action = Action::Run;
  WindowOptions window;
  bool terminal = false;  // --terminal: read in the terminal instead of a window
  std::string error;  // Action::Error: what is wrong, one line
  std::string file;  // FILE: a book to read or a text to convert before the main menu
  std::string folder;  // --folder DIR: the start-up folder, made when missing
  bool user_folder = false;  // --user-folder: the user's data folder is the start-up folder
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The text of `soran --help`.
std::string help_text();

}  // namespace soran
