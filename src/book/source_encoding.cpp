#include "book/source_encoding.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "text/sjis_stream.h"

namespace soran {

namespace {

constexpr size_t SCAN_CHUNK = 64 * 1024;

bool starts_with_bom(std::string_view bytes) { return bytes.starts_with(UTF8_BOM); }

// Writes all of `bytes` to `fd`; false on any failure.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A file in the temporary folder with no name: it is removed from its folder as soon as it is
// open, so nothing is left behind whatever happens later. Returns its descriptor, or -1.
int create_unnamed_scratch(std::string& path) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) return -1;
  std::string pattern = (folder / "soran-source-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd >= 0) path = name.data();
  return fd;
}

// Converts the rest of the UTF-8 stream `in` piece by piece into `fd`; false on any failure.
// The byte-order mark is dropped. `size` gets the bytes written.
bool convert_stream(std::ifstream& in, int fd, uint64_t& size) {
  SjisFromUtf8Stream stream(GETA_MARK);
  std::vector<char> chunk(SCAN_CHUNK);
  std::string sjis;
  bool first = true;
  for (;;) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    std::string_view piece(chunk.data(), static_cast<size_t>(in.gcount()));
    if (in.bad()) return false;
    sjis.clear();
    if (piece.empty()) {
      stream.finish(sjis);
    } else {
      if (first && starts_with_bom(piece)) piece.remove_prefix(3);
      stream.feed(piece, sjis);
    }
    first = false;
    if (!write_all(fd, sjis)) return false;
    size += sjis.size();
    if (piece.empty()) return true;
  }
}

// The Shift-JIS form of the UTF-8 stream `in`, in a temporary file opened for reading.
std::unique_ptr<TextFile> open_converted_text(std::ifstream& in, uint64_t& size) {
  std::string path;
  int fd = create_unnamed_scratch(path);
  if (fd < 0) return nullptr;
  bool written = false;
  try {
    written = convert_stream(in, fd, size);
  } catch (const std::bad_alloc&) {
    written = false;  // with memory short the source cannot be read, and the program goes on
  }
  ::close(fd);
  std::unique_ptr<TextFile> file = written ? TextFile::open(path, TextFile::Mode::Read) : nullptr;
  ::unlink(path.c_str());
  return file;
}

// Scans the file for UTF-8 piece by piece without holding it all, and stops at the first byte
// that is not UTF-8.
// Returns true when the file is UTF-8 by the rule above.
bool file_is_utf8(std::ifstream& in) {
  Utf8Scanner scanner;
  std::vector<char> chunk(SCAN_CHUNK);
  bool first = true;
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    std::string_view piece(chunk.data(), static_cast<size_t>(in.gcount()));
    if (piece.empty()) break;
    if (first && starts_with_bom(piece)) return true;
    first = false;
    scanner.feed(piece);
    if (scanner.failed()) return false;
  }
  return scanner.valid() && scanner.has_japanese();
}

// Kana, kanji and the Japanese marks: the code points of the three-byte sequences that make a
// file Japanese UTF-8.
bool is_japanese_code_point(uint32_t c) {
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

}  // namespace

void Utf8Scanner::feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n && valid_) {
    if (pending_ == 0) {
      uint8_t b = p[i];
      if (b < 0x80) {
        ++i;
        continue;
      }
      // Most of a Japanese text is three-byte sequences: one that lies whole in this piece is
      // checked at once.
      if (b >= 0xE0 && b <= 0xEF && n - i >= 3) {
        uint8_t first = p[i + 1], second = p[i + 2];
        uint8_t low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
        if (first < low || first > high || (second & 0xC0) != 0x80) {
          valid_ = false;
          return;
        }
        uint32_t code = (b & 0x0Fu) << 12 | (first & 0x3Fu) << 6 | (second & 0x3Fu);
        if (is_japanese_code_point(code)) japanese_ = true;
        i += 3;
        continue;
      }
    }
    step(p[i++]);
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
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return source;
  if (!file_is_utf8(in)) {
    source.file = TextFile::open(host_path, TextFile::Mode::Read);
    if (source.file) source.size = static_cast<uint64_t>(source.file->size());
    return source;
  }
  in.clear();
  in.seekg(0);
  uint64_t size = 0;
  source.file = open_converted_text(in, size);
  if (source.file) {
    source.size = size;
    source.converted = true;
  }
  return source;
}

}  // namespace soran
