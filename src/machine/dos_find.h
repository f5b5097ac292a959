// The directory search (find-first and find-next): the entries of one folder that match a
// wildcard name and an attribute mask, one at a time, each with its 8.3 name, its attribute
// byte and its size. The order is the folder's own, which on the host is the order of the host
// names, so that every listing of the same folder comes out the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace soran {

constexpr uint8_t DOS_ATTR_READ_ONLY = 0x01;
constexpr uint8_t DOS_ATTR_HIDDEN = 0x02;
constexpr uint8_t DOS_ATTR_SYSTEM = 0x04;
constexpr uint8_t DOS_ATTR_VOLUME = 0x08;
constexpr uint8_t DOS_ATTR_DIRECTORY = 0x10;
constexpr uint8_t DOS_ATTR_ARCHIVE = 0x20;

struct DosDirEntry {
  std::string name;        // 8.3 name in upper-case Shift-JIS
  uint8_t attributes = 0;  // DOS_ATTR_* bits
  uint32_t size = 0;       // bytes; 0 for folders; files beyond 4 GiB show 0xFFFFFFFF
};

// True when a search with attribute mask `mask` returns an entry with `attributes`: plain files
// always, hidden, system and directory entries only when the mask holds their bits.
constexpr bool dos_search_includes(uint8_t attributes, uint8_t mask) {
  constexpr uint8_t special = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY;
  return (attributes & special & static_cast<uint8_t>(~mask)) == 0;
}

// One search. The entries are taken when the search starts; `next` hands them out in order and
// returns false when there are no more (at once, when the folder could not be searched).
class DosFind {
 public:
  DosFind() = default;
  explicit DosFind(std::vector<DosDirEntry> entries) : entries_(std::move(entries)) {}

  bool next(DosDirEntry& entry) {
    if (next_ >= entries_.size()) return false;
    entry = entries_[next_++];
    return true;
  }

 private:
  std::vector<DosDirEntry> entries_;
  size_t next_ = 0;
};

}  // namespace soran
