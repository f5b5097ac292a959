// Putting a new file and its companion in place together (a book and the file of its
// annotations), so that the new file never stands beside the old file's companion, whatever
// moment the program is killed or the power goes:
//
//   1. both scratch files, already written whole, are put on the disk, their writes started
//      together so that the disk takes them at once, then each waited for;
//   2. an old companion at the companion's name goes;
//   3. the new file takes its name;
//   4. the new companion takes its name, and the folder's changes are put on the disk.
//
// Killed between any two steps, the folder holds the old file with its old companion (before
// 2), the old file without a companion (before 3), the new file without one (before 4), or the
// new file with its new companion. The folder's journal keeps the removal and the renames in
// their order.
#pragma once

#include <string>

namespace soran {

// Host paths, all in one folder.
struct PairedRename {
  std::string scratch;            // the new file, written whole and closed
  std::string target;             // the name it takes
  std::string companion_scratch;  // its companion, written whole and closed; empty for none
  std::string companion_target;   // the companion's name: whatever file stands there goes
};

enum class PairPlaced {
  Both,      // the new file and its companion (or the mere absence of an old one) stand
  FileOnly,  // the new file stands without a companion: the new one could not take its name
  Neither,   // nothing was renamed; the old file stands, at worst without its companion
};

// Does steps 1 to 4. A scratch file that does not take its name is removed. A folder or
// anything else that is not a file at the companion's name is left as it is, and the new file
// then stands without a companion.
PairPlaced rename_pair_into_place(const PairedRename& pair);

}  // namespace soran
