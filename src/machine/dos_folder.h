// One folder of the host as DOS sees it: its entries sorted by host name, each with its 8.3
// name, and the lookup of a name the program gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soran {

struct FolderEntry {
  std::string host_name;  // the name on the host (UTF-8 as a rule)
  std::string dos_name;   // the 8.3 name in upper-case Shift-JIS, unique within the folder
};

// The entries of `host_folder` without "." and "..", sorted by host name; nothing when the
// folder cannot be read.
std::optional<std::vector<FolderEntry>> list_host_folder(const std::string& host_folder);

// The entry that the name `name` (Shift-JIS, any case) stands for: the entry with that 8.3
// name; failing that, the entry whose host name is that name (so a long name typed in full is
// found as well); failing that, the entry whose 8.3 name is `name` cut to 8.3 as DOS cuts it.
const FolderEntry* find_folder_entry(const std::vector<FolderEntry>& entries,
                                     std::string_view name);

// The entry that `name` names exactly: the entry with that 8.3 name (letters in any case), or
// the entry whose host name is that very name. The looser matches above (a host name in another
// case, a long name cut to 8.3) may stand for another file; a file that is written or deleted
// is found only this way.
const FolderEntry* find_exact_folder_entry(const std::vector<FolderEntry>& entries,
                                           std::string_view name);

// What one lookup in a host folder found: whether the folder could be read, and the entry that
// the name stands for, if any.
struct FolderLookup {
  bool folder_read = false;
  std::optional<FolderEntry> entry;
};

// The entry of `host_folder` that `name` stands for, exactly as find_exact_folder_entry (when
// `exact`) or find_folder_entry finds it in the folder's listing. A name that an entry holds as
// its own 8.3 name or as its first alias, and a name that no entry can stand for, are settled in
// one pass over the folder's names without giving every entry its 8.3 name, which in a folder of
// thousands of long names costs far more than the pass; other names (an alias with a counter, a
// long name typed in full) take the whole listing.
FolderLookup look_up_in_host_folder(const std::string& host_folder, std::string_view name, bool exact);

// The 8.3 name of the entry `host_name` of `host_folder`, as the folder's listing gives it; a
// name that is its own 8.3 name, or that holds its first alias for certain, is settled in one
// pass.
// Nothing when the folder cannot be read or has no such entry.
std::optional<std::string> dos_name_in_host_folder(const std::string& host_folder,
                                                   const std::string& host_name);

}  // namespace soran
