// Find-first of the DOS services (find-next is DosFind::next).
#include "machine/dos_find.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include "machine/dos_names.h"
#include "machine/dos_services.h"

namespace soran {

namespace {

// The attribute byte and size of a host entry: folders are directories (never archive or
// read-only, even when they cannot be written: the file chooser lists only plain directories,
// and most folders on the way from the host's root to a person's books are not writable);
// regular files are archive files, read-only when they cannot be written or have no write bit; a name
// that begins with a dot is hidden; anything else (devices, pipes, broken links) is a system
// entry, which plain searches leave out.
DosDirEntry host_entry(const std::string& path, const FolderEntry& entry) {
  DosDirEntry out;
  out.name = entry.dos_name;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    out.attributes = DOS_ATTR_SYSTEM;
  } else if (S_ISDIR(st.st_mode)) {
    out.attributes = DOS_ATTR_DIRECTORY;
  } else if (S_ISREG(st.st_mode)) {
    out.attributes = DOS_ATTR_ARCHIVE;
    // No write bit at all marks a file read-only for everyone, the administrator included, whom
    // the permission check would let write anything.
    bool no_write_bits = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (no_write_bits || access(path.c_str(), W_OK) != 0) out.attributes |= DOS_ATTR_READ_ONLY;
    out.size =
        static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), 0xFFFFFFFFu));
  } else {
    out.attributes = DOS_ATTR_SYSTEM;
  }
  if (entry.host_name.starts_with('.')) out.attributes |= DOS_ATTR_HIDDEN;
  return out;
}

}  // namespace

DosFind DosServices::find_first(std::string_view pattern, uint8_t mask) {
  size_t split = dos_last_name_start(pattern);
  std::string_view wildcard = pattern.substr(split);
  if (wildcard.empty()) {
    fail(DosError::FileNotFound);
    return {};
  }
  DosPath folder_path = parse_dos_path(pattern.substr(0, split));
  int drive = 0;
  auto folders = walk(folder_path, folder_path.names.size(), drive, false);
  if (!folders) return {};
  auto entries = list_host_folder(folders->back());
  if (!entries) {
    fail(DosError::PathNotFound);
    return {};
  }

  std::vector<DosDirEntry> found;
  auto offer = [&](DosDirEntry entry) {
    if (dos_search_includes(entry.attributes, mask) && dos_name_matches(wildcard, entry.name)) {
      found.push_back(std::move(entry));
    }
  };
  // Every folder but a drive's root holds "." and ".." first.
  if (folders->size() > 1) {
    offer(DosDirEntry{".", DOS_ATTR_DIRECTORY, 0});
    offer(DosDirEntry{"..", DOS_ATTR_DIRECTORY, 0});
  }
  for (const FolderEntry& e : *entries) {
    // Most searches want one extension: match the name before asking the host about the entry.
    if (!dos_name_matches(wildcard, e.dos_name)) continue;
    offer(host_entry(join_host_path(folders->back(), e.host_name), e));
  }
  if (found.empty()) fail(DosError::FileNotFound);
  return DosFind(std::move(found));
}

}  // namespace soran
