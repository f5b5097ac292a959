#include "text/system_text.h"

#include <iconv.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace soran {

namespace {

// One iconv descriptor per direction, opened on first use and kept for the run.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "soran: the C library cannot convert %s to %s\n", from, to);
      std::abort();
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; a sequence that does not convert is replaced by `replacement` and the input
  // skips `skip_bytes(in)` bytes. Returns false when any replacement happened.
  template <typename Skip>
  bool convert(std::string_view in, std::string& out, std::string_view replacement, Skip skip_bytes) {
    out.clear();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    bool clean = true;
    // glibc's decoder starts over at each call: a small room would make it many times slower.
    char buffer[16 * 1024];
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    while (left > 0) {
      char* dst = buffer;
      size_t room = sizeof buffer;
      size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {
        clean = false;
        out.append(replacement);
        size_t skip = skip_bytes(std::string_view(src, left));
        src += skip;
        left -= skip;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return clean;
  }

 private:
  iconv_t cd_;
};

// Length of the UTF-8 sequence that starts `s` (at least 1).
// Only the continuation bytes that really follow belong to it, so that a stray byte never
// swallows the characters after it.
size_t utf8_sequence_length(std::string_view s) {
  unsigned char b = static_cast<unsigned char>(s[0]);
  size_t n = b < 0xC2 || b > 0xF4 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  size_t len = 1;
  while (len < n && len < s.size() && (static_cast<unsigned char>(s[len]) & 0xC0) == 0x80) ++len;
  return len;
}

// Length of the Shift-JIS character that starts `s` (at least 1).
size_t sjis_sequence_length(std::string_view s) {
  unsigned char b = static_cast<unsigned char>(s[0]);
  bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return lead && s.size() >= 2 ? 2 : 1;
}

// One converter for each thread: an iconv descriptor keeps state between calls.
Converter& to_sjis() {
  static thread_local Converter c("CP932", "UTF-8");
  return c;
}

Converter& to_utf8() {
  static thread_local Converter c("UTF-8", "CP932");
  return c;
}

}  // namespace

const std::string& sj(std::string_view utf8) {
  static std::unordered_map<std::string, std::unique_ptr<std::string>> texts;
  // soran-convert converts several texts at once on threads of its own, each asking for texts;
  // the bytes themselves never move once made.
  static std::mutex guard;
  std::lock_guard<std::mutex> hold(guard);
  auto it = texts.find(std::string(utf8));
  if (it != texts.end()) return *it->second;
  auto bytes = std::make_unique<std::string>();
  if (!utf8_to_sjis(utf8, *bytes, "?")) {
    std::fprintf(stderr, "soran: a text of the program has no Shift-JIS form: %.*s\n",
                 static_cast<int>(utf8.size()), utf8.data());
    std::abort();
  }
  return *texts.emplace(std::string(utf8), std::move(bytes)).first->second;
}

std::string sjis_to_utf8(std::string_view sjis) {
  std::string out;
  to_utf8().convert(sjis, out, "\xEF\xBF\xBD", sjis_sequence_length);
  return out;
}

bool utf8_to_sjis(std::string_view utf8, std::string& out, std::string_view replacement) {
  return to_sjis().convert(utf8, out, replacement, utf8_sequence_length);
}

}  // namespace soran
