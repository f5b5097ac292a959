// What the person is told when one of the program's own files could not be written: the settings
// file, or the history record of the book of the current action. A rewrite that fails (a full
// disk, a file or folder that cannot be written) leaves the old file whole; these say so on
// row 25 and wait for a key, so that no change is lost without a word.
#pragma once

#include "console/console.h"

namespace soran {

void report_settings_not_written(Console& console);
void report_history_not_written(Console& console);
// The reader's choice of the page's look (SORAN.VEW).
void report_page_look_not_written(Console& console);
// The annotation file of a book just converted (its readings and marks): the book reads without.
void report_annotations_not_written(Console& console);

}  // namespace soran
