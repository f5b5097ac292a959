#include "book/source_encoding.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "text/system_text.h"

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

// Opens a TextFile over `bytes` kept in a temporary file with no name: it is removed from its
// folder as soon as it is open, so nothing is left behind whatever happens later.
std::unique_ptr<TextFile> open_text_in_scratch_file(std::string_view bytes) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) return nullptr;
  std::string pattern = (folder / "soran-source-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return nullptr;
  std::string path(name.data());
  bool written = write_all(fd, bytes);
  ::close(fd);
  std::unique_ptr<TextFile> file = written ? TextFile::open(path, TextFile::Mode::Read) : nullptr;
  ::unlink(path.c_str());
  return file;
}

// Reads the first bytes of the file and scans the rest for UTF-8 without holding it all.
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
  return scanner.valid() && scanner.has_non_ascii();
}

}  // namespace

void Utf8Scanner::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (!valid_) return;
    uint8_t b = static_cast<uint8_t>(c);
    if (pending_ > 0) {
      if (b < low_ || b > high_) {
        valid_ = false;
        return;
      }
      --pending_;
      low_ = 0x80;
      high_ = 0xBF;
      continue;
    }
    if (b < 0x80) continue;
    non_ascii_ = true;
    // The lead byte fixes how many continuation bytes follow and, for a few leads, narrows the
    // first of them so that overlong forms, surrogates and code points past U+10FFFF fail.
    if (b >= 0xC2 && b <= 0xDF) {
      pending_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      pending_ = 2;
      if (b == 0xE0) low_ = 0xA0;
      if (b == 0xED) high_ = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      pending_ = 3;
      if (b == 0xF0) low_ = 0x90;
      if (b == 0xF4) high_ = 0x8F;
    } else {
      valid_ = false;
    }
  }
}

bool is_utf8_source(std::string_view bytes) {
  if (starts_with_bom(bytes)) return true;
  Utf8Scanner scanner;
  scanner.feed(bytes);
  return scanner.valid() && scanner.has_non_ascii();
}

std::string utf8_source_to_sjis(std::string_view utf8) {
  if (starts_with_bom(utf8)) utf8.remove_prefix(3);
  std::string sjis;
  utf8_to_sjis(utf8, sjis, GETA_MARK);
  return sjis;
}

SourceText open_source_text(const std::string& host_path) {
  SourceText source;
  if (!is_readable_regular_file(host_path)) return source;  // never a pipe, a device or a folder
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return source;
  if (!file_is_utf8(in)) {
    source.file = TextFile::open(host_path, TextFile::Mode::Read);
    if (source.file) source.size = static_cast<uint64_t>(source.file->size());
    return source;
  }
  in.clear();
  in.seekg(0);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return source;
  std::string sjis = utf8_source_to_sjis(bytes);
  source.file = open_text_in_scratch_file(sjis);
  if (source.file) {
    source.size = sjis.size();
    source.converted = true;
  }
  return source;
}

}  // namespace soran
