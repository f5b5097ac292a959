// The file operations of the DOS services: open, delete, rename, size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "machine/dos_names.h"
#include "machine/file_rewrite.h"
#include "machine/dos_services.h"
#include "text/system_text.h"

namespace soran {

namespace {

// U+FFFD in UTF-8. Its presence in a converted name tells new_entry_path that some character had
// no conversion.
constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

enum class HostKind { Missing, File, Folder, Other };

// Follows links: a link to a regular file is a File, and one that leads nowhere is Missing.
HostKind host_kind(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return HostKind::Missing;
  if (S_ISDIR(st.st_mode)) return HostKind::Folder;
  return S_ISREG(st.st_mode) ? HostKind::File : HostKind::Other;
}

// Whether anything, a dangling link included, has the host path `path`.
bool host_entry_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Puts a change of the folder's entries (a rename) on the disk.
void sync_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename is already done by now, so a folder that cannot be opened does not turn it into a
  // failure.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool has_wildcard(std::string_view name) {
  return name.find('*') != std::string_view::npos || name.find('?') != std::string_view::npos;
}

}  // namespace

// Gives the host path for a name that has no entry yet: cut to DOS form, converted to UTF-8 and
// joined to the last folder. Nothing is created here; the caller does that.
std::optional<std::string> DosServices::new_entry_path(const Location& where) {
  auto name = dos_name_for_new_file(where.name);
  if (!name) {
    fail(DosError::PathNotFound);
    return std::nullopt;
  }
  // A double-byte code that CP932 leaves unassigned has no host form.
  std::string host_name = sjis_to_utf8(*name);
  if (host_name.find(REPLACEMENT_CHARACTER) != std::string::npos) {
    fail(DosError::PathNotFound);
    return std::nullopt;
  }
  std::string path = join_host_path(where.folders.back(), host_name);
  // The name as DOS cuts it is another file's (LONGNAME1.SRN is cut to LONGNAME.SRN): that file
  // is not the one named, and is left alone.
  if (host_entry_exists(path)) {
    fail(DosError::AccessDenied);
    return std::nullopt;
  }
  return path;
}

// A simulated limit belongs to one use: files opened for reading stop after the readable bytes,
// and those of the other modes may grow only by the simulated free space.
void DosServices::apply_simulations(int drive, TextFile& file, TextFile::Mode mode) const {
  if (drive == 0) drive = current_drive_;
  if (drive < 1 || drive > drive_count()) return;
  const size_t d = static_cast<size_t>(drive - 1);
  if (mode == TextFile::Mode::Read) {
    if (const auto& readable = simulated_readable_[d]) file.limit_reading(*readable);
  } else if (const auto& free = simulated_free_[d]) {
    file.limit_growth(*free);
  }
}

// An entry that exists is opened in place, except in Create mode, which refuses it. Without an
// entry, Read fails and the other modes get a path from new_entry_path.
std::unique_ptr<TextFile> DosServices::open_text(std::string_view path, TextFile::Mode mode) {
  auto where = locate(path, mode != TextFile::Mode::Read);
  if (!where) return nullptr;
  if (where->name.empty()) {
    fail(DosError::AccessDenied);
    return nullptr;
  }
  std::string host;
  if (where->entry && mode == TextFile::Mode::Create) {
    fail(DosError::AccessDenied);
    return nullptr;
  }
  // A file made new (a scratch file) must be found again by the very name it was made under,
  // for the rename and the removal that follow: a name DOS would cut is refused.
  if (mode == TextFile::Mode::Create &&
      dos_name_for_new_file(where->name) != dos_upper(where->name)) {
    // A name that dos_name_for_new_file rejects ends here too, since an empty optional equals no
    // string.
    fail(DosError::PathNotFound);
    return nullptr;
  }
  if (where->entry) {
    host = where->entry_path();
    if (host_kind(host) != HostKind::File) {
      // Missing is still possible after locate found an entry: a link may lead nowhere, or the
      // file may have gone since.
      fail(host_kind(host) == HostKind::Missing ? DosError::FileNotFound : DosError::AccessDenied);
      return nullptr;
    }
  } else if (mode == TextFile::Mode::Read) {
    fail(DosError::FileNotFound);
    return nullptr;
  } else {
    auto made = new_entry_path(*where);
    if (!made) return nullptr;
    host = std::move(*made);
  }
  auto file = TextFile::open(host, mode);
  if (!file) {
    fail(DosError::AccessDenied);
    return nullptr;
  }
  apply_simulations(where->drive, *file, mode);
  return file;
}

// Only the last name is checked for wildcards here, before the path is looked up.
bool DosServices::remove_file(std::string_view path) {
  if (has_wildcard(path.substr(dos_last_name_start(path)))) return fail(DosError::FileNotFound);
  auto where = locate(path, true);
  if (!where) return false;
  if (where->name.empty()) return fail(DosError::AccessDenied);
  if (!where->entry) return fail(DosError::FileNotFound);
  std::string host = where->entry_path();
  struct stat st;
  // lstat looks at the entry itself, so a link is accepted whatever it leads to, and unlink takes
  // away the link and leaves its target.
  if (lstat(host.c_str(), &st) != 0) return fail(DosError::FileNotFound);
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return fail(DosError::AccessDenied);
  if (::unlink(host.c_str()) != 0) return fail(DosError::AccessDenied);
  return true;
}

// Unlike host_kind this does not follow links, and a folder comes out as Other.
DosServices::EntryKind DosServices::entry_kind(std::string_view path) {
  auto where = locate(path, true);
  if (!where || where->name.empty() || !where->entry) return EntryKind::Missing;
  struct stat st;
  if (lstat(where->entry_path().c_str(), &st) != 0) return EntryKind::Missing;
  if (S_ISLNK(st.st_mode)) return EntryKind::Link;
  return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
}

// Both ends are checked before the host is touched. The source must be a regular file itself, not
// a link; the target is either an existing entry, allowed by `over_existing`, or a new name from
// new_entry_path.
bool DosServices::move_file(std::string_view from, std::string_view to, bool over_existing) {
  if (has_wildcard(from) || has_wildcard(to)) return fail(DosError::FileNotFound);
  auto source = locate(from, true);
  if (!source) return false;
  if (!source->entry) return fail(DosError::FileNotFound);
  std::string source_path = source->entry_path();
  struct stat st;
  if (lstat(source_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return fail(DosError::AccessDenied);
  }

  auto target = locate(to, true);
  if (!target) return false;
  if (target->drive != source->drive) return fail(DosError::NotSameDrive);
  if (target->name.empty()) return fail(DosError::AccessDenied);
  std::string target_path;
  if (target->entry) {
    target_path = target->entry_path();
    // Two spellings of one entry succeed with nothing done, even when `over_existing` is false;
    // this must come before the refusal below.
    if (target_path == source_path) return true;
    // std::rename replaces an existing file without asking, so this test is what protects the
    // target of a plain rename.
    if (!over_existing || host_kind(target_path) == HostKind::Folder) {
      return fail(DosError::AccessDenied);
    }
  } else {
    auto made = new_entry_path(*target);
    if (!made) return false;
    target_path = std::move(*made);
  }
  // One DOS drive may span several host file systems, across which rename fails; that too is
  // reported as AccessDenied.
  if (std::rename(source_path.c_str(), target_path.c_str()) != 0) {
    return fail(DosError::AccessDenied);
  }
  sync_folder(target->folders.back());
  // A move between folders changes two lists of entries, and each needs its own sync; within one
  // folder the first is enough.
  if (source->folders.back() != target->folders.back()) sync_folder(source->folders.back());
  return true;
}

bool DosServices::rename_file(std::string_view from, std::string_view to) {
  return move_file(from, to, false);
}

bool DosServices::replace_file(std::string_view from, std::string_view to) {
  return move_file(from, to, true);
}

// The shared first step of host_path_to_rename_to and rewrite_place. A result may have no entry,
// which means a new file; the callers must test for it.
std::optional<DosServices::Location> DosServices::locate_file_to_write(std::string_view path) {
  if (has_wildcard(path.substr(dos_last_name_start(path)))) {
    fail(DosError::PathNotFound);
    return std::nullopt;
  }
  auto where = locate(path, true);
  if (!where) return std::nullopt;
  if (where->name.empty()) {
    fail(DosError::AccessDenied);
    return std::nullopt;
  }
  return where;
}

// Gives an existing entry's own path without following a link or checking its kind, unlike
// rewrite_place.
std::optional<std::string> DosServices::host_path_to_rename_to(std::string_view path) {
  auto where = locate_file_to_write(path);
  if (!where) return std::nullopt;
  if (where->entry) return where->entry_path();
  return new_entry_path(*where);
}

// Finds the real file behind `path` and the folder that holds it. For a link both are those of its
// target, so the folder may differ from the one in the DOS path. A new file gets a path but is not
// created.
std::optional<DosServices::RewritePlace> DosServices::rewrite_place(std::string_view path) {
  auto where = locate_file_to_write(path);
  if (!where) return std::nullopt;
  RewritePlace place;
  place.drive = where->drive;
  if (!where->entry) {
    auto made = new_entry_path(*where);
    if (!made) return std::nullopt;
    place.host_file = std::move(*made);
    place.host_folder = where->folders.back();
    return place;
  }
  std::string host = where->entry_path();
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) {
    fail(DosError::FileNotFound);
    return std::nullopt;
  }
  if (S_ISLNK(st.st_mode)) {
    char* real = ::realpath(host.c_str(), nullptr);
    if (real == nullptr) {
      fail(DosError::FileNotFound);  // a link that leads nowhere is left as it is
      return std::nullopt;
    }
    // Copied into `host` before the buffer that realpath allocated is freed.
    host = real;
    std::free(real);
  }
  if (host_kind(host) != HostKind::File) {
    fail(DosError::AccessDenied);
    return std::nullopt;
  }
  // "/books/A.TXT" gives "/books"; "/A.TXT" leaves an empty string, which the next line turns into
  // the root.
  place.host_folder = host.substr(0, host.rfind('/'));
  if (place.host_folder.empty()) place.host_folder = "/";
  place.host_file = std::move(host);
  return place;
}

// Only the folder of `path` matters, so its last name need not exist. On failure `file` is empty,
// and the caller must test it.
DosServices::NewScratch DosServices::create_scratch_beside(std::string_view path) {
  NewScratch scratch;
  auto where = locate(path, true);
  if (!where) return scratch;
  std::string name;
  scratch.file = create_unique_scratch(where->folders.back(), name);
  if (!scratch.file) {
    fail(DosError::AccessDenied);
    return scratch;
  }
  // Create mode selects the growth limit, so a simulated full disk also holds for scratch files.
  apply_simulations(where->drive, *scratch.file, TextFile::Mode::Create);
  // Keeps the caller's own drive and folders and swaps the last name, so the result is a DOS path
  // that the other methods take.
  scratch.path = std::string(path.substr(0, dos_last_name_start(path))) + name;
  return scratch;
}

std::optional<uint32_t> DosServices::file_size(std::string_view path) {
  auto where = locate(path);
  if (!where) return std::nullopt;
  if (!where->entry) {
    fail(DosError::FileNotFound);
    return std::nullopt;
  }
  struct stat st;
  std::string host = where->entry_path();
  // stat follows links, so a link to a regular file gives the size of that file.
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fail(DosError::AccessDenied);
    return std::nullopt;
  }
  // Limited while still 64 bits wide: cut straight to 32 bits, a file of 5 GiB would show as 1
  // GiB.
  return static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), 0xFFFFFFFFu));
}

}  // namespace soran
