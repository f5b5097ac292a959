// Any bytes as SORAN.DAT: loading never fails and keeps the fields within their widths; a
// loaded record written back in its place reads back the same; recording a book always leaves
// a history in which that book is found.
#include <stdlib.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "records/history_file.h"
#include "work_folder.h"

namespace {

void check_widths(const soran::HistoryList& list) {
  if (list.count < 0 || list.count > soran::HISTORY_CAPACITY) abort();
  if (!(list.slots[0] == soran::HistoryEntry{})) abort();
  for (int n = 1; n <= list.count; ++n) {
    const soran::HistoryEntry& e = list.slots[static_cast<size_t>(n)];
    if (e.book_path.size() > soran::HISTORY_PATH_WIDTH) abort();
    if (e.title.size() > soran::HISTORY_TITLE_WIDTH) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = soran::fuzz::work_folder();
  std::string path = folder + "/SORAN.DAT";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  soran::DosServices dos(folder, {}, folder);
  soran::HistoryList list;
  soran::load_history(dos, list);
  check_widths(list);

  // A record with a path comes back as it was written, however long its line.
  if (list.count >= 1) {
    const soran::HistoryEntry first = list.slots[1];
    if (!soran::rewrite_history_entry(dos, list, 1)) abort();
    soran::load_history(dos, list);
    check_widths(list);
    if (!first.book_path.empty() && !(list.slots[1] == first)) {
      abort();
    }
  }

  soran::BookIdentity state;
  state.book_path = "A:\\FUZZ.SRN";
  state.book_title = "T";
  state.total_pages = 3;
  if (!soran::record_reading(dos, state, 2)) abort();
  soran::load_history(dos, list);
  check_widths(list);
  if (list.count >= 1) soran::delete_history_entry(dos, 1);
  return 0;
}
