// Rewriting a file whole through a scratch file: the new content goes into the scratch file,
// which is flushed to the disk and only then renamed over the file. A crash at any moment
// leaves either the old file or the new one, whole; a failure before the rename leaves the old
// file untouched and removes the scratch file.
//
// A scratch file is always made new: what lies at its name is removed first only when it is a
// symbolic link (the link goes, what it points to stays) or a scratch file that a run killed
// part-way left behind. Any other file there is a user's, and the rewrite does not happen.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "machine/dos_services.h"
#include "machine/text_file.h"

namespace soran {

// Whether a regular file found at a scratch name, whose first line (its line end included, at
// most SCRATCH_LINE_BYTES bytes) is given, is a scratch file of the program's own. An empty
// file always is.
using ScratchCheck = std::function<bool(std::string_view first_line)>;
constexpr size_t SCRATCH_LINE_BYTES = 80;

// A new, empty scratch file at `scratch`, after a link or a stale scratch file there (as `own`
// tells) has been removed; null when something else is in the way or it cannot be created.
std::unique_ptr<TextFile> create_scratch(DosServices& dos, std::string_view scratch,
                                         const ScratchCheck& own);

// Writes `target` through `scratch` with `write`, which returns false to give up (for example
// when what it copies could not be read whole). A target marked read-only is left alone, as a
// DOS delete of it would fail. Returns true when the target holds the new content.
bool rewrite_through_scratch(DosServices& dos, std::string_view target, std::string_view scratch,
                             const ScratchCheck& own,
                             const std::function<bool(TextFile& out)>& write);

}  // namespace soran
