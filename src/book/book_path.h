// DOS paths of books: the parts of a path, and where the book of a source goes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace soran {

constexpr size_t PATH_WIDTH = 81;  // bytes of a program path (source_path, book_path: 82-byte fields)
constexpr size_t SPLIT_PATH_SCAN_BYTES = 80;  // bytes of a path that split_path looks at
constexpr size_t PATH_DRIVE_BYTES = 2;
constexpr size_t PATH_DIR_BYTES = 65;
constexpr size_t PATH_BASE_BYTES = 8;
constexpr size_t PATH_EXT_BYTES = 4;  // with its dot

struct PathParts {
  std::string drive;  // "C:" or empty
  std::string dir;    // "\TEXT\" (with its last backslash) or empty
  std::string base;   // file name without extension
  std::string ext;    // ".TXT" or empty
};

// Splits a DOS path the MS-DOS way: leading spaces are skipped and at most 80 bytes are looked
// at; the drive is a letter and a colon at the start; the base name begins after the last
// backslash (one that is not the trail byte of a double-byte character) or after the drive's
// colon; the extension begins at the last dot of the last component, except that "." and ".."
// are directory names. Each part is cut to its width without splitting a double-byte character.
PathParts split_path(std::string_view path);

// The path of the book for `source_path`: `book_dir` with its letters a to z in capitals, the
// base name of the source and ".SRN". An empty `book_dir` gives a bare name in the current
// directory. None when the path would not fit the 81 bytes of a program path.
std::optional<std::string> book_file_path(std::string_view book_dir, std::string_view source_path);

// The book path `book_path` with the number `n` (from 1) after its base name: NOVEL.SRN gives
// NOVEL1.SRN, NOVEL2.SRN, ... A base that the digits would take past the 8 bytes of an 8.3 name
// is shortened to make room (LONGNAME.SRN gives LONGNAM1.SRN, LONGNA10.SRN), never inside a
// double-byte character. None for a number of 8 digits or more, which leaves no base.
std::optional<std::string> numbered_book_path(std::string_view book_path, int n);

}  // namespace soran
