#include "machine/dos_folder.h"

#include <dirent.h>
#include <algorithm>
#include <cstring>

#include "machine/dos_names.h"
#include "text/system_text.h"

namespace soran {

namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// Calls `take` with each name in `host_folder` but "." and ".."; false when it cannot be read.
template <typename Take>
bool for_each_host_name(const std::string& host_folder, Take take) {
  DIR* dir = opendir(host_folder.c_str());
  if (dir == nullptr) return false;
  while (dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    take(std::string_view(d->d_name));
  }
  closedir(dir);
  return true;
}

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

// The 8.3 name that `host_name` asks for as its own (its Shift-JIS form in capitals, when every
// character converts and that is an 8.3 name), into `own`; false when it asks for none. Whether
// it gets it depends on the names before it in byte order.
bool own_dos_name(std::string_view host_name, std::string& own) {
  if (!host_name_to_sjis(host_name, own)) return false;
  own = dos_upper(own);
  return is_dos_name(own);
}

// Whether `host_name` asks for the 8.3 name `target` (an 8.3 name in capitals) as its own. Most
// names of a folder differ from it in length, which settles them without converting anything.
bool asks_for(std::string_view host_name, std::string_view target, std::string& scratch) {
  if (is_ascii(host_name)) return equal_ignoring_ascii_case(host_name, target) && is_ascii(target);
  // A Shift-JIS form is never longer than the UTF-8 (or raw) bytes it comes from.
  if (target.size() > host_name.size()) return false;
  return own_dos_name(host_name, scratch) && scratch == target;
}

// One 8.3 name looked for in a pass over a folder: the first name in byte order that asks for
// it as its own (that entry holds it), and whether another entry may hold it as an alias.
struct TargetScan {
  std::string target;
  std::optional<std::string> holder;
  bool maybe_alias = false;

  void see(std::string_view host_name, std::string& scratch) {
    if (asks_for(host_name, target, scratch)) {
      if (!holder || host_name < *holder) holder = std::string(host_name);
    } else if (!maybe_alias) {
      maybe_alias = may_be_alias_of(host_name, target);
    }
  }
};

FolderLookup look_up_in_listing(const std::string& host_folder, std::string_view name, bool exact) {
  auto entries = list_host_folder(host_folder);
  if (!entries) return {};
  const FolderEntry* entry =
      exact ? find_exact_folder_entry(*entries, name) : find_folder_entry(*entries, name);
  return {true, entry != nullptr ? std::optional<FolderEntry>(*entry) : std::nullopt};
}

}  // namespace

FolderLookup look_up_in_host_folder(const std::string& host_folder, std::string_view name, bool exact) {
  // The rules of find_folder_entry in turn: the entry whose 8.3 name is `name` in capitals; the
  // entry whose host name is `name` (in any case, unless exact); the entry whose 8.3 name is
  // `name` cut to 8.3. Every 8.3 name is held either by the first entry that asks for it or as
  // an alias, so a pass that finds the first settles the lookup, and a pass that finds neither
  // a holder nor a possible alias nor a matching host name settles that nothing matches.
  std::string upper = dos_upper(name);
  std::optional<std::string> cut;
  if (!exact) {
    cut = dos_name_for_new_file(name);
    if (cut && *cut == upper) cut.reset();
  }
  if (!is_dos_name(upper) || (cut && !is_dos_name(*cut))) return look_up_in_listing(host_folder, name, exact);

  std::string host = sjis_to_utf8(name);
  TargetScan as_given{upper, std::nullopt, false};
  TargetScan as_cut{cut.value_or(std::string()), std::nullopt, false};
  bool host_name_matches = false;
  std::string scratch;
  bool read = for_each_host_name(host_folder, [&](std::string_view host_name) {
    as_given.see(host_name, scratch);
    if (cut) as_cut.see(host_name, scratch);
    if (!host_name_matches) {
      host_name_matches = exact ? host_name == host : equal_ignoring_ascii_case(host_name, host);
    }
  });
  if (!read) return {};
  if (as_given.holder) return {true, FolderEntry{*as_given.holder, upper}};
  if (as_given.maybe_alias || host_name_matches) return look_up_in_listing(host_folder, name, exact);
  if (!cut) return {true, std::nullopt};
  if (as_cut.holder) return {true, FolderEntry{*as_cut.holder, *cut}};
  if (as_cut.maybe_alias) return look_up_in_listing(host_folder, name, exact);
  return {true, std::nullopt};
}

std::optional<std::string> dos_name_in_host_folder(const std::string& host_folder,
                                                   const std::string& host_name) {
  std::string own;
  if (own_dos_name(host_name, own)) {
    // The entry holds the name it asks for unless a name before it in byte order asks for it too.
    bool present = false;
    bool asked_before = false;
    std::string scratch;
    bool read = for_each_host_name(host_folder, [&](std::string_view other) {
      if (other == host_name) {
        present = true;
      } else if (!asked_before && other < host_name) {
        asked_before = asks_for(other, own, scratch);
      }
    });
    if (!read || !present) return std::nullopt;
    if (!asked_before) return own;
  }
  auto entries = list_host_folder(host_folder);
  if (!entries) return std::nullopt;
  for (const FolderEntry& e : *entries) {
    if (e.host_name == host_name) return e.dos_name;
  }
  return std::nullopt;
}

std::optional<std::vector<FolderEntry>> list_host_folder(const std::string& host_folder) {
  std::vector<std::string> names;
  if (!for_each_host_name(host_folder, [&names](std::string_view name) { names.emplace_back(name); })) {
    return std::nullopt;
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> dos_names = dos_names_for_folder(names);
  std::vector<FolderEntry> entries(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    entries[i] = FolderEntry{std::move(names[i]), std::move(dos_names[i])};
  }
  return entries;
}

const FolderEntry* find_exact_folder_entry(const std::vector<FolderEntry>& entries,
                                           std::string_view name) {
  std::string upper = dos_upper(name);
  for (const FolderEntry& e : entries) {
    if (e.dos_name == upper) return &e;
  }
  std::string host = sjis_to_utf8(name);
  for (const FolderEntry& e : entries) {
    if (e.host_name == host) return &e;
  }
  return nullptr;
}

const FolderEntry* find_folder_entry(const std::vector<FolderEntry>& entries,
                                     std::string_view name) {
  if (const FolderEntry* exact = find_exact_folder_entry(entries, name)) return exact;
  std::string upper = dos_upper(name);
  std::string host = sjis_to_utf8(name);
  for (const FolderEntry& e : entries) {
    if (equal_ignoring_ascii_case(e.host_name, host)) return &e;
  }
  if (auto cut = dos_name_for_new_file(name); cut && *cut != upper) {
    for (const FolderEntry& e : entries) {
      if (e.dos_name == *cut) return &e;
    }
  }
  return nullptr;
}

}  // namespace soran
