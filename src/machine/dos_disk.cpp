// The free space of the drives.
#include <sys/statvfs.h>

#include "machine/dos_services.h"

namespace soran {

// Drive 0 stands for the current drive; the others count from 1, so drive 3 uses index 2 of the
// arrays.
std::optional<uint64_t> DosServices::free_space(int drive) {
  if (drive == 0) drive = current_drive_;
  if (!check_drive(drive)) return std::nullopt;
  if (const auto& simulated = simulated_free_[static_cast<size_t>(drive - 1)]) return *simulated;
  return free_space_of_host_folder(drives_[static_cast<size_t>(drive - 1)].host_folder);
}

// Measures the last folder of the path, not the drive's own: a folder below the drive's root may
// lie on another file system.
std::optional<uint64_t> DosServices::free_space_for(std::string_view path) {
  auto where = locate(path);
  if (!where) return std::nullopt;
  if (const auto& simulated = simulated_free_[static_cast<size_t>(where->drive - 1)]) return *simulated;
  return free_space_of_host_folder(where->folders.back());
}

std::optional<uint64_t> DosServices::free_space_of_host_folder(const std::string& folder) {
  struct statvfs fs;
  if (statvfs(folder.c_str(), &fs) != 0) {
    fail(DosError::AccessDenied);
    return std::nullopt;
  }
  // Widened before multiplying: 2,000,000 blocks of 4096 bytes make 8,192,000,000, more than 32
  // bits hold.
  return static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_frsize);
}

// No value brings the host's own figure back; a drive out of range is ignored.
void DosServices::simulate_free_space(int drive, std::optional<uint64_t> bytes) {
  if (drive == 0) drive = current_drive_;
  if (drive < 1 || drive > drive_count()) return;
  simulated_free_[static_cast<size_t>(drive - 1)] = bytes;
}

// Takes effect through apply_simulations on files opened later for reading.
void DosServices::simulate_read_failure(int drive, std::optional<uint64_t> bytes) {
  if (drive == 0) drive = current_drive_;
  if (drive < 1 || drive > drive_count()) return;
  simulated_readable_[static_cast<size_t>(drive - 1)] = bytes;
}

}  // namespace soran
