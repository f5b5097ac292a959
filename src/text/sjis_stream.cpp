#include "text/sjis_stream.h"

#include <iconv.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

void SjisFromUtf8Stream::convert(bool at_end, std::string& out) {
  const auto* p = reinterpret_cast<const uint8_t*>(pending_.data());
  const size_t n = pending_.size();
  // No character grows: a form has at most the bytes of its sequence, a replacement replaces at
  // least one byte.
  room_.resize(std::max(room_.size(), n * std::max<size_t>(1, replacement_.size())));
  char* const begin = room_.data();
  char* o = begin;
  bool japanese = japanese_;
  size_t i = 0;
  while (i < n) {
    const uint8_t b = p[i];
    if (b < 0x80) {  // ASCII is the same in both
      *o++ = static_cast<char>(b);
      ++i;
      continue;
    }
    // Most characters of a Japanese text are three-byte sequences: one that lies whole here and
    // whose form is known is taken at once.
    if (b >= 0xE1 && b <= 0xEF && b != 0xED && n - i >= 3 && (p[i + 1] & 0xC0) == 0x80 &&
        (p[i + 2] & 0xC0) == 0x80) {
      uint32_t code = (b & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
      uint16_t form = forms_[code];
      if (form > SINGLE_BYTE + 0xFF) {
        japanese = japanese || is_japanese_code_point(code);
        *o++ = static_cast<char>(form >> 8);
        *o++ = static_cast<char>(form & 0xFF);
        i += 3;
        continue;
      }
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
    if (decoded != Decoded::Whole) valid_ = false;
    if (decoded == Decoded::Whole && length == 3 && is_japanese_code_point(code)) japanese = true;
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
  japanese_ = japanese;
  out.append(begin, static_cast<size_t>(o - begin));
  pending_.erase(0, i);
}

}  // namespace soran
