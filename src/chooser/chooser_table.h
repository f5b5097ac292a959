// Reading one folder into the chooser's table through the directory search.
#pragma once

#include <string_view>

#include "chooser/chooser_entry.h"
#include "machine/dos_services.h"

namespace soran {

// The table of the folder `chooser_path` (ending in a backslash): first every entry of
// "*.*" whose attribute byte is exactly a plain directory (so hidden, system, read-only and
// archive directories stay out), then every file of "*." + `source_ext` that a plain search
// returns (never hidden or system files), however many there are. An empty `source_ext` counts
// as "*".
ChooserList read_chooser_entries(DosServices& dos, std::string_view chooser_path,
                                 std::string_view source_ext);

}  // namespace soran
