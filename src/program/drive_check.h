// Whether a drive can be used, and the message shown when it cannot. Shared by the conversion
// run, the reader, the list of books already read and the file chooser's drive selection.
#pragma once

#include "program/panel.h"
#include "program/program.h"

namespace soran {

// Asks the drive (1 for A:) for its free space with the critical-error code cleared first, and
// keeps the code the request left in `critical_error_code`. False only when the drive reported
// that it is not ready; every other outcome counts as ready.
bool drive_is_ready(Program& program, int drive);

// "ドライブ  X が準備されて" / "いません！" in yellow in the cleared panel; waits for a key.
void show_drive_not_ready(Program& program, int drive);

}  // namespace soran
