#include "records/scratch_rewrite.h"

#include <string>

namespace soran {

namespace {

bool is_read_only(DosServices& dos, std::string_view name) {
  DosFind find = dos.find_first(name, DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
  DosDirEntry entry;
  return find.next(entry) && (entry.attributes & DOS_ATTR_READ_ONLY) != 0;
}

// Whether the regular file at `scratch` is one the program left there.
bool is_stale_scratch(DosServices& dos, std::string_view scratch, const ScratchCheck& own) {
  auto file = dos.open_text(scratch, TextFile::Mode::Read);
  if (!file) return false;
  std::string line;
  if (!file->gets(line, SCRATCH_LINE_BYTES)) return !file->error();
  return own(line);
}

}  // namespace

std::unique_ptr<TextFile> create_scratch(DosServices& dos, std::string_view scratch,
                                         const ScratchCheck& own) {
  switch (dos.entry_kind(scratch)) {
    case DosServices::EntryKind::Missing:
      break;
    case DosServices::EntryKind::Link:
      if (!dos.remove_file(scratch)) return nullptr;
      break;
    case DosServices::EntryKind::File:
      if (!is_stale_scratch(dos, scratch, own) || !dos.remove_file(scratch)) return nullptr;
      break;
    case DosServices::EntryKind::Other:
      return nullptr;
  }
  return dos.open_text(scratch, TextFile::Mode::Create);
}

bool rewrite_through_scratch(DosServices& dos, std::string_view target, std::string_view scratch,
                             const ScratchCheck& own,
                             const std::function<bool(TextFile& out)>& write) {
  if (is_read_only(dos, target)) return false;
  auto out = create_scratch(dos, scratch, own);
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
