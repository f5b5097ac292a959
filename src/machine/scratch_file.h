// A file of the temporary folder that only this process knows, for a text on its way to the
// composer (a source turned from UTF-8 into Shift-JIS, a text with its notation tidied). It has
// no name from the moment it is made, so that nothing is left behind however the program ends,
// and nobody else can open it. It is made by the first write, so a text that never needs one
// makes none; it is written in pieces, then handed over as a TextFile read from its start.
//
// Given a memory allowance, it keeps what is written in memory while that fits and makes the
// file only when the text outgrows it, so that the common small text is neither written out
// nor read back, and memory stays bounded whatever the size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "machine/byte_buffer.h"
#include "machine/text_file.h"

namespace soran {

class ScratchFile {
 public:
  ScratchFile() = default;
  // Keeps up to `memory_bytes` in memory before a file is made; `expected_bytes`, when known,
  // is room taken at once for a text of about that size (within the allowance).
  explicit ScratchFile(size_t memory_bytes, uint64_t expected_bytes = 0);
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();

  // Appends `bytes`; false once anything could not be written (no temporary folder, a full disk).
  bool write(std::string_view bytes);
  uint64_t size() const { return size_; }

  // For a writer that makes its bytes in place (a conversion): while the text is kept in memory
  // and `bytes` more fit the allowance, room for them at its end, to be filled and then taken
  // with `commit` (of at most `bytes`); null otherwise, and then `write` takes them.
  char* room(size_t bytes);
  void commit(size_t bytes);

  // What was written, open for reading at its start; null when it could not all be written.
  // The file is given up to the TextFile, and nothing more can be written here.
  std::unique_ptr<TextFile> read_back();

 private:
  bool create();
  bool move_to_file();

  bool in_memory_ = false;  // the text is kept in memory, and no file was made
  size_t memory_left_ = 0;  // what the memory may still take before the text goes to the file
  ByteBuffer kept_;  // the text so far, while no file was made
  int fd_ = -1;
  bool failed_ = false;
  uint64_t size_ = 0;
};

}  // namespace soran
