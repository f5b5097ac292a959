// The conversion run: the title entry after a source file has been chosen, and the run that
// turns the source into a book in `book_dir`, records it in the history with last page 1 and
// hands it to the reader. Everything is shown in the right-hand panel of the main screen.
#pragma once

#include <string_view>

#include "program/program.h"

namespace soran {

constexpr size_t TITLE_INPUT_BYTES = 24;

// Asks for the title of the new book into `book_title`, starting with `suggested` in the field:
// RETURN takes it, typing replaces it. True when the field holds a title at RETURN; ESC, or
// RETURN on an empty field, is how the user cancels.
bool enter_title(Program& program, std::string_view suggested = {});

// Whether the conversion asks the title of a new book, or takes the one in `book_title`.
enum class TitleEntry { Ask, Given };

// Converts the file of `source_path` with the settings' conversion options into the scratch
// file of the book `book_dir` + base name + ".SRN". When that gives exactly the book already
// there, the book is this text's: it opens at the page of its record, nothing is asked and
// nothing written. Otherwise the title is asked (with `Ask`) and the new book takes the book's
// name, replacing a book there, unless that book has a record, phrases or clippings: then it
// takes the first free name NAME1.SRN, NAME2.SRN, ..., and row 25 says so. The new book is
// recorded with last page 1 and opened at page 1. Returns what the reader returns, 0 when the
// run stopped on an error (its message shown and a key waited for) or the title was cancelled.
// A book that could not be written whole is removed and not recorded.
int convert_book(Program& program, TitleEntry title_entry = TitleEntry::Given);

// What taking the source file of `source_path` leads to, from the file chooser or from the
// command line: the conversion with its title entry.
int take_source_file(Program& program);

}  // namespace soran
