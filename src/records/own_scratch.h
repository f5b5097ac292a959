// How the program knows its own scratch files when a run that was killed part-way left one
// behind: by what such a file begins with. SORAN.$$$ (shared by the history and the settings)
// begins with a header line of either file; a book's scratch .$$$ (shared by the book being
// written and its reference phrases) begins with a row of a page or a phrase line. Anything
// else found at those names is a user's file, and stays.
#pragma once

#include <functional>
#include <string_view>

#include "machine/dos_services.h"
#include "records/scratch_rewrite.h"

namespace soran {

// The check for SORAN.$$$ in the start-up folder.
ScratchCheck startup_scratch_check(DosServices& dos);

// Rewrites `target` (SORAN.DAT or SORAN.DEF) through SORAN.$$$, as rewrite_through_scratch does.
bool rewrite_startup_file(DosServices& dos, std::string_view target,
                          const std::function<bool(TextFile& out)>& write);

// The check for the scratch file of the book at `book_path`.
ScratchCheck book_scratch_check(DosServices& dos, std::string_view book_path);

}  // namespace soran
