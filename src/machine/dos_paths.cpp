/*
 * Path text is read from its start, one Shift-JIS character at a time, because the last byte alone
 * cannot tell a backslash from the second half of a double-byte character. Splitting a path,
 * finding its last name and testing for a final backslash each make that scan afresh and keep no
 * state between calls. Joining a host path works on plain bytes instead.
 */
#include "machine/dos_paths.h"

#include "machine/dos_names.h"

namespace soran {

namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

bool is_drive_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

DosPath parse_dos_path(std::string_view path) {
  DosPath parsed;
  if (path.size() >= 2 && path[1] == ':' && is_drive_letter(path[0])) {
    char letter = path[0] >= 'a' ? static_cast<char>(path[0] - 'a' + 'A') : path[0];
    // Both "c:" and "C:" give 3, which leaves 0 free for a path without a drive.
    parsed.drive = letter - 'A' + 1;
    path.remove_prefix(2);
  }
  parsed.from_root = !path.empty() && is_separator(path[0]);
  std::string name;
  for (size_t i = 0; i < path.size();) {
    size_t len = sjis_char_length(path, i);
    if (len == 1 && is_separator(path[i])) {
      // Adjacent separators and a final one add no empty name.
      if (!name.empty()) parsed.names.push_back(std::move(name));
      name.clear();
    } else {
      name.append(path.substr(i, len));
    }
    i += len;
  }
  if (!name.empty()) parsed.names.push_back(std::move(name));
  return parsed;
}

size_t dos_last_name_start(std::string_view path) {
  // The drive prefix is never part of the name: C:A.TXT gives 2, C:\DIR\A.TXT gives 7.
  size_t start = path.size() >= 2 && path[1] == ':' && is_drive_letter(path[0]) ? 2 : 0;
  for (size_t i = start; i < path.size();) {
    size_t len = sjis_char_length(path, i);
    if (len == 1 && is_separator(path[i])) start = i + 1;
    i += len;
  }
  return start;
}

bool ends_with_backslash(std::string_view path) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < path.size(); i += sjis_char_length(path, i)) {
    if (path[i] == '\\' && sjis_char_length(path, i) == 1) last = i;
  }
  return last != std::string_view::npos && last + 1 == path.size();
}

std::string with_final_backslash(std::string_view path) {
  std::string out(path);
  if (!out.empty() && !ends_with_backslash(out)) out.push_back('\\');
  return out;
}

int drive_of_path(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && is_drive_letter(path[0]) ? parse_dos_path(path.substr(0, 2)).drive : 0;
}

std::string join_host_path(const std::string& folder, std::string_view name) {
  std::string path = folder;
  // The root folder "/" already ends in the separator and must not get a second one.
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

}  // namespace soran
