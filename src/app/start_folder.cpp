/*
 * Picks the data folder from environment values, makes a folder the current one of the process,
 * and picks where the file chooser starts.
 */
#include "app/start_folder.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "machine/dos_paths.h"

namespace soran {

namespace {

constexpr const char* PROGRAM_FOLDER = "soran";

// An empty string fails as well, since its first character is the terminating null.
bool absolute_value(const char* value) { return value != nullptr && value[0] == '/'; }

}  // namespace

std::optional<std::filesystem::path> user_data_folder(const char* xdg_data_home, const char* home) {
  if (absolute_value(xdg_data_home)) return std::filesystem::path(xdg_data_home) / PROGRAM_FOLDER;
  if (absolute_value(home)) return std::filesystem::path(home) / ".local" / "share" / PROGRAM_FOLDER;
  return std::nullopt;
}

bool enter_start_folder(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The test is on `ec` because the return value is also false when the folder already exists.
  if (ec) {
    error = "cannot make the folder " + folder.string() + " (" + ec.message() + ")";
    return false;
  }
  if (!std::filesystem::is_directory(folder, ec)) {
    error = folder.string() + " is not a folder";
    return false;
  }
  // From here on relative paths resolve against the new folder, so one meant for the old folder
  // has to be made absolute before.
  if (chdir(folder.c_str()) != 0) {
    error = "cannot start in the folder " + folder.string() + " (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

std::string user_chooser_start(const DosServices& dos, const std::string& start_file, const char* home) {
  // Everything before the last name stays: A:\TEXT\NOVEL.TXT gives A:\TEXT\.
  if (!start_file.empty()) return start_file.substr(0, dos_last_name_start(start_file));
  if (home == nullptr || home[0] != '/') return {};
  return dos.dos_path_of(home).value_or("");
}

}  // namespace soran
