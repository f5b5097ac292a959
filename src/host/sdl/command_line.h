// The options of the `soran` command. They belong to the hosts (the window, the terminal), not
// to the program, which takes none.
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
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The text of `soran --help`.
std::string help_text();

}  // namespace soran
