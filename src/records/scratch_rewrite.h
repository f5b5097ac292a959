// Rewriting a file whole through a scratch file: the new content goes into the scratch file,
// which is flushed to the disk and only then renamed over the file. A crash at any moment
// leaves either the old file or the new one, whole; a failure before the rename leaves the old
// file untouched and removes the scratch file.
#pragma once

#include <functional>
#include <string_view>

#include "machine/dos_services.h"
#include "machine/text_file.h"

namespace soran {

// Writes `target` through `scratch` with `write`, which returns false to give up (for example
// when what it copies could not be read whole). A target marked read-only is left alone, as a
// DOS delete of it would fail. Returns true when the target holds the new content.
bool rewrite_through_scratch(DosServices& dos, std::string_view target, std::string_view scratch,
                             const std::function<bool(TextFile& out)>& write);

}  // namespace soran
