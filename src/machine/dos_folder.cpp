#include "machine/dos_folder.h"

#include <dirent.h>
#include <algorithm>
#include <cstdint>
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
  // Eight bytes at a time: the names of a folder are looked at for every lookup in it.
  size_t i = 0;
  uint64_t high = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    high |= word;
  }
  for (; i < s.size(); ++i) high |= static_cast<uint8_t>(s[i]);
  return (high & 0x8080808080808080ull) == 0;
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
  // A Shift-JIS form is never longer than the UTF-8 (or raw) bytes it comes from, and a name in
  // ASCII is its own Shift-JIS form.
  if (host_name.size() < target.size()) return false;
  if (is_ascii(host_name)) return equal_ignoring_ascii_case(host_name, target) && is_ascii(target);
  return own_dos_name(host_name, scratch) && scratch == target;
}

// One 8.3 name looked for in a pass over a folder: the first name in byte order that asks for
// it as its own (that entry holds it), and the few entries that may hold it as an alias.
struct TargetScan {
  static constexpr size_t MAX_CANDIDATES = 8;
  std::string target;
  std::optional<std::string> holder;
  std::vector<std::string> alias_candidates;
  bool too_many_candidates = false;

  void see(std::string_view host_name, std::string& scratch) {
    if (asks_for(host_name, target, scratch)) {
      if (!holder || host_name < *holder) holder = std::string(host_name);
    } else if (!too_many_candidates && may_be_alias_of(host_name, target)) {
      if (alias_candidates.size() == MAX_CANDIDATES) {
        too_many_candidates = true;
      } else {
        alias_candidates.emplace_back(host_name);
      }
    }
  }
};

// Who holds a target that no entry asks for as its own, as an alias: settled, with the holder or
// none, or not settled without the whole listing.
struct AliasHolder {
  bool settled = false;
  std::optional<std::string> holder;
};

// Aliases are given in byte order, each entry its first alias unless that is taken, and a first
// alias holds no '~' (a counter's place). So a target without '~' that nobody asks for is held
// by the first candidate whose first alias it is, provided every candidate is among the aliases
// for certain: one that asks for a name of its own may be, or may not.
AliasHolder alias_holder(const TargetScan& scan) {
  if (scan.alias_candidates.empty() && !scan.too_many_candidates) return {true, std::nullopt};
  if (scan.too_many_candidates || scan.target.find('~') != std::string::npos) return {};
  AliasHolder found{true, std::nullopt};
  std::string own;
  for (const std::string& candidate : scan.alias_candidates) {
    if (own_dos_name(candidate, own)) return {};
    if (dos_alias(candidate, 1) == scan.target && (!found.holder || candidate < *found.holder)) {
      found.holder = candidate;
    }
  }
  return found;
}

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
  TargetScan as_given{upper, std::nullopt, {}, false};
  TargetScan as_cut{cut.value_or(std::string()), std::nullopt, {}, false};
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
  AliasHolder alias = alias_holder(as_given);
  if (!alias.settled) return look_up_in_listing(host_folder, name, exact);
  if (alias.holder) return {true, FolderEntry{*alias.holder, upper}};
  if (host_name_matches) return look_up_in_listing(host_folder, name, exact);
  if (!cut) return {true, std::nullopt};
  if (as_cut.holder) return {true, FolderEntry{*as_cut.holder, *cut}};
  AliasHolder cut_alias = alias_holder(as_cut);
  if (!cut_alias.settled) return look_up_in_listing(host_folder, name, exact);
  if (cut_alias.holder) return {true, FolderEntry{*cut_alias.holder, *cut}};
  return {true, std::nullopt};
}

std::optional<std::string> dos_name_in_host_folder(const std::string& host_folder,
                                                   const std::string& host_name) {
  // An entry holds the name it asks for as its own unless a name before it in byte order asks
  // for it too; an entry without one holds its first alias unless an entry asks for that name or
  // may have taken it as an alias before it. One pass tells whether anything stands in the way.
  std::string scratch;
  std::string own;
  const bool has_own = own_dos_name(host_name, own);
  const std::string name = has_own ? own : dos_alias(host_name, 1);
  auto stands_in_the_way = [&](std::string_view other) {
    if (has_own) return other < host_name && asks_for(other, name, scratch);
    return asks_for(other, name, scratch) || (other < host_name && may_be_alias_of(other, name));
  };
  bool present = false;
  bool in_the_way = false;
  bool read = for_each_host_name(host_folder, [&](std::string_view other) {
    if (other == host_name) {
      present = true;
    } else if (!in_the_way) {
      in_the_way = stands_in_the_way(other);
    }
  });
  if (!read || !present) return std::nullopt;
  if (!in_the_way) return name;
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
