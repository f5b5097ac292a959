// The drives: A: is the root of the host, B: on are the removable volumes that were mounted when
// the program started. A drive whose folder has gone away (the volume was taken out) is not
// ready, which DOS reports as the critical error 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace soran {

constexpr int MAX_DOS_DRIVES = 15;
constexpr int CRITICAL_ERROR_NOT_READY = 2;

struct DosDrive {
  std::string host_folder;
  uint64_t device = 0;  // the file system the folder was on at start-up; 0 when it was absent
  bool has_device = false;
};

// A drive on `host_folder`, noting the file system it is on now.
DosDrive make_dos_drive(std::string host_folder);

// True while the drive's folder is there, is a folder, and is still the same file system.
bool dos_drive_ready(const DosDrive& drive);

// The folders of the removable volumes mounted now (under /media/USER, /run/media/USER, /mnt and
// /Volumes), only real mount points, sorted, at most `max` of them.
std::vector<std::string> mounted_volume_folders(size_t max);

}  // namespace soran
