// Rewriting one of the program's files whole (the history, the settings, a book's phrases):
// the new content goes into a scratch file of the rewrite's own, which is put on the disk and only
// then renamed over the file. A crash at any moment leaves either the old file or the new one,
// whole; a failure before the rename leaves the old file untouched. The file's folder is held
// against every other copy of the program from before the old file is read until after the
// rename, so that two copies working at once both get their changes in.
//
// The scratch file has a name nothing had before and is the only file a rewrite removes; a
// file that a person keeps as a link has its target rewritten, and the link stays (see
// machine/file_rewrite.h).
#pragma once

#include <functional>
#include <string_view>

#include "machine/dos_services.h"
#include "machine/text_file.h"

namespace soran {

// Writes `target` anew with `write`, which is called while the folder is held, so that it reads
// the old file itself (opening it there) and writes what replaces it into `out`; it returns false
// to give up (for example when what it copies could not be read whole). A target marked
// read-only is left alone, as a DOS delete of it would fail. Returns true when the target holds
// the new content.
bool rewrite_through_scratch(DosServices& dos, std::string_view target,
                             const std::function<bool(TextFile& out)>& write);

}  // namespace soran
