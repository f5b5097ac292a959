// The file chooser's table of one folder: slot 0 an empty placeholder that is never shown, then
// every subdirectory, then every file matching the source extension, each group in the order of
// the directory search. A slot below `first_file` is a directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soran {

struct ChooserEntry {
  std::string name;   // the 8.3 name as the directory search gives it (at most 12 bytes)
  uint32_t size = 0;  // bytes; 0 for directories and the placeholders
};

struct ChooserList {
  std::vector<ChooserEntry> slots;  // slots[0] is the placeholder
  int first_file = 1;               // last + 1 when there are no files
  int last = 0;                     // the last slot listed; 0 when the folder gave nothing

  bool is_directory(int slot) const { return slot < first_file; }
  const ChooserEntry& operator[](int slot) const { return slots[static_cast<size_t>(slot)]; }
};

}  // namespace soran
