/*
 * Finds the folders of mounted volumes and tells later whether a drive's folder is still the one
 * it was. A folder counts as a mount point when its device number differs from its parent's. The
 * same number, noted by make_dos_drive, is what dos_drive_ready compares, so a drive must be made
 * while its volume is mounted.
 */
#include "machine/dos_drives.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "machine/dos_paths.h"

namespace soran {

namespace {

std::string user_name() {
  if (passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  return {};
}

// The subfolders of `parent` that are mount points (on another file system than `parent`).
void add_mount_points(const std::string& parent, std::vector<std::string>& out) {
  struct stat parent_st;
  if (stat(parent.c_str(), &parent_st) != 0 || !S_ISDIR(parent_st.st_mode)) return;
  DIR* dir = opendir(parent.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> found;
  while (dirent* d = readdir(dir)) {
    if (d->d_name[0] == '.') continue;
    std::string path = join_host_path(parent, d->d_name);
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev != parent_st.st_dev) {
      // Resolved so that one volume reached through two places gives equal strings for the later
      // comparison; free takes the null of a failed call.
      char* real = realpath(path.c_str(), nullptr);
      found.push_back(real != nullptr ? real : path);
      free(real);
    }
  }
  closedir(dir);
  // readdir promises no order. Sorting happens within one parent, so the order of the parents
  // stays.
  std::sort(found.begin(), found.end());
  out.insert(out.end(), found.begin(), found.end());
}

}  // namespace

DosDrive make_dos_drive(std::string host_folder) {
  DosDrive drive;
  drive.host_folder = std::move(host_folder);
  struct stat st;
  if (stat(drive.host_folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    drive.device = static_cast<uint64_t>(st.st_dev);
    drive.has_device = true;
  }
  return drive;
}

bool dos_drive_ready(const DosDrive& drive) {
  struct stat st;
  if (stat(drive.host_folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // A drive whose folder was absent when it was made has no device to compare, and is ready once a
  // folder appears there.
  return !drive.has_device || static_cast<uint64_t>(st.st_dev) == drive.device;
}

std::vector<std::string> mounted_volume_folders(size_t max) {
  std::vector<std::string> folders;
  std::string user = user_name();
  if (!user.empty()) {
    add_mount_points("/media/" + user, folders);
    add_mount_points("/run/media/" + user, folders);
  }
  add_mount_points("/mnt", folders);
  add_mount_points("/Volumes", folders);
  // The same volume may show under two of these places (one a link to the other).
  std::vector<std::string> unique;
  for (const std::string& f : folders) {
    if (std::find(unique.begin(), unique.end(), f) == unique.end()) unique.push_back(f);
  }
  // Cut after the repeats are gone, so that they take no drive's place.
  if (unique.size() > max) unique.resize(max);
  return unique;
}

}  // namespace soran
