// The DOS file services of the substitute machine, on the folders of the host: the drive table,
// the current directory of the start-up, and the file operations the program calls with DOS
// paths (Shift-JIS, backslashes, 8.3 names, any case). A test builds one on a temporary folder
// tree; the machine of a real run builds one on the host's root and mounted volumes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos_drives.h"
#include "machine/dos_find.h"
#include "machine/dos_folder.h"
#include "machine/dos_paths.h"
#include "machine/text_file.h"

namespace soran {

// What went wrong in the last operation that failed.
enum class DosError {
  None,
  FileNotFound,  // the last name of the path is not in its folder
  PathNotFound,  // a folder of the path is missing, or the name is not a valid name
  AccessDenied,  // a folder where a file was wanted, a file that exists already, no permission
  InvalidDrive,  // a drive letter beyond the last drive
  NotReady,      // the drive's folder has gone (the critical error 2 is recorded as well)
  NotSameDrive,  // a rename from one drive to another
};

class DosServices {
 public:
  // Drive A: on `root_folder`, B: on on `volume_folders` (at most MAX_DOS_DRIVES in all); the
  // current directory is `startup_folder`, on the drive whose folder holds it (A: when none
  // does). Folders are taken as the host has them at this moment.
  DosServices(const std::string& root_folder, const std::vector<std::string>& volume_folders,
              const std::string& startup_folder);

  // The host's root, the volumes mounted now, and the process's current directory.
  static DosServices from_host();

  // No disk at all: drive A: is not ready, so every file operation fails and nothing on the
  // host is looked at. A test machine has this until its test gives it folders of its own.
  static DosServices unmounted();

  // Drives and the current directory.
  int drive_count() const { return static_cast<int>(drives_.size()); }
  int current_drive() const { return current_drive_; }  // 1 for A:
  // The current directory without drive and leading backslash ("HOME\READER"; empty at a root).
  const std::string& current_directory() const { return current_directory_; }
  // The current directory as a full path ending in a backslash ("A:\HOME\READER\", "A:\").
  std::string current_path() const;
  // False when the drive (1 for A:) exists and its folder has gone; true otherwise.
  bool drive_ready(int drive) const;

  // The last critical error (CRITICAL_ERROR_NOT_READY when an operation met a drive that is not
  // ready; 0 when none since the last clear), as a critical-error handler would record it.
  int critical_error() const { return critical_error_; }
  void clear_critical_error() { critical_error_ = 0; }
  DosError last_error() const { return last_error_; }

  // Files. Read opens an existing file; Write creates or truncates, Append creates or extends,
  // Create makes a new file where nothing of that name is; a new file takes the 8.3 name given
  // (in capitals). Null on failure (see last_error). A file opened for anything but reading is
  // found only by its exact name (see find_exact_folder_entry) and never through a symbolic
  // link, and a name that DOS would cut to the name of another file creates nothing.
  std::unique_ptr<TextFile> open_text(std::string_view path, TextFile::Mode mode);
  // Deletes one file or symbolic link (no wildcards, never a folder), found by its exact name.
  // A link goes itself; what it points to stays.
  bool remove_file(std::string_view path);
  // What the exact name `path` stands for on the host, links not followed.
  enum class EntryKind { Missing, File, Link, Other };
  EntryKind entry_kind(std::string_view path);
  // Renames a file within its drive; fails when `to` exists.
  bool rename_file(std::string_view from, std::string_view to);
  // Renames a file over another in one step, so that `to` is always either the old file or the
  // new one whole, and puts the change on the disk.
  bool replace_file(std::string_view from, std::string_view to);
  // Where a rewrite of the file `path` (found by its exact name) puts its result: the host file
  // that the new content replaces and the host folder where its scratch file goes. A regular
  // file is replaced where it is; a symbolic link is the person's choice of where the file lives,
  // so the file it leads to is replaced, in that file's folder, and the link stays; a name that
  // nothing has gives the host path that a new file of that name takes. Nothing when a folder or
  // anything else is in the way, a link leads to no regular file, or the folder is missing.
  struct RewritePlace {
    int drive = 0;  // the drive of `path`, whose simulations the scratch file takes
    std::string host_file;
    std::string host_folder;
  };
  std::optional<RewritePlace> rewrite_place(std::string_view path);
  // A new scratch file beside `path` (in the folder of its last name) under a name nothing had
  // before, made exclusively and never through a link: its DOS path, and the file open for
  // writing. Null file on failure.
  struct NewScratch {
    std::string path;
    std::unique_ptr<TextFile> file;
  };
  NewScratch create_scratch_beside(std::string_view path);
  // The size of a file as its directory entry gives it (saturated at 0xFFFFFFFF).
  std::optional<uint32_t> file_size(std::string_view path);
  // Find-first: the entries of the folder of `pattern` whose 8.3 names match its last name and
  // whose attributes `mask` admits; find-next is DosFind::next. A folder other than a drive's
  // root starts with its "." and ".." entries.
  DosFind find_first(std::string_view pattern, uint8_t mask);

  // Free bytes of a drive (0 for the current one); nothing for a drive that does not exist or is
  // not ready.
  std::optional<uint64_t> free_space(int drive);
  // Free bytes where a new file of `path` would go: on the file system of the folder that holds
  // it, which need not be the drive's (a folder may be a mount point or a link to another disk).
  // Nothing when that folder cannot be reached.
  std::optional<uint64_t> free_space_for(std::string_view path);
  // For tests: the drive reports `bytes` free, and a file opened for writing on it fails to grow
  // by more than that (as on a full disk). Nothing gives the drive back its real space.
  void simulate_free_space(int drive, std::optional<uint64_t> bytes);
  // For tests: a file opened for reading on the drive from now on gives its first `bytes` bytes,
  // then a read error (as a damaged disk would). Nothing takes the failure back but another call.
  void simulate_read_failure(int drive, std::optional<uint64_t> bytes);

  // What the simulations above ask of a file of drive `drive` (0 for the current one) opened in
  // `mode`: open_text gives it to every file; a file opened through its host path (a source,
  // which is looked into for its encoding first) takes it here.
  void apply_simulations(int drive, TextFile& file, TextFile::Mode mode) const;

  // The host path of an existing file or folder, for diagnostics and tests.
  std::optional<std::string> host_path(std::string_view path);
  // The host path that the exact name `path` stands for when a file is renamed to it: that of
  // the entry there (a link itself, not what it leads to), or the one a new file of that name
  // takes. Nothing when the folder is missing or the name, as DOS cuts it, is another file's.
  std::optional<std::string> host_path_to_rename_to(std::string_view path);
  // The full DOS path ("A:\HOME\NOVEL.TXT", 8.3 names as a listing shows them) of a host file
  // or folder, on the drive whose folder holds it most closely; nothing when no drive does.
  std::optional<std::string> dos_path_of(const std::string& host_path) const;

 private:
  // Where a path leads: the host folder that holds its last name, and the entry of that name
  // when it exists.
  struct Location {
    int drive = 0;
    std::vector<std::string> folders;  // host folders from the drive's root to the holder
    std::string name;                  // the last name as given; empty for a folder path
    std::optional<FolderEntry> entry;
    std::string entry_path() const;  // the host path of `entry`
  };

  // Where a host path lies on the drives: the drive (0 when none holds it), the host folders
  // from the drive's root down to it, and its DOS names below the root joined by backslashes.
  struct HostPlace {
    int drive = 0;
    std::vector<std::string> folders;
    std::string names;
  };
  HostPlace place_on_drives(const std::string& host_path) const;

  // Where `path` leads; with `exact`, every name of it is found only by its exact name.
  std::optional<Location> locate(std::string_view path, bool exact = false);
  // Where a file named exactly by `path` is to be written: no wildcard in its name, and a name
  // rather than a folder.
  std::optional<Location> locate_file_to_write(std::string_view path);
  // The host folders from the drive's root through the first `count` names of `path`, all of
  // which must be folders; sets `drive`.
  std::optional<std::vector<std::string>> walk(const DosPath& path, size_t count, int& drive,
                                               bool exact);
  bool check_drive(int drive);
  std::optional<uint64_t> free_space_of_host_folder(const std::string& folder);
  bool fail(DosError error);
  // The host path a new file of `where`'s name takes; nothing when the name has no host form or
  // when that path is another file's.
  std::optional<std::string> new_entry_path(const Location& where);
  bool move_file(std::string_view from, std::string_view to, bool over_existing);

  std::vector<DosDrive> drives_;
  int current_drive_ = 1;
  std::vector<std::string> startup_folders_;  // host folders from the root of the current drive
  std::string current_directory_;
  std::array<std::optional<uint64_t>, MAX_DOS_DRIVES> simulated_free_{};
  std::array<std::optional<uint64_t>, MAX_DOS_DRIVES> simulated_readable_{};
  int critical_error_ = 0;
  DosError last_error_ = DosError::None;
};

}  // namespace soran
