/*
 * Translates between host paths and drive-letter paths over a table of drives that the constructor
 * fills. Host paths are matched to the drive folder that holds them and renamed folder by folder;
 * DOS paths go the other way through locate, which has walk follow the folders and then looks up
 * the last name itself. The current directory is held twice, as a chain of host folders and as DOS
 * names, and the two must describe the same place. Failed DOS lookups leave their reason in
 * last_error_.
 */
#include "machine/dos_services.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>

#include "machine/dos_names.h"

namespace soran {

namespace {

std::string canonical_folder(const std::string& path) {
  // A path that cannot be resolved stays as given, so the empty path of an unmounted drive remains
  // empty. The buffer comes from malloc and has to be freed here.
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string result(real);
  std::free(real);
  return result;
}

// The part of `path` below `folder`, or nothing when `path` is not inside it.
std::optional<std::string> path_below(const std::string& folder, const std::string& path) {
  // This test comes before the one for an empty folder, so an empty path still lands on an empty
  // drive, as unmounted() needs.
  if (path == folder) return std::string();
  if (folder.empty()) return std::nullopt;  // a drive on no folder holds nothing
  // The slash keeps /mnt/ab from counting as inside /mnt/a.
  std::string prefix = folder.back() == '/' ? folder : folder + "/";
  if (!path.starts_with(prefix)) return std::nullopt;
  return path.substr(prefix.size());
}

bool is_host_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The 8.3 name of the host entry `name` of `folder`, as a listing of the folder shows it.
std::string dos_name_in(const std::string& folder, const std::string& name) {
  if (auto dos_name = dos_name_in_host_folder(folder, name)) return *dos_name;
  // Named as if it were alone in the folder, so a clash with a neighbour's name goes unseen here.
  return dos_names_for_folder({name})[0];
}

}  // namespace

DosServices::DosServices(const std::string& root_folder,
                         const std::vector<std::string>& volume_folders,
                         const std::string& startup_folder) {
  // The root folder is always drive 1 (A:), and the table must be complete before place_on_drives
  // searches it.
  drives_.push_back(make_dos_drive(canonical_folder(root_folder)));
  for (const std::string& v : volume_folders) {
    if (drives_.size() >= MAX_DOS_DRIVES) break;
    drives_.push_back(make_dos_drive(canonical_folder(v)));
  }

  // The current directory lies on the drive whose folder holds it most closely.
  HostPlace startup = place_on_drives(startup_folder);
  current_drive_ = startup.drive != 0 ? startup.drive : 1;
  startup_folders_ = std::move(startup.folders);
  current_directory_ = std::move(startup.names);
  // A startup folder that lies on no drive falls back to the root of A:.
  if (startup.drive == 0) {
    startup_folders_ = {drives_[0].host_folder};
    current_directory_.clear();
  }
}

DosServices::HostPlace DosServices::place_on_drives(const std::string& host_path) const {
  std::string real = canonical_folder(host_path);
  HostPlace place;
  std::string below;
  for (size_t i = 0; i < drives_.size(); ++i) {
    auto rest = path_below(drives_[i].host_folder, real);
    // The longest folder wins: with drives on / and /mnt/usb, the path /mnt/usb/x belongs to the
    // second. Of two equal folders the earlier drive keeps it.
    if (rest && (place.drive == 0 ||
                 drives_[i].host_folder.size() > drives_[place.drive - 1].host_folder.size())) {
      place.drive = static_cast<int>(i) + 1;
      below = *rest;
    }
  }
  if (place.drive == 0) return place;
  place.folders.push_back(drives_[place.drive - 1].host_folder);
  size_t start = 0;
  while (start < below.size()) {
    size_t end = below.find('/', start);
    if (end == std::string::npos) end = below.size();
    std::string name = below.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    if (!place.names.empty()) place.names.push_back('\\');
    // Each name is looked up in its parent, the last folder so far, and only then joins the chain.
    // The chain is thus one longer than the names, and its last item may be a file.
    place.names += dos_name_in(place.folders.back(), name);
    place.folders.push_back(join_host_path(place.folders.back(), name));
  }
  return place;
}

std::optional<std::string> DosServices::dos_path_of(const std::string& host_path) const {
  HostPlace place = place_on_drives(host_path);
  if (place.drive == 0) return std::nullopt;
  std::string path(1, static_cast<char>('A' + place.drive - 1));
  return path + ":\\" + place.names;
}

DosServices DosServices::from_host() {
  std::string cwd = "/";
  // getcwd allocates the buffer itself when given null; if it fails, "/" stands.
  if (char* here = getcwd(nullptr, 0)) {
    cwd = here;
    std::free(here);
  }
  // One drive is left for the root folder.
  return DosServices("/", mounted_volume_folders(MAX_DOS_DRIVES - 1), cwd);
}

DosServices DosServices::unmounted() {
  // The empty host path names no folder: every access to the drive finds it not ready.
  return DosServices("", {}, "");
}

std::string DosServices::current_path() const {
  std::string path(1, static_cast<char>('A' + current_drive_ - 1));
  path += ":\\";
  if (!current_directory_.empty()) path += current_directory_ + "\\";
  return path;
}

bool DosServices::drive_ready(int drive) const {
  // A number without a drive is not reported as unready; check_drive answers it with InvalidDrive.
  if (drive < 1 || drive > drive_count()) return true;
  return dos_drive_ready(drives_[drive - 1]);
}

bool DosServices::fail(DosError error) {
  last_error_ = error;
  return false;
}

bool DosServices::check_drive(int drive) {
  if (drive < 1 || drive > drive_count()) return fail(DosError::InvalidDrive);
  if (!dos_drive_ready(drives_[drive - 1])) {
    // Only a drive that exists but is not ready raises the critical error; a bad number sets just
    // the last error.
    critical_error_ = CRITICAL_ERROR_NOT_READY;
    return fail(DosError::NotReady);
  }
  return true;
}

std::optional<std::vector<std::string>> DosServices::walk(const DosPath& path, size_t count,
                                                          int& drive, bool exact) {
  drive = path.drive != 0 ? path.drive : current_drive_;
  if (!check_drive(drive)) return std::nullopt;
  // Only the current drive has a current directory other than its root.
  std::vector<std::string> folders;
  if (!path.from_root && drive == current_drive_) {
    // A copy, so following a path leaves the current directory unchanged.
    folders = startup_folders_;
  } else {
    folders.push_back(drives_[drive - 1].host_folder);
  }
  for (size_t i = 0; i < count; ++i) {
    const std::string& name = path.names[i];
    if (name == ".") continue;
    if (name == "..") {
      // At the root ".." stays where it is. Elsewhere it returns to the folder the walk came from,
      // even when the child was a symbolic link.
      if (folders.size() > 1) folders.pop_back();
      continue;
    }
    FolderLookup found = look_up_in_host_folder(folders.back(), name, exact);
    if (!found.entry) {
      fail(DosError::PathNotFound);
      return std::nullopt;
    }
    std::string child = join_host_path(folders.back(), found.entry->host_name);
    // An entry that is a file cannot be passed through, so it counts as a missing path.
    if (!is_host_folder(child)) {
      fail(DosError::PathNotFound);
      return std::nullopt;
    }
    folders.push_back(std::move(child));
  }
  return folders;
}

std::optional<DosServices::Location> DosServices::locate(std::string_view path, bool exact) {
  DosPath parsed = parse_dos_path(path);
  bool names_file =
      !parsed.names.empty() && parsed.names.back() != "." && parsed.names.back() != "..";
  Location where;
  auto folders = walk(parsed, parsed.names.size() - (names_file ? 1 : 0), where.drive, exact);
  if (!folders) return std::nullopt;
  where.folders = std::move(*folders);
  if (!names_file) return where;
  where.name = parsed.names.back();
  FolderLookup found = look_up_in_host_folder(where.folders.back(), where.name, exact);
  // An unreadable folder fails, but a missing entry does not: the caller gets the name with an
  // empty entry and decides.
  if (!found.folder_read) {
    fail(DosError::PathNotFound);
    return std::nullopt;
  }
  where.entry = std::move(found.entry);
  return where;
}

std::string DosServices::Location::entry_path() const {
  // Without an entry the result is the folder with a slash after it.
  return join_host_path(folders.back(), entry ? entry->host_name : std::string());
}

std::optional<std::string> DosServices::host_path(std::string_view path) {
  auto where = locate(path);
  if (!where) return std::nullopt;
  // No last name means the path ended at a folder, such as a root or "..".
  if (where->name.empty()) return where->folders.back();
  if (!where->entry) {
    fail(DosError::FileNotFound);
    return std::nullopt;
  }
  return where->entry_path();
}

}  // namespace soran
