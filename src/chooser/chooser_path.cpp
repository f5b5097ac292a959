/*
 * Cuts a path to its parent and shortens one for display, stepping by whole Shift-JIS characters
 * because a double-byte character's second byte can equal a backslash.
 */
#include "chooser/chooser_path.h"

#include <vector>

#include "machine/dos_names.h"
#include "machine/dos_paths.h"

namespace soran {

namespace {

constexpr std::string_view ELLIPSIS = "...";

// Index of the last backslash that is a character of its own, or npos.
size_t last_backslash(std::string_view path) {
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < path.size(); i += sjis_char_length(path, i)) {
    if (path[i] == '\\' && sjis_char_length(path, i) == 1) found = i;
  }
  return found;
}

size_t drive_prefix_length(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

}  // namespace

std::string parent_chooser_path(std::string_view path) {
  // Dropped first, or the cut would remove only this backslash: "C:\A\B\" gives "C:\A", and "C:\A"
  // gives "C:".
  if (ends_with_backslash(path)) path.remove_suffix(1);
  size_t last = last_backslash(path);
  if (last != std::string_view::npos) path = path.substr(0, last);
  return std::string(path);
}

std::string fit_path_to_width(std::string_view path, size_t width) {
  if (path.size() <= width) return std::string(path);
  std::string_view head = path.substr(0, drive_prefix_length(path));
  if (head.size() + ELLIPSIS.size() >= width) return std::string(sjis_prefix(path, width));
  size_t room = width - head.size() - ELLIPSIS.size();

  // The earliest character start from which the rest fits, preferring a backslash.
  size_t from_char = std::string_view::npos;
  size_t from_backslash = std::string_view::npos;
  for (size_t i = head.size(); i < path.size(); i += sjis_char_length(path, i)) {
    // For "C:\BOOKS\NOVELS\A.TXT" in 16 bytes, room is 11: the rest first fits at index 10, inside
    // NOVELS, but the backslash at 15 wins, giving "C:...\A.TXT".
    if (path.size() - i > room) continue;
    if (from_char == std::string_view::npos) from_char = i;
    if (path[i] == '\\' && sjis_char_length(path, i) == 1) {
      from_backslash = i;
      break;
    }
  }
  size_t from = from_backslash != std::string_view::npos ? from_backslash : from_char;
  std::string out(head);
  out += ELLIPSIS;
  // No start is found when one byte of room meets a final double-byte character; the ellipsis then
  // ends the result.
  if (from != std::string_view::npos) out += path.substr(from);
  return out;
}

}  // namespace soran
