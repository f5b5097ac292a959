// The list of books already read: the titles of the reading history, one per row, in the
// right-hand panel of the main screen. From it the user opens a book in the reader at the page
// where reading last stopped, changes a title, or deletes a book with its files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program/program.h"
#include "records/history_file.h"

namespace soran {

// The list area on the screen: one title per row, the highlight over its whole width.
constexpr int LIST_LEFT = 46;
constexpr int LIST_RIGHT = 72;
constexpr int LIST_TOP = 4;
constexpr int LIST_BOTTOM = 22;
constexpr int LIST_ROWS = LIST_BOTTOM - LIST_TOP + 1;
constexpr ColorValue LIST_HIGHLIGHT = 0x26;  // reverse yellow

// What show_read_list asks of the main menu.
enum ReadListResult : int {
  LIST_LEFT_ALONE = 0,  // back to the main menu
  LIST_RELOAD = 1,      // reload the history and show the list again
};

// Shows `list` (loaded by the caller) until the user leaves it with ESC, deletes a book or has
// read one. Gives LIST_LEFT_ALONE or LIST_RELOAD; either way the entries are given up, so the
// list must be loaded again before it is shown again.
ReadListResult show_read_list(Program& program, HistoryList& list);

// Asks whether the book of `slot` is to be deleted; on "は  い" removes its files and its record
// from the history, then says what went: "削除しました" only when the book file itself went,
// else that only the record (or the record and the notes of a book that is gone) went. Gives 1
// when the record was deleted, 0 when the user said no or its drive is not ready.
int confirm_and_delete_book(Program& program, HistoryList& list, int slot);

// The files that deleting the book recorded under `book_path` removes, and nothing else: when
// the last name of the path is an 8.3 name whose extension is exactly SRN, the book itself and,
// beside it, its clippings, reference phrases and annotations, named after the path cut before
// the dot of its last name with ".CUT", ".WRD" and ".RBY". A path that names no book file names
// nothing to delete: a hand-edited record never takes a source text, a hidden file or another
// program's file. Deleting removes the companions only with the book, or when nothing at all is
// left at its name; a folder or anything else that is not a regular file at the book's name
// keeps them.
std::vector<std::string> files_of_book(std::string_view book_path);

}  // namespace soran
