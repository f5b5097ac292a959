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

}  // namespace

std::optional<std::vector<FolderEntry>> list_host_folder(const std::string& host_folder) {
  DIR* dir = opendir(host_folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    names.emplace_back(d->d_name);
  }
  closedir(dir);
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
