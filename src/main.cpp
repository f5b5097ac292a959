// The `soran` command: opens the window (or takes over the terminal) and runs the program on
// the substitute machine.
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "app/start_file.h"
#include "app/start_folder.h"
#include "host/demo/demo_screen.h"
#include "host/sdl/command_line.h"
#include "host/sdl/sdl_host.h"
#include "host/terminal/terminal_host.h"
#include "program/program.h"
#include "text/printable.h"

#ifndef SORAN_VERSION
#define SORAN_VERSION "unknown"
#endif

namespace {

int run(soran::Machine& machine, soran::CommandLine::Action action, const std::string& start_file,
        const std::string& chooser_start) {
  if (action == soran::CommandLine::Action::Demo) return soran::run_demo(machine);
  soran::Program program(machine);
  program.state.chooser_start = chooser_start;
  return soran::run_program(program, start_file);
}

// The file to open first (its DOS path, checked before anything is made) and the start-up
// folder, entered before the machine takes it for its current directory.
bool prepare_start(const soran::CommandLine& command, std::string& start_file, std::string& chooser_start,
                   std::string& error) {
  if (!command.file.empty()) {
    std::optional<std::string> dos_path =
        soran::start_file_dos_path(soran::DosServices::from_host(), command.file, error);
    if (!dos_path) return false;
    start_file = *dos_path;
  }
  std::optional<std::filesystem::path> folder;
  if (!command.folder.empty()) folder = command.folder;
  if (command.user_folder) {
    chooser_start = soran::user_chooser_start(soran::DosServices::from_host(), start_file, std::getenv("HOME"));
    folder = soran::user_data_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!folder) {
      error = "no user data folder: neither XDG_DATA_HOME nor HOME names an absolute folder";
      return false;
    }
  }
  return !folder || soran::enter_start_folder(*folder, error);
}

// Reading in the terminal: asked for, or the only way there is (no display, but a terminal).
bool use_terminal(const soran::CommandLine& command) {
  if (command.terminal) return true;
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != 0;
  };
  bool display = set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
  return !display && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

template <typename Host>
int run_on(std::unique_ptr<Host> host, const std::string& error, soran::CommandLine::Action action,
           const std::string& start_file, const std::string& chooser_start) {
  if (host == nullptr) {
    std::fprintf(stderr, "soran: %s\n", soran::escape_control_characters(error).c_str());
    return 1;
  }
  try {
    return run(host->machine(), action, start_file, chooser_start);
  } catch (const soran::HostClosed&) {
    return 0;  // the window or the terminal was closed
  } catch (...) {
    host.reset();  // the window closed, the terminal given back, before the failure is reported
    throw;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file size limit a write then fails as on a full disk, and the program says so, instead
  // of being ended in the middle of the write.
  std::signal(SIGXFSZ, SIG_IGN);
  using soran::CommandLine;
  CommandLine command = soran::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case CommandLine::Action::Help:
      std::fputs(soran::help_text().c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::printf("soran %s\n", SORAN_VERSION);
      return 0;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "soran: %s\n", soran::escape_control_characters(command.error).c_str());
      return 2;
    case CommandLine::Action::Run:
    case CommandLine::Action::Demo:
      break;
  }
  std::string error;
  std::string start_file;
  std::string chooser_start;
  if (!prepare_start(command, start_file, chooser_start, error)) {
    std::fprintf(stderr, "soran: %s\n", soran::escape_control_characters(error).c_str());
    return 1;
  }
  if (use_terminal(command)) {
    std::unique_ptr<soran::TerminalHost> host = soran::TerminalHost::open(error);
    return run_on(std::move(host), error, command.action, start_file, chooser_start);
  }
  std::unique_ptr<soran::SdlHost> host = soran::SdlHost::open(command.window, error);
  return run_on(std::move(host), error, command.action, start_file, chooser_start);
}
