// The file chooser: a browser over the drives and folders of the machine in the right-hand
// panel of the main screen. It lists the subdirectories and the source files of one folder, lets
// the user walk folders, change drive and look into a file, and hands the chosen file to the
// title entry and the conversion run.
//
// The chooser keeps a path of its own (chooser_path.h) and never changes the current drive or
// directory of the process, so the history and settings files stay where they are.
#pragma once

#include <string>

#include "chooser/chooser_entry.h"
#include "program/program.h"

namespace soran {

// Runs the chooser from the folder of `chooser_start` (program state) when it is set and still
// there, otherwise from the current directory of the process. Returns when the user leaves it
// with ESC, or once a chosen file has gone on to the title entry (and, when a title was typed,
// to the conversion and the reader).
void choose_source_file(Program& program);

// What the chooser does after a selection in a listed folder.
enum class ChooserNext {
  Leave,      // a file was taken, or ESC: leave the chooser
  ListAgain,  // another folder or drive was chosen: list the folder of the (new) path
};

// Lists the folder of `chooser_path` (adding its final backslash) and lets the user select in it.
ChooserNext list_directory(Program& program, std::string& chooser_path);

// The selection in a listed folder, starting on slot `selected` (slot 1 when out of range) on
// row 4.
ChooserNext select_chooser_entry(Program& program, std::string& chooser_path, ChooserList& list, int selected);

// The drive window: the user picks one of the machine's drives (at most 15); a ready drive
// makes the chooser path its root, a drive that is not ready is reported and the path stays.
void choose_drive(Program& program, std::string& chooser_path);

}  // namespace soran
