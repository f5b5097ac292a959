/*
 * Replaces a file's content through a caller's function, committing only when that function
 * succeeds.
 */
#include "records/scratch_rewrite.h"

#include "machine/file_rewrite.h"

namespace soran {

namespace {

bool is_read_only(DosServices& dos, std::string_view name) {
  // Without these bits the search would pass over a hidden or system file, and its read-only mark
  // would go unseen.
  DosFind find = dos.find_first(name, DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
  DosDirEntry entry;
  return find.next(entry) && (entry.attributes & DOS_ATTR_READ_ONLY) != 0;
}

}  // namespace

bool rewrite_through_scratch(DosServices& dos, std::string_view target,
                             const std::function<bool(TextFile& out)>& write) {
  if (is_read_only(dos, target)) return false;
  std::unique_ptr<FileRewrite> rewrite = FileRewrite::begin(dos, target);
  return rewrite && write(rewrite->out()) && rewrite->commit();
}

}  // namespace soran
