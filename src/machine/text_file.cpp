#include "machine/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "text/byte_mask.h"

namespace soran {

namespace {
constexpr size_t READ_CHUNK = 64 * 1024;
// The last bytes of a chunk stay before the next one: a reader that steps back to the start of
// the line it is in (the composer does at the end of every page) finds them there, where a
// chunk read afresh would read the disk again.
constexpr size_t KEPT_BYTES = 4 * 1024;
// A book of a few megabytes goes to the system in a handful of writes: each write costs a call
// and a pass of the file system's own over its blocks, whatever its size.
constexpr size_t WRITE_CHUNK = 1024 * 1024;
constexpr char END_OF_TEXT = 0x1A;

// The first LF, CR or 1Ah in [begin, end), or `end`: the bytes a line read copies at once. One
// pass, sixteen bytes at a time (the compiler's vector extension; each byte compared with the
// three stops gives FFh where it matches), since the page count of a book reads every line.
const char* find_line_stop(const char* begin, const char* end) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  const char* p = begin;
  if constexpr (std::endian::native == std::endian::little) {
    const Bytes lf = Bytes{} + static_cast<unsigned char>('\n');
    const Bytes cr = Bytes{} + static_cast<unsigned char>('\r');
    const Bytes eot = Bytes{} + static_cast<unsigned char>(END_OF_TEXT);
    for (; end - p >= 16; p += 16) {
      Bytes v;
      std::memcpy(&v, p, sizeof v);
      auto hits = (v == lf) | (v == cr) | (v == eot);
      uint64_t halves[2];
      std::memcpy(halves, &hits, sizeof halves);
      // On a little-endian machine the lowest set byte is the first stop.
      if (halves[0] != 0) return p + std::countr_zero(halves[0]) / 8;
      if (halves[1] != 0) return p + 8 + std::countr_zero(halves[1]) / 8;
    }
  }
  for (; p < end; ++p) {
    if (*p == '\n' || *p == '\r' || *p == END_OF_TEXT) return p;
  }
  return end;
}

// Copies the bytes of [begin, end) before the first CR or 1Ah to `out`, which has room for all
// of them, and moves `out` past them; returns the stop, or `end`. Many bytes at a time: each
// block is stored whole, and `out` moves only past those before a stop, so that a text of
// short lines (a CR every few dozen bytes) costs no call per line.
const char* copy_to_text_stop(const char* begin, const char* end, char*& out_at) {
  const Bytes16 cr = Bytes16{} + static_cast<unsigned char>('\r');
  const Bytes16 eot = Bytes16{} + static_cast<unsigned char>(END_OF_TEXT);
  const char* p = begin;
  char* out = out_at;
  // Thirty-two bytes a step where they are there: CRs come once a line, so most steps find
  // none, and one test serves two sixteens.
  for (; end - p >= 32; p += 32, out += 32) {
    Bytes16 low = load_bytes16(p), high = load_bytes16(p + 16);
    std::memcpy(out, &low, sizeof low);
    std::memcpy(out + 16, &high, sizeof high);
    auto low_stops = (low == cr) | (low == eot), high_stops = (high == cr) | (high == eot);
    if (uint32_t stops = byte_mask(low_stops | high_stops)) {
      stops = byte_mask(low_stops) | (byte_mask(high_stops) << 16);
      auto k = std::countr_zero(stops);
      out_at = out + k;
      return p + k;
    }
  }
  for (; end - p >= 16; p += 16, out += 16) {
    Bytes16 v = load_bytes16(p);
    std::memcpy(out, &v, sizeof v);
    if (uint32_t stops = byte_mask((v == cr) | (v == eot))) {
      auto k = std::countr_zero(stops);
      out_at = out + k;
      return p + k;
    }
  }
  for (; p < end && *p != '\r' && *p != END_OF_TEXT; ++p) *out++ = *p;
  out_at = out;
  return p;
}

}  // namespace

int open_regular_file_for_reading(const std::string& host_path) {
  int fd = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

namespace {

// Reads up to `size` bytes, as many as the file still has; -1 on a read error.
ssize_t read_piece(int fd, char* into, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, into + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

bool same_file_bytes(const std::string& a, const std::string& b) {
  constexpr size_t PIECE = 1 << 16;
  int fa = open_regular_file_for_reading(a);
  int fb = open_regular_file_for_reading(b);
  bool same = fa >= 0 && fb >= 0;
  std::vector<char> pa(same ? PIECE : 0), pb(same ? PIECE : 0);
  while (same) {
    ssize_t na = read_piece(fa, pa.data(), PIECE);
    ssize_t nb = read_piece(fb, pb.data(), PIECE);
    if (na < 0 || na != nb || std::memcmp(pa.data(), pb.data(), static_cast<size_t>(na)) != 0) {
      same = false;
    } else if (na == 0) {
      break;
    }
  }
  if (fa >= 0) ::close(fa);
  if (fb >= 0) ::close(fb);
  return same;
}

bool is_readable_regular_file(const std::string& host_path) {
  int fd = open_regular_file_for_reading(host_path);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::unique_ptr<TextFile> TextFile::open(const std::string& host_path, Mode mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::Write: flags |= O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW; break;
    case Mode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW; break;
    case Mode::Create: flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW; break;
  }
  // Opened without waiting, so that a pipe or a device in the way cannot hang the program; such
  // files are refused, and the descriptor goes back to blocking for a regular file.
  int fd = ::open(host_path.c_str(), flags | O_NONBLOCK, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  // Positions in an appended file count from its start, as they do in the other modes.
  if (mode == Mode::Append) ::lseek(fd, 0, SEEK_END);
  return std::unique_ptr<TextFile>(new TextFile(fd, mode));
}

std::unique_ptr<TextFile> TextFile::read_descriptor(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<TextFile>(new TextFile(fd, Mode::Read));
}

std::unique_ptr<TextFile> TextFile::read_memory(ByteBuffer bytes) {
  std::unique_ptr<TextFile> file(new TextFile(-1, Mode::Read));
  file->memory_size_ = static_cast<int64_t>(bytes.size());
  file->buffer_ = std::move(bytes);
  file->in_memory_ = true;
  return file;
}

TextFile::~TextFile() { close(); }

void TextFile::limit_reading(uint64_t bytes) {
  reading_left_ = static_cast<int64_t>(bytes);
  if (in_memory_ && buffer_.size() - read_pos_ > bytes) {
    buffer_.resize(read_pos_ + static_cast<size_t>(bytes));
    memory_cut_ = true;
  }
}

bool TextFile::fill() {
  if (in_memory_) {
    if (memory_cut_) error_ = true;  // the limit stands where the disk would have failed
    return false;
  }
  if (ended_ || fd_ < 0) return false;
  // Room for the kept bytes and a chunk, taken once: a buffer of uncleared room that grows by
  // resizing alone would still make its new bytes one by one.
  if (buffer_.capacity() < KEPT_BYTES + READ_CHUNK) buffer_.reserve(KEPT_BYTES + READ_CHUNK);
  const size_t keep = std::min(buffer_.size(), KEPT_BYTES);
  buffer_start_ += static_cast<int64_t>(buffer_.size() - keep);
  if (keep > 0) std::memmove(buffer_.data(), buffer_.data() + buffer_.size() - keep, keep);
  buffer_.resize(keep + READ_CHUNK);
  read_pos_ = keep;
  size_t want = READ_CHUNK;
  if (reading_left_ >= 0) want = std::min(want, static_cast<size_t>(reading_left_));
  ssize_t n = -1;
  if (want > 0) {
    do {
      n = ::read(fd_, buffer_.data() + keep, want);
    } while (n < 0 && errno == EINTR);
  }
  if (n > 0 && reading_left_ >= 0) reading_left_ -= n;
  if (n <= 0) {
    if (n < 0) error_ = true;
    buffer_start_ += static_cast<int64_t>(keep);
    buffer_.clear();
    read_pos_ = 0;
    ended_ = true;
    return false;
  }
  buffer_.resize(keep + static_cast<size_t>(n));
  return true;
}

int TextFile::getc() {
  if (mode_ != Mode::Read) return -1;
  for (;;) {
    if (read_pos_ >= buffer_.size() && !fill()) {
      eof_ = true;
      return -1;
    }
    char c = buffer_[read_pos_];
    if (c == END_OF_TEXT) {
      ended_ = true;
      eof_ = true;
      return -1;
    }
    ++read_pos_;
    if (c != '\r') return static_cast<unsigned char>(c);
  }
}

bool TextFile::gets(std::string& line, size_t max_bytes) {
  line.clear();
  if (mode_ != Mode::Read) return false;
  while (line.size() < max_bytes) {
    if (read_pos_ >= buffer_.size() && !fill()) {
      eof_ = true;
      break;
    }
    // Copy a run of ordinary bytes at once; stop at LF, CR or 1Ah.
    const char* begin = buffer_.data() + read_pos_;
    const char* end = buffer_.data() + buffer_.size();
    size_t room = max_bytes - line.size();
    const char* p = find_line_stop(begin, begin + std::min(static_cast<size_t>(end - begin), room));
    line.append(begin, p);
    read_pos_ += static_cast<size_t>(p - begin);
    if (p == end || line.size() >= max_bytes) continue;
    if (*p == END_OF_TEXT) {
      ended_ = true;
      eof_ = true;
      break;
    }
    ++read_pos_;
    // A CR is dropped; the LF that mostly follows it is taken at once.
    if (*p == '\r' && p + 1 < end && p[1] == '\n') {
      ++read_pos_;
      ++p;
    }
    if (*p == '\n') {
      line.push_back('\n');
      break;
    }
  }
  return !line.empty();
}

size_t TextFile::read_text(char* into, size_t max_bytes) {
  if (mode_ != Mode::Read) return 0;
  char* out = into;
  char* const out_end = into + max_bytes;
  while (out < out_end) {
    if (read_pos_ >= buffer_.size() && !fill()) {
      eof_ = true;
      break;
    }
    const char* begin = buffer_.data() + read_pos_;
    const char* end = begin + std::min(buffer_.size() - read_pos_, static_cast<size_t>(out_end - out));
    const char* p = copy_to_text_stop(begin, end, out);
    read_pos_ += static_cast<size_t>(p - begin);
    if (p == end) continue;
    if (*p == END_OF_TEXT) {
      ended_ = true;
      eof_ = true;
      break;
    }
    ++read_pos_;  // a CR is dropped
  }
  return static_cast<size_t>(out - into);
}

bool TextFile::read_bytes(std::string& bytes, size_t max_bytes) {
  bytes.clear();
  if (mode_ != Mode::Read || max_bytes == 0) return false;
  if (read_pos_ >= buffer_.size()) {
    if (error_) return false;
    ended_ = false;  // a 1Ah byte ends the text, not the bytes
    if (!fill()) {
      eof_ = true;
      return false;
    }
  }
  size_t n = std::min(max_bytes, buffer_.size() - read_pos_);
  bytes.assign(buffer_.data() + read_pos_, n);
  read_pos_ += n;
  return true;
}

int64_t TextFile::tell() const {
  if (fd_ < 0 && !in_memory_) return -1;
  if (mode_ == Mode::Read) return buffer_start_ + static_cast<int64_t>(read_pos_) + memory_beyond_;
  off_t here = ::lseek(fd_, 0, SEEK_CUR);
  return static_cast<int64_t>(here) + static_cast<int64_t>(buffer_.size());
}

bool TextFile::seek(int64_t offset) {
  if ((fd_ < 0 && !in_memory_) || offset < 0) return false;
  if (mode_ != Mode::Read) {
    if (!flush()) return false;
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
  }
  // Within the buffer: just move; otherwise start reading afresh at the offset.
  if (offset >= buffer_start_ && offset <= buffer_start_ + static_cast<int64_t>(buffer_.size())) {
    size_t pos = static_cast<size_t>(offset - buffer_start_);
    // A 1Ah byte seen earlier ends the text only where it stands.
    if (pos < buffer_.size() || !ended_) {
      read_pos_ = pos;
      memory_beyond_ = 0;
      ended_ = false;
      eof_ = false;
      return true;
    }
  }
  if (in_memory_) {  // past the end of the text, where a file's reads find nothing either
    read_pos_ = buffer_.size();
    memory_beyond_ = offset - static_cast<int64_t>(buffer_.size());
    eof_ = false;
    return true;
  }
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
  buffer_.clear();
  read_pos_ = 0;
  buffer_start_ = offset;
  ended_ = false;
  eof_ = false;
  return true;
}

// Room for a whole chunk and the write that fills it, taken once: growing the buffer by steps
// would copy it again at each.
void TextFile::make_write_room() {
  if (buffer_.capacity() < WRITE_CHUNK) buffer_.reserve(WRITE_CHUNK + WRITE_CHUNK / 8);
}

// One copy of the bytes: a buffer of uncleared room is grown and filled, where an insert would
// construct its bytes one by one.
void TextFile::append_to_buffer(const char* bytes, size_t size) {
  const size_t at = buffer_.size();
  buffer_.resize(at + size);
  std::memcpy(buffer_.data() + at, bytes, size);
}

bool TextFile::write(std::string_view bytes) {
  if (fd_ < 0 || mode_ == Mode::Read) return false;
  make_write_room();
  while (!bytes.empty()) {  // copy up to each LF at once, then CR LF for it
    const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
    size_t run = lf ? static_cast<size_t>(static_cast<const char*>(lf) - bytes.data()) : bytes.size();
    append_to_buffer(bytes.data(), run);
    if (!lf) break;
    append_to_buffer("\r\n", 2);
    bytes.remove_prefix(run + 1);
  }
  if (buffer_.size() >= WRITE_CHUNK) return flush();
  return !error_;
}

bool TextFile::write_bytes(std::string_view bytes) {
  if (fd_ < 0 || mode_ == Mode::Read) return false;
  make_write_room();
  append_to_buffer(bytes.data(), bytes.size());
  if (buffer_.size() >= WRITE_CHUNK) return flush();
  return !error_;
}

bool TextFile::flush(bool to_disk) {
  if (fd_ < 0) return false;
  if (mode_ == Mode::Read) return true;
  size_t wanted = buffer_.size();
  if (growth_left_ >= 0 && static_cast<int64_t>(wanted) > growth_left_) {
    wanted = static_cast<size_t>(growth_left_);
    error_ = true;  // the disk is full
  }
  size_t done = 0;
  while (done < wanted) {
    ssize_t n = ::write(fd_, buffer_.data() + done, wanted - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = true;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (growth_left_ >= 0) growth_left_ -= static_cast<int64_t>(done);
  buffer_.clear();
  if (write_back_ && done > 0) start_write_back();
  if (to_disk && !error_ && ::fsync(fd_) != 0) error_ = true;
  return !error_;
}

void TextFile::start_write_back() {
#ifdef SYNC_FILE_RANGE_WRITE
  off_t end = ::lseek(fd_, 0, SEEK_CUR);
  if (end < 0) return;
  if (end - write_back_start_ < WRITE_BACK_BYTES) return;
  ::sync_file_range(fd_, write_back_start_, end - write_back_start_, SYNC_FILE_RANGE_WRITE);
  write_back_start_ = end;
#endif
}

bool TextFile::close() {
  if (in_memory_) {
    in_memory_ = false;
    ByteBuffer().swap(buffer_);
    read_pos_ = 0;
  }
  if (fd_ < 0) return !error_;
  flush();
  if (::close(fd_) != 0) error_ = true;
  fd_ = -1;
  return !error_;
}

int64_t TextFile::size() const {
  if (in_memory_) return memory_size_;
  if (fd_ < 0) return -1;
  struct stat st;
  if (fstat(fd_, &st) != 0) return -1;
  int64_t pending = mode_ == Mode::Read ? 0 : static_cast<int64_t>(buffer_.size());
  return static_cast<int64_t>(st.st_size) + pending;
}

bool TextFile::truncate(int64_t size) {
  if (fd_ < 0 || mode_ == Mode::Read || size < 0) return false;
  buffer_.clear();
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

}  // namespace soran
