// What the program keeps of a book beside the book itself: its record in the history, its
// phrases and its clippings. A book that has any of them is the person's, and a new book never
// takes its name; the new one goes under a name of its own instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "machine/dos_services.h"
#include "records/history_file.h"

namespace soran {

// The history record of the book at `book_path`: the record whose book path is that path, or
// leads to the same file whatever form it was recorded in (a bare name in the start-up folder,
// a full path, an alias), whether or not the file is there. Nothing when the history holds none, or when there is no history file
// (none is made).
std::optional<HistoryEntry> find_book_record(DosServices& dos, std::string_view book_path);

// Whether anything of the person's goes with the name `book_path`: a history record, phrases
// (a .WRD that is not empty) or clippings (a .CUT that is not empty), whether or not the book
// itself is there.
bool book_has_record_or_notes(DosServices& dos, std::string_view book_path);

// The first of NAME1.SRN, NAME2.SRN, ... beside `book_path` (8.3 names: the base is shortened
// to make room for the digits) that no file of a book (.SRN, .WRD, .CUT, the scratch .$$$) and
// no history record uses. Nothing when every number is taken.
std::optional<std::string> free_book_path(DosServices& dos, std::string_view book_path);

}  // namespace soran
