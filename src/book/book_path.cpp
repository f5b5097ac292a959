/*
 * Takes DOS paths apart and builds the path of a book from that of its source. Both directions
 * work on Shift-JIS bytes, where the second byte of a character can equal a backslash or a small
 * letter, so the loops step over double-byte characters whole. Building a book path takes only the
 * base name from the split; the numbered form cuts its own base from a finished book path.
 */
#include "book/book_path.h"

#include "book/book_file.h"
#include "machine/dos_paths.h"
#include "text/sjis.h"

namespace soran {

namespace {

bool is_drive_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

PathParts split_path(std::string_view path) {
  size_t start = path.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  path = path.substr(start, SPLIT_PATH_SCAN_BYTES);

  PathParts parts;
  size_t name_start = 0;
  if (path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':') {
    parts.drive = std::string(path.substr(0, 2));
    name_start = 2;
  }
  // Walk the characters so that a trail byte is never taken for a backslash or a dot.
  size_t dot = std::string_view::npos;
  for (size_t i = name_start; i < path.size();) {
    uint8_t b = static_cast<uint8_t>(path[i]);
    // A lead byte that the 80-byte cut left without its second byte fails this test and is passed
    // as a single byte.
    if (is_sjis_lead(b) && i + 1 < path.size()) {
      i += 2;
      continue;
    }
    if (b == '\\') {
      name_start = i + 1;
      // A dot before a backslash belongs to a directory: \A.B\C has no extension.
      dot = std::string_view::npos;
    } else if (b == '.') {
      dot = i;
    }
    ++i;
  }
  std::string_view last = path.substr(name_start);
  if (last == "." || last == "..") {
    // The whole rest goes to the directory: C:\TEXT\.. gives \TEXT\.. and an empty base.
    name_start = path.size();  // a directory name, not a file with an extension
    dot = std::string_view::npos;
  }
  size_t dir_start = parts.drive.size();
  parts.dir = cut_to_width(path.substr(dir_start, name_start - dir_start), PATH_DIR_BYTES);
  if (dot == std::string_view::npos) {
    parts.base = cut_to_width(path.substr(name_start), PATH_BASE_BYTES);
  } else {
    parts.base = cut_to_width(path.substr(name_start, dot - name_start), PATH_BASE_BYTES);
    parts.ext = cut_to_width(path.substr(dot), PATH_EXT_BYTES);
  }
  return parts;
}

std::optional<std::string> book_file_path(std::string_view book_dir, std::string_view source_path) {
  std::string path;
  for (size_t i = 0; i < book_dir.size(); ++i) {
    char c = book_dir[i];
    if (is_sjis_lead(static_cast<uint8_t>(c)) && i + 1 < book_dir.size()) {
      path += c;
      path += book_dir[++i];  // both bytes of a double-byte character stay as they are
    } else {
      path += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  // No backslash is put between the two, so a directory must bring its own last one.
  path += split_path(source_path).base;
  path += BOOK_EXTENSION;
  if (path.size() > PATH_WIDTH) return std::nullopt;
  return path;
}

std::optional<std::string> numbered_book_path(std::string_view book_path, int n) {
  std::string digits = std::to_string(n);
  if (n < 1 || digits.size() >= PATH_BASE_BYTES) return std::nullopt;
  size_t name_start = dos_last_name_start(book_path);
  std::string_view name = book_path.substr(name_start);
  // The base ends at the first dot, unlike in split_path; without a dot it is the whole name.
  std::string_view base = name.substr(0, name.find('.'));
  return std::string(book_path.substr(0, name_start)) + cut_to_width(base, PATH_BASE_BYTES - digits.size()) +
         digits + BOOK_EXTENSION;
}

}  // namespace soran
