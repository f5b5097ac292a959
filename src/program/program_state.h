// The identity of the book of the current action and the flags set at start-up, shared by the
// screens of the program. One instance lives in the Program object for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "book/book_path.h"  // PATH_WIDTH
#include "records/book_identity.h"

namespace soran {

constexpr size_t TITLE_WIDTH = 33;        // bytes of book_title (a 34-byte field)
constexpr size_t TITLE_TYPED_MAX = 24;    // bytes a person can type for a title

// The book of the current action (its path, title and pages) comes first.
struct ProgramState : BookIdentity {
  std::string source_path;     // full DOS path of the source chosen in the file chooser
  std::string chooser_start;   // DOS folder the file chooser starts in; empty: the current one
  uint32_t progress_count = 0; // source characters taken by the composer in the current run
  int mouse_present = 0;       // non-zero when a mouse driver answered at start-up
  int selected_button = 3;     // the reader button highlighted; kept from one book to the next
  int critical_error_code = 0; // the last code the drive check's error handler recorded
};

}  // namespace soran
