// A new book and its annotation file NAME.RBY put in place together: the annotation file is
// written whole under a scratch name of its own, both scratch files are put on the disk, an old
// NAME.RBY goes, then the book takes its name and its annotation file right after (see
// machine/paired_rename.h). Whatever moment the program is killed, a new book never stands
// beside the old book's NAME.RBY.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "machine/dos_services.h"

namespace soran {

// Writes the annotation file of `records` (made by append_annotation_record, line ends and
// all) whole into a new scratch file beside `annotation_path`, closed but not yet on the disk:
// its DOS path, or nothing (and no scratch file) when it could not be written whole.
std::optional<std::string> write_annotation_scratch(DosServices& dos, std::string_view annotation_path,
                                                    std::string_view records);

enum class NewBookPlaced {
  Whole,                // the book with its annotation file, or with none when it has none
  AnnotationsNotWritten,  // the book without an annotation file: the new one could not be made
  NotPlaced,            // nothing renamed: the old book stands, at worst without its NAME.RBY
};

// Puts the book written whole (and closed) at the DOS path `scratch` in place under `target`,
// with the annotations of `records` beside it; with no records, an old NAME.RBY of the target
// goes. A scratch file that does not take its name is removed.
NewBookPlaced place_new_book(DosServices& dos, std::string_view scratch, std::string_view target,
                             std::string_view records);

}  // namespace soran
