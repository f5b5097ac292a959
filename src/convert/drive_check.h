// Whether a drive can be used, and the message shown when it cannot. Shared by the conversion
// run, the reader, the list of books already read and the file chooser's drive selection.
#pragma once

#include "app/program.h"

namespace soran {

// The right-hand panel of the main screen, where conversion and its messages are shown.
constexpr int PANEL_LEFT = 46;
constexpr int PANEL_TOP = 4;
constexpr int PANEL_RIGHT = 73;
constexpr int PANEL_BOTTOM = 22;
constexpr int PANEL_TEXT_COLUMN = 47;

// Asks the drive (1 for A:) for its free space with the critical-error code cleared first, and
// keeps the code the request left in `critical_error_code`. False only when the drive reported
// that it is not ready; every other outcome counts as ready.
bool drive_is_ready(Program& program, int drive);

// "ドライブ  X が準備されて" / "いません！" in yellow in the cleared panel; waits for a key.
void show_drive_not_ready(Program& program, int drive);

}  // namespace soran
