#include "records/scratch_rewrite.h"

namespace soran {

namespace {

bool is_read_only(DosServices& dos, std::string_view name) {
  DosFind find = dos.find_first(name, DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
  DosDirEntry entry;
  return find.next(entry) && (entry.attributes & DOS_ATTR_READ_ONLY) != 0;
}

}  // namespace

bool rewrite_through_scratch(DosServices& dos, std::string_view target, std::string_view scratch,
                             const std::function<bool(TextFile& out)>& write) {
  if (is_read_only(dos, target)) return false;
  auto out = dos.open_text(scratch, TextFile::Mode::Write);
  if (!out) return false;
  bool written = write(*out) && out->flush(true);
  written = out->close() && written;
  out.reset();
  if (!written || !dos.replace_file(scratch, target)) {
    dos.remove_file(scratch);
    return false;
  }
  return true;
}

}  // namespace soran
