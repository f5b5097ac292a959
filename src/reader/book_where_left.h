// Opening a book that is already there, at the page where reading of it stopped: the page and the
// title of its history record. A book that the history does not hold yet starts at page 1 and is
// recorded, when the reader is left, under the title that its first column holds.
#pragma once

#include <string>
#include <string_view>

#include "machine/dos_services.h"
#include "program/program.h"
#include "reader/reader_loop.h"

namespace soran {

// The text of the first column of page 1 of the book at `book_path` that holds any, read top
// to bottom with its marks in their horizontal forms, without the spaces around it, cut to
// `width` bytes without splitting a character. Empty when the book cannot be read or its first
// page is blank.
std::string first_column_title(DosServices& dos, std::string_view book_path, size_t width);

// Runs the reader on the book at `book_path` from the page of its record, or from page 1 with
// the title of its first column (its base name when that column is blank) when it has none.
ReaderResult read_book_where_left(Program& program, std::string_view book_path);

}  // namespace soran
