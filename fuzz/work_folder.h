// A folder of its own for one fuzzing run, removed at the end; in memory where the system has
// such a place, as every input writes and flushes files.
#pragma once

#include <stdlib.h>
#include <filesystem>
#include <string>

namespace soran::fuzz {

struct WorkFolder {
  WorkFolder() {
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    path = (base / "soran-fuzz-XXXXXX").string();
    if (mkdtemp(path.data()) == nullptr) abort();
  }
  ~WorkFolder() { std::filesystem::remove_all(path); }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  std::string path;
};

// The run's folder, made on first use.
inline const std::string& work_folder() {
  static const WorkFolder folder;
  return folder.path;
}

}  // namespace soran::fuzz
