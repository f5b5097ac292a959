// The settings file SORAN.DEF in the start-up folder: one line per setting, a fixed label, an
// equals sign and the value, in a form that a person can also edit. The main menu loads it
// every time it is drawn, so the file is the master copy of the settings.
#pragma once

#include <cstddef>
#include <string_view>

#include "machine/dos_services.h"
#include "records/settings.h"

namespace soran {

constexpr std::string_view SETTINGS_FILE_NAME = "SORAN.DEF";
constexpr size_t SETTINGS_PIECE_BYTES = 79;  // lines are read in pieces of at most this many bytes

// Writes the sixteen lines of SORAN.DEF from `settings`. The file is replaced only once the new
// one is on the disk whole, so a full disk leaves the old one as it was. False when it could
// not be written.
bool save_settings(DosServices& dos, const Settings& settings);

// Reads SORAN.DEF into `settings`. Every label is looked for anywhere in every line, and the
// last line that holds it wins; a setting whose label is on no line keeps its value. When the
// file cannot be opened it is written first, with an empty `book_dir` and `source_ext` "*".
void load_settings(DosServices& dos, Settings& settings);

}  // namespace soran
