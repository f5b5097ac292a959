// A file named on the command line, opened before the main menu: a book (.SRN, any case) in the
// reader at the page where reading of it last stopped, any other file through the conversion
// (and, for a new book, the title entry), exactly as when it is chosen in the file chooser. The program then goes on
// to the main menu as after any activity. The file is reached through the machine's drives and
// 8.3 names like every other file of the program.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "machine/dos_services.h"
#include "program/program.h"

namespace soran {

// Checks the file `host_file` named on the command line and gives its full DOS path on the
// drives of `dos`. Nothing, with a one-line reason in `error`, when it does not exist, is a
// folder or not a plain file, cannot be read (no read permission, or no read bit at all, which
// holds for the administrator too), lies on no drive, or is a book whose path is longer than
// the reading history can keep. Nothing is created or changed.
std::optional<std::string> start_file_dos_path(const DosServices& dos, const std::filesystem::path& host_file,
                                               std::string& error);

// True when `dos_path` names a book: its extension is .SRN in any case.
bool names_book(std::string_view dos_path);

// Opens the file of `dos_path` as the program's first activity, over the opening screen with
// the panel of the main menu's lists. A book without a record in the history starts at page 1
// and gets a record titled with the text of its first column when the reader is left.
void open_start_file(Program& program, std::string_view dos_path);

}  // namespace soran
