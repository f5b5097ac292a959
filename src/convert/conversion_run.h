// The conversion run: the title entry after a source file has been chosen, and the run that
// turns the source into a book in `book_dir`, records it in the history with last page 1 and
// hands it to the reader. Everything is shown in the right-hand panel of the main screen.
#pragma once

#include "program/program.h"

namespace soran {

constexpr size_t TITLE_INPUT_BYTES = 24;

// Asks for the title of the new book into `book_title`. True when one was typed; RETURN on an
// empty field is how the user cancels.
bool enter_title(Program& program);

// Converts the file of `source_path` into the book `book_dir` + base name + ".SRN" with the
// settings' conversion options, replacing a book of that name. Returns what the reader returns
// once the book is made and opened, 0 when the run stopped on an error (its message shown and a
// key waited for). A book that could not be written whole is removed and not recorded.
int convert_book(Program& program);

// What taking the source file of `source_path` leads to, from the file chooser or from the
// command line: the title entry and, when a title was typed, the conversion. Gives what
// convert_book gives, 0 when the title entry was cancelled.
int take_source_file(Program& program);

}  // namespace soran
