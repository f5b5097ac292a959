// The history file SORAN.DAT in the start-up folder: for every converted book the page at which
// reading last stopped, its number of pages, the path of the book file and its title. Every
// change rewrites the whole file through a scratch file.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "machine/dos_services.h"
#include "records/book_identity.h"

namespace soran {

constexpr std::string_view HISTORY_FILE_NAME = "SORAN.DAT";
constexpr int HISTORY_CAPACITY = 100;  // records loaded at most; the rest stay in the file
constexpr int HISTORY_HEADER_LINES = 4;
// Bytes of a line looked at when it is read; a longer line is still one line, its rest copied
// through a rewrite as it stands.
constexpr size_t HISTORY_LINE_START_BYTES = 1024;
constexpr size_t HISTORY_PATH_WIDTH = 80;   // bytes of a loaded book path
constexpr size_t HISTORY_TITLE_WIDTH = 26;  // bytes of a loaded title

struct HistoryEntry {
  int last_page = 0;  // page numbers are 32-bit: a book may have more than 32,767 pages
  int total_pages = 0;
  std::string book_path;
  std::string title;
  friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

// The loaded history: slot 0 is always blank and never shown; slots 1 to `count` hold the first
// `count` records of the file in file order. Slot n is record n and line n + 3 of the file.
struct HistoryList {
  std::array<HistoryEntry, HISTORY_CAPACITY + 1> slots{};
  int count = 0;
};

// One record line as loaded: "last page,total pages,path,title", the first three fields found
// as a token scan finds them (a run of commas is one separator), the title everything after the
// comma that ends the path (commas included). Missing fields are 0 or empty; the path and the
// title are cut to their widths.
HistoryEntry parse_history_record(std::string_view line);

// Whether two book paths are the same path, as DOS compares names: ASCII letters without
// regard to case.
bool same_book_path(std::string_view a, std::string_view b);

// A record line as written: "%3d,%3d,%s,%s\n".
std::string format_history_record(int last_page, int total_pages, std::string_view book_path,
                                  std::string_view title);

// Writes a SORAN.DAT that holds only the four header lines, replacing any file of that name.
bool create_history_file(DosServices& dos);

// Loads the records into slots 1.. of `list` (at most HISTORY_CAPACITY); creates the file first
// when it cannot be opened. Returns the number loaded.
int load_history(DosServices& dos, HistoryList& list);

// Puts `last_page` with `book` (book_path, total_pages, book_title) in place of every record
// whose book path is that path (the letters of single-byte characters compared without regard
// to case), or appends the record when none is.
bool record_reading(DosServices& dos, const BookIdentity& book, int last_page);

// Writes slot `n` (1 to list.count) of `list` in place of record n.
bool rewrite_history_entry(DosServices& dos, const HistoryList& list, int n);

// Removes record `n` (from 1). Does nothing when SORAN.DAT is missing.
bool delete_history_entry(DosServices& dos, int n);

}  // namespace soran
