// A file of the temporary folder that only this process knows, for a text on its way to the
// composer (a source turned from UTF-8 into Shift-JIS, a text with its notation tidied). It has
// no name from the moment it is made, so that nothing is left behind however the program ends,
// and nobody else can open it. It is made by the first write, so a text that never needs one
// makes none; it is written in pieces, then handed over as a TextFile read from its start.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "machine/text_file.h"

namespace soran {

class ScratchFile {
 public:
  ScratchFile() = default;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();

  // Appends `bytes`; false once anything could not be written (no temporary folder, a full disk).
  bool write(std::string_view bytes);
  uint64_t size() const { return size_; }

  // What was written, open for reading at its start; null when it could not all be written.
  // The file is given up to the TextFile, and nothing more can be written here.
  std::unique_ptr<TextFile> read_back();

 private:
  bool create();

  int fd_ = -1;
  bool failed_ = false;
  uint64_t size_ = 0;
};

}  // namespace soran
