#include "machine/scratch_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace soran {

ScratchFile::ScratchFile(size_t memory_bytes, uint64_t expected_bytes)
    : in_memory_(true), memory_left_(memory_bytes) {
  kept_.reserve(static_cast<size_t>(std::min<uint64_t>(expected_bytes, memory_bytes)));
}

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) ::close(fd_);
}

// An unnamed file where the system can make one; otherwise a private name taken away at once.
bool ScratchFile::create() {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) return false;
#ifdef O_TMPFILE
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return true;
#endif
  std::string name = (folder / "soran-scratch-XXXXXX").string();
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  ::unlink(name.c_str());
  return true;
}

// The text outgrew the memory: what was kept goes to the file, which takes the rest.
bool ScratchFile::move_to_file() {
  ByteBuffer kept = std::move(kept_);
  kept_ = {};
  in_memory_ = false;
  size_ = 0;
  return write(std::string_view(kept.data(), kept.size()));
}

bool ScratchFile::write(std::string_view bytes) {
  if (failed_) return false;
  if (bytes.empty()) return true;
  if (in_memory_ && bytes.size() <= memory_left_) {
    // One copy: the buffer's new room is not cleared, where an insert would make it byte by byte.
    const size_t at = kept_.size();
    kept_.resize(at + bytes.size());
    std::memcpy(kept_.data() + at, bytes.data(), bytes.size());
    memory_left_ -= bytes.size();
    size_ += bytes.size();
    return true;
  }
  if (in_memory_ && !move_to_file()) return false;
  if (fd_ < 0 && !create()) {
    failed_ = true;
    return false;
  }
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    size_ += static_cast<uint64_t>(n);
  }
  return true;
}

char* ScratchFile::room(size_t bytes) {
  if (failed_ || !in_memory_ || bytes > memory_left_) return nullptr;
  const size_t at = kept_.size();
  kept_.resize(at + bytes);
  return kept_.data() + at;
}

void ScratchFile::commit(size_t bytes) {
  // The room asked for lies beyond what was kept: `bytes` of it are taken, the rest given back.
  const size_t at = static_cast<size_t>(size_);
  kept_.resize(at + bytes);
  memory_left_ -= bytes;
  size_ += bytes;
}

std::unique_ptr<TextFile> ScratchFile::read_back() {
  if (failed_) return nullptr;
  if (in_memory_) {
    failed_ = true;  // the text is the reader's now
    return TextFile::read_memory(std::move(kept_));
  }
  if (fd_ < 0 && !create()) return nullptr;
  int fd = fd_;
  fd_ = -1;
  failed_ = true;  // the file is the reader's now
  return TextFile::read_descriptor(fd);
}

}  // namespace soran
