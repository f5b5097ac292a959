#include "book/source_encoding.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "machine/scratch_file.h"
#include "text/sjis_stream.h"

namespace soran {

namespace {

constexpr size_t FIRST_PIECE = 4 * 1024;  // enough to tell most Shift-JIS sources

bool starts_with_bom(std::string_view bytes) { return bytes.starts_with(UTF8_BOM); }

enum class Reading { ShiftJis, Utf8, Failed };

// The bytes of a source file as they lie on disk, read through a descriptor opened without
// waiting and only when it is a regular file: a pipe or a device put in the file's place cannot
// hang or feed the reading.
class RawSource {
 public:
  explicit RawSource(const std::string& host_path) : fd_(open_regular_file_for_reading(host_path)) {}
  RawSource(const RawSource&) = delete;
  RawSource& operator=(const RawSource&) = delete;
  ~RawSource() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool is_open() const { return fd_ >= 0; }

  // The size of the file as it is now; 0 when it cannot be told.
  uint64_t size() const {
    struct stat st;
    return fstat(fd_, &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  }

  // Reads up to `size` bytes into `into`, fewer only at the end of the file; -1 on a read error.
  ssize_t read(char* into, size_t size) {
    size_t got = 0;
    while (got < size) {
      ssize_t n = ::read(fd_, into + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
  }

 private:
  int fd_;
};

// Where the Shift-JIS form of a source goes: kept in memory when the source is small (most
// books), so that it is not written out and read back; otherwise into a scratch file, so that
// memory stays flat whatever its size. No character grows but a byte that is not UTF-8, and a
// source with one is UTF-8 only by its byte-order mark: a text kept in memory that grows past
// twice the bound goes to its file after all. A text kept in memory is converted straight into
// the room the composer reads it from.
class ConvertedText {
 public:
  explicit ConvertedText(uint64_t source_size)
      : scratch_(source_size <= MEMORY_SOURCE_BYTES ? 2 * MEMORY_SOURCE_BYTES : 0,
                 // room for the text and for the last piece's room beyond it, so that it never moves
                 source_size + 2 * MAX_PIECE + 16) {}

  // Converts `piece` (the last when `end`) with `stream` and keeps its Shift-JIS form while the
  // text may be UTF-8 (`bom`, or valid so far): a Shift-JIS text never gets a scratch file. False
  // when it cannot be written.
  bool take(SjisFromUtf8Stream& stream, std::string_view piece, bool end, bool bom) {
    if (!end) {
      if (char* at = scratch_.room(stream.room_for(piece.size()))) {
        scratch_.commit(stream.feed(piece, at));
        return true;
      }
    }
    std::string_view sjis = end ? stream.finish() : stream.feed(piece);
    if (!bom && !stream.valid_utf8()) return true;
    return scratch_.write(sjis);
  }

  // The bytes of Shift-JIS kept so far.
  uint64_t size() const { return scratch_.size(); }

  // What was written, open for reading at its start; null when it could not all be written.
  std::unique_ptr<TextFile> read_back() { return scratch_.read_back(); }

  static constexpr size_t MAX_PIECE = 64 * 1024;

 private:
  static constexpr uint64_t MEMORY_SOURCE_BYTES = 4 * 1024 * 1024;
  ScratchFile scratch_;  // made by the first bytes it takes beyond the memory: most texts make none
};

// Converts the stream `in` piece by piece from UTF-8 into `converted`, and tells by the way
// whether it is UTF-8 by the rule above: the first byte that is not UTF-8 ends it (without a
// byte-order mark). The byte-order mark is dropped. A Shift-JIS file costs the reading of its
// first small piece: its first bytes that are not UTF-8 tell it before any is converted.
Reading convert_stream(RawSource& in, ConvertedText& converted) {
  std::vector<char> chunk(ConvertedText::MAX_PIECE);
  ssize_t got = in.read(chunk.data(), FIRST_PIECE);
  if (got < 0) return Reading::Failed;
  std::string_view piece(chunk.data(), static_cast<size_t>(got));
  const bool bom = starts_with_bom(piece);
  if (bom) {
    piece.remove_prefix(3);
  } else {
    Utf8Scanner scanner;
    scanner.feed(piece);
    if (scanner.failed()) return Reading::ShiftJis;
  }
  SjisFromUtf8Stream stream(GETA_MARK);
  for (;;) {
    const bool end = piece.empty();
    if (!converted.take(stream, piece, end, bom)) return Reading::Failed;
    if (!bom && !stream.valid_utf8()) return Reading::ShiftJis;
    if (end) return bom || stream.has_japanese() ? Reading::Utf8 : Reading::ShiftJis;
    got = in.read(chunk.data(), chunk.size());
    if (got < 0) return Reading::Failed;
    piece = std::string_view(chunk.data(), static_cast<size_t>(got));
  }
}

// The Shift-JIS form of the stream `in` open for reading, when it is a UTF-8 source; `reading`
// says whether it is.
std::unique_ptr<TextFile> open_converted_text(RawSource& in, uint64_t& size, Reading& reading) {
  try {
    ConvertedText converted(in.size());
    reading = convert_stream(in, converted);
    size = converted.size();
    return reading == Reading::Utf8 ? converted.read_back() : nullptr;
  } catch (const std::bad_alloc&) {
    reading = Reading::Failed;  // with memory short the source cannot be read, and the program goes on
    return nullptr;
  }
}

}  // namespace

void Utf8Scanner::feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n && valid_) {
    // Most of a text is ASCII and three-byte sequences: those that lie whole in this piece are
    // checked here at once, in local variables, and the rest byte by byte.
    bool japanese = japanese_;
    while (pending_ == 0 && i < n) {
      uint8_t b = p[i];
      if (b < 0x80) {
        ++i;
        continue;
      }
      if (b < 0xE0 || b > 0xEF || n - i < 3) break;
      uint8_t first = p[i + 1], second = p[i + 2];
      uint8_t low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
      if (first < low || first > high || (second & 0xC0) != 0x80) {
        valid_ = false;
        break;
      }
      if (!japanese) {
        uint32_t code = (b & 0x0Fu) << 12 | (first & 0x3Fu) << 6 | (second & 0x3Fu);
        japanese = is_japanese_code_point(code);
      }
      i += 3;
    }
    japanese_ = japanese;
    if (i < n && valid_) step(p[i++]);
  }
}

// One byte of a sequence that the fast paths above do not take whole.
void Utf8Scanner::step(uint8_t b) {
  if (pending_ > 0) {
    if (b < low_ || b > high_) {
      valid_ = false;
      return;
    }
    --pending_;
    low_ = 0x80;
    high_ = 0xBF;
    code_ = code_ << 6 | (b & 0x3F);
    if (pending_ == 0 && length_ == 3 && is_japanese_code_point(code_)) japanese_ = true;
    return;
  }
  if (b < 0x80) return;
  // The lead byte fixes how many continuation bytes follow and, for a few leads, narrows the
  // first of them so that overlong forms, surrogates and code points past U+10FFFF fail.
  if (b >= 0xC2 && b <= 0xDF) {
    pending_ = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    pending_ = 2;
    code_ = b & 0x0F;
    if (b == 0xE0) low_ = 0xA0;
    if (b == 0xED) high_ = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    pending_ = 3;
    if (b == 0xF0) low_ = 0x90;
    if (b == 0xF4) high_ = 0x8F;
  } else {
    valid_ = false;
  }
  length_ = pending_ + 1;
}

bool is_utf8_source(std::string_view bytes) {
  if (starts_with_bom(bytes)) return true;
  Utf8Scanner scanner;
  scanner.feed(bytes);
  return scanner.valid() && scanner.has_japanese();
}

std::string utf8_source_to_sjis(std::string_view utf8) {
  if (starts_with_bom(utf8)) utf8.remove_prefix(3);
  std::string sjis;
  SjisFromUtf8Stream stream(GETA_MARK);
  stream.feed(utf8, sjis);
  stream.finish(sjis);
  return sjis;
}

SourceText open_source_text(const std::string& host_path) {
  SourceText source;
  RawSource in(host_path);
  if (!in.is_open()) return source;  // never a pipe, a device or a folder
  uint64_t size = 0;
  Reading reading = Reading::Failed;
  std::unique_ptr<TextFile> converted = open_converted_text(in, size, reading);
  if (reading == Reading::ShiftJis) {
    source.file = TextFile::open(host_path, TextFile::Mode::Read);
    if (source.file) source.size = static_cast<uint64_t>(source.file->size());
    return source;
  }
  source.file = std::move(converted);
  if (source.file) {
    source.size = size;
    source.converted = true;
  }
  return source;
}

}  // namespace soran
