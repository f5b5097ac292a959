#include "text/sjis_stream.h"

#include <iconv.h>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace soran {

namespace {

// Entries of the table of Shift-JIS forms: not looked up yet, no form, a single byte (in the low
// byte), or else the two bytes themselves (a lead byte is 81h or more).
constexpr uint16_t NOT_LOOKED_UP = 0;
constexpr uint16_t NO_FORM = 1;
constexpr uint16_t SINGLE_BYTE = 0x0100;

iconv_t descriptor(void* cd) { return static_cast<iconv_t>(cd); }

// The length of a sequence with this lead byte: 1 for a byte that leads none.
size_t expected_length(uint8_t b) { return b < 0xC2 || b > 0xF4 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2; }

// Length of the UTF-8 sequence that starts `s` (at least 1). Only the continuation bytes that
// really follow belong to it, so that a stray byte never swallows the characters after it.
size_t sequence_length(const uint8_t* s, size_t size) {
  size_t n = expected_length(s[0]);
  size_t len = 1;
  while (len < n && len < size && (s[len] & 0xC0) == 0x80) ++len;
  return len;
}

enum class Decoded { Whole, Invalid, Unfinished };

// Eight bytes as one word, the first in its low byte, in one load.
uint64_t load_little_endian(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// Decodes the UTF-8 sequence at `s` (of `size` bytes available) into `code` and its length.
// Overlong forms, surrogates and code points past U+10FFFF are invalid, as the C library has
// them; a valid beginning cut off by the end of the bytes is unfinished.
Decoded decode(const uint8_t* s, size_t size, uint32_t& code, size_t& length) {
  uint8_t b = s[0];
  uint8_t low = 0x80, high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    code = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    code = b & 0x0F;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    code = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return Decoded::Invalid;
  }
  for (size_t k = 1; k < length; ++k) {
    if (k >= size) return Decoded::Unfinished;
    if (s[k] < low || s[k] > high) return Decoded::Invalid;
    code = code << 6 | (s[k] & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return Decoded::Whole;
}

}  // namespace

SjisFromUtf8Stream::SjisFromUtf8Stream(std::string_view replacement)
    : cd_(iconv_open("CP932", "UTF-8")), forms_(0x10000, NOT_LOOKED_UP), replacement_(replacement) {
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

// The Shift-JIS form of one character of the basic plane, asked of the C library the first time
// the character comes.
uint16_t SjisFromUtf8Stream::form_of(uint32_t code, const uint8_t* utf8, size_t length) {
  uint16_t& form = forms_[code];
  if (form != NOT_LOOKED_UP) return form;
  char bytes[4];
  char* src = reinterpret_cast<char*>(const_cast<uint8_t*>(utf8));
  size_t left = length;
  char* dst = bytes;
  size_t room = sizeof bytes;
  iconv(descriptor(cd_), nullptr, nullptr, nullptr, nullptr);
  size_t r = iconv(descriptor(cd_), &src, &left, &dst, &room);
  size_t made = sizeof bytes - room;
  if (r == static_cast<size_t>(-1) || left != 0 || made == 0 || made > 2) {
    form = NO_FORM;
  } else if (made == 1) {
    form = static_cast<uint16_t>(SINGLE_BYTE | static_cast<uint8_t>(bytes[0]));
  } else {
    form = static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1]));
  }
  return form;
}

// The code point of the three-byte sequence in the low 24 bits of `w`, lead byte lowest.
uint32_t three_byte_code(uint64_t w) {
  return static_cast<uint32_t>((w & 0x0Fu) << 12 | (w & 0x3F00u) >> 2 | (w & 0x3F0000u) >> 16);
}

// The characters of most texts: ASCII, and three-byte sequences whose form is known already
// (every character goes through `form_of` once, the first time it comes, which also tells
// whether it is Japanese). Converts from `i` until a character that needs more care, or the
// last bytes, and returns where it stopped. Eight bytes are looked at together, so that two
// sequences in a row (most of a Japanese text) are told by one mask.
size_t SjisFromUtf8Stream::convert_common(const uint8_t* p, size_t i, size_t n, char*& out) const {
  const uint16_t* forms = forms_.data();
  char* o = out;
  while (n - i >= 8) {
    const uint64_t w = load_little_endian(p + i);
    // Two sequences of a lead byte 1110xxxx and two continuation bytes 10xxxxxx.
    if ((w & 0xC0C0F0C0C0F0u) == 0x8080E08080E0u) {
      const uint32_t first = three_byte_code(w), second = three_byte_code(w >> 24);
      // Below U+0800 a sequence is an overlong form, which is not UTF-8 whatever the table says.
      const uint16_t a = forms[first], b = forms[second];
      if (first >= 0x800 && second >= 0x800 && a > SINGLE_BYTE + 0xFF && b > SINGLE_BYTE + 0xFF) {
        const char both[4] = {static_cast<char>(a >> 8), static_cast<char>(a & 0xFF),
                              static_cast<char>(b >> 8), static_cast<char>(b & 0xFF)};
        std::memcpy(o, both, 4);
        o += 4;
        i += 6;
        continue;
      }
    }
    if ((w & 0x80808080u) == 0) {  // four ASCII bytes, the same in both
      std::memcpy(o, p + i, 4);
      o += 4;
      i += 4;
      continue;
    }
    if ((w & 0x80u) == 0) {
      *o++ = static_cast<char>(w & 0xFF);
      ++i;
      continue;
    }
    if ((w & 0xC0C0F0u) != 0x8080E0u) break;
    const uint32_t code = three_byte_code(w);
    const uint16_t form = code >= 0x800 ? forms[code] : NOT_LOOKED_UP;
    if (form > SINGLE_BYTE + 0xFF) {
      o[0] = static_cast<char>(form >> 8);
      o[1] = static_cast<char>(form & 0xFF);
      o += 2;
    } else if (form >= SINGLE_BYTE) {
      *o++ = static_cast<char>(form & 0xFF);  // a half-width katakana
    } else {
      break;  // not looked up yet, or no form
    }
    i += 3;
  }
  out = o;
  return i;
}

void SjisFromUtf8Stream::convert(bool at_end, std::string& out) {
  const auto* p = reinterpret_cast<const uint8_t*>(pending_.data());
  const size_t n = pending_.size();
  // No character grows: a form has at most the bytes of its sequence, a replacement replaces at
  // least one byte.
  room_.resize(std::max(room_.size(), n * std::max<size_t>(1, replacement_.size())));
  char* const begin = room_.data();
  char* o = begin;
  size_t i = 0;
  while (i < n) {
    i = convert_common(p, i, n, o);
    if (i >= n) break;
    const uint8_t b = p[i];
    if (b < 0x80) {  // ASCII among the last bytes
      *o++ = static_cast<char>(b);
      ++i;
      continue;
    }
    uint32_t code = 0;
    size_t length = 0;
    Decoded decoded = decode(p + i, n - i, code, length);
    if (decoded == Decoded::Unfinished && !at_end) break;  // the rest comes with the next piece
    // A bad sequence is replaced once with the continuation bytes after it, and those may go on
    // in the next piece.
    if (decoded == Decoded::Invalid && !at_end && i + sequence_length(p + i, n - i) == n &&
        sequence_length(p + i, n - i) < expected_length(b)) {
      break;
    }
    // A sequence cut off by the end of the text is the end of a file cut short, not a sign that
    // the text is in another encoding: it becomes the replacement and the text stays UTF-8.
    if (decoded == Decoded::Invalid) valid_ = false;
    if (decoded == Decoded::Whole && length == 3 && is_japanese_code_point(code)) japanese_ = true;
    uint16_t form = decoded == Decoded::Whole && code < 0x10000 ? form_of(code, p + i, length) : NO_FORM;
    if (form == NO_FORM) {
      clean_ = false;
      o = std::copy(replacement_.begin(), replacement_.end(), o);
      i += decoded == Decoded::Whole ? length : sequence_length(p + i, n - i);
    } else {
      if (form < SINGLE_BYTE + 0x100) {
        *o++ = static_cast<char>(form & 0xFF);
      } else {
        *o++ = static_cast<char>(form >> 8);
        *o++ = static_cast<char>(form & 0xFF);
      }
      i += length;
    }
  }
  out.append(begin, static_cast<size_t>(o - begin));
  pending_.erase(0, i);
}

}  // namespace soran
