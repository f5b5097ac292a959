#include "chooser/chooser_table.h"

#include <algorithm>
#include <string>

namespace soran {

namespace {

// Appends everything the search returns and `keep` admits: the host has memory for any folder,
// and paging and scrolling reach every entry.
template <typename Keep>
void add_found(ChooserList& list, DosFind search, Keep keep) {
  DosDirEntry found;
  while (search.next(found)) {
    if (!keep(found)) continue;
    ++list.last;
    list.slots.resize(static_cast<size_t>(list.last) + 1);
    list.slots.back() = ChooserEntry{std::move(found.name), found.size};
  }
}

}  // namespace

ChooserList read_chooser_entries(DosServices& dos, std::string_view chooser_path,
                                 std::string_view source_ext) {
  ChooserList list;
  list.slots.assign(2, ChooserEntry{});  // the placeholder and a first empty slot
  std::string folder(chooser_path);

  add_found(list, dos.find_first(folder + "*.*", DOS_ATTR_DIRECTORY),
            [](const DosDirEntry& e) { return e.attributes == DOS_ATTR_DIRECTORY; });
  list.first_file = list.last + 1;

  std::string files = folder + "*." + std::string(source_ext.empty() ? "*" : source_ext);
  add_found(list, dos.find_first(files, 0), [](const DosDirEntry&) { return true; });
  list.slots.resize(static_cast<size_t>(std::max(list.last, 1)) + 1);
  return list;
}

}  // namespace soran
