#include "text/sjis_stream.h"

#include <iconv.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace soran {

namespace {

// The converter's output room per call. glibc's decoder starts over at each call, so a small
// room makes it slow: 16 KiB or more keeps it near its own speed.
constexpr size_t OUTPUT_ROOM = 64 * 1024;

iconv_t descriptor(void* cd) { return static_cast<iconv_t>(cd); }

// Length of the UTF-8 sequence that starts `s` (at least 1). Only the continuation bytes that
// really follow belong to it, so that a stray byte never swallows the characters after it.
size_t sequence_length(std::string_view s) {
  auto b = static_cast<unsigned char>(s[0]);
  size_t n = b < 0xC2 || b > 0xF4 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  size_t len = 1;
  while (len < n && len < s.size() && (static_cast<unsigned char>(s[len]) & 0xC0) == 0x80) ++len;
  return len;
}

}  // namespace

SjisFromUtf8Stream::SjisFromUtf8Stream(std::string_view replacement)
    : cd_(iconv_open("CP932", "UTF-8")), replacement_(replacement) {
  if (cd_ == reinterpret_cast<void*>(-1)) {
    std::fprintf(stderr, "soran: the C library cannot convert UTF-8 to CP932\n");
    std::abort();
  }
}

SjisFromUtf8Stream::~SjisFromUtf8Stream() { iconv_close(descriptor(cd_)); }

void SjisFromUtf8Stream::feed(std::string_view piece, std::string& out) {
  pending_.append(piece);
  convert(false, out);
}

void SjisFromUtf8Stream::finish(std::string& out) {
  convert(true, out);
  pending_.clear();
}

void SjisFromUtf8Stream::convert(bool at_end, std::string& out) {
  char* src = pending_.data();
  size_t left = pending_.size();
  while (left > 0) {
    size_t at = out.size();
    out.resize(at + OUTPUT_ROOM);
    char* dst = out.data() + at;
    size_t room = OUTPUT_ROOM;
    size_t r = iconv(descriptor(cd_), &src, &left, &dst, &room);
    out.resize(out.size() - room);
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    if (errno == EINVAL && !at_end) break;  // the piece ends inside a character
    clean_ = false;
    out.append(replacement_);
    size_t skip = sequence_length(std::string_view(src, left));
    src += skip;
    left -= skip;
    iconv(descriptor(cd_), nullptr, nullptr, nullptr, nullptr);
  }
  pending_.erase(0, pending_.size() - left);
}

}  // namespace soran
