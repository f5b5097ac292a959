// The program's own files written where the person must hear of a failure: the settings file and
// the history record of the book of the current action. A write that fails (a full disk, a folder
// that cannot be written) leaves the old file whole, as every rewrite does; here it also says so
// on row 25 and waits for a key, so that no change is lost without a word.
#pragma once

#include "program/program.h"

namespace soran {

// save_settings with the program's settings; false after the message was shown.
bool save_settings_with_message(Program& program);

// record_reading of the program state's book at `last_page`; false after the message was shown.
bool record_reading_with_message(Program& program, int last_page);

}  // namespace soran
