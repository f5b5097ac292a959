#include "text/sjis_stream.h"

#include <iconv.h>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SORAN_SSSE3_RUNS 1
#endif

namespace soran {

namespace {

// Entries of the table of Shift-JIS forms: not looked up yet, no form, a single byte (in the high
// byte, after the mark in the low one), or else the two bytes themselves in the order they are
// written, the lead byte (81h or more) low. So the top bit of the low byte is set in exactly the
// entries of two bytes, and a word of several entries stores them all at once.
constexpr uint16_t NOT_LOOKED_UP = 0;
constexpr uint16_t NO_FORM = 1;
constexpr uint16_t SINGLE_BYTE = 2;
constexpr uint16_t TWO_BYTES = 0x80;

bool is_two_bytes(uint16_t form) { return (form & TWO_BYTES) != 0; }

// Writes a form of the table at `o` and moves on; it has one.
char* put_form(uint16_t form, char* o) {
  if (is_two_bytes(form)) {
    *o++ = static_cast<char>(form & 0xFF);
    *o++ = static_cast<char>(form >> 8);
  } else {
    *o++ = static_cast<char>(form >> 8);
  }
  return o;
}

iconv_t descriptor(void* cd) { return static_cast<iconv_t>(cd); }

// The C library's converter into CP932: from its own form of characters (the code points as
// wchar_t) where it has that, which spares it the decoding of UTF-8 at each call (the character
// is decoded already) and gives the same forms; else from UTF-8. `wide` says which.
void* open_converter(bool& wide) {
  iconv_t cd = iconv_open("CP932", "WCHAR_T");
  wide = cd != reinterpret_cast<iconv_t>(-1);
  if (!wide) cd = iconv_open("CP932", "UTF-8");
  return cd;
}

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

// The code points of the two three-byte sequences in the low 48 bits of `w`, lead bytes lowest:
// the first in bits 0-15, the second in bits 24-39. Each part of both is moved by one mask and
// one shift.
uint64_t two_three_byte_codes(uint64_t w) {
  return (w & 0x0F00000Fu) << 12 | (w & 0x3F00003F00u) >> 2 | (w & 0x3F00003F0000u) >> 16;
}

// Four bytes written from one word, its low byte first.
void store_little_endian_32(char* p, uint32_t w) {
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
  std::memcpy(p, &w, sizeof w);
}

// True when the 24 bytes at `p` are eight three-byte sequences: a lead byte 1110xxxx and two
// continuation bytes 10xxxxxx, eight times. The pattern repeats every three words.
bool eight_three_byte_sequences(const uint8_t* p) {
  const uint64_t a = load_little_endian(p), b = load_little_endian(p + 8), c = load_little_endian(p + 16);
  return (a & 0xC0F0C0C0F0C0C0F0u) == 0x80E08080E08080E0u && (b & 0xF0C0C0F0C0C0F0C0u) == 0xE08080E08080E080u &&
         (c & 0xC0C0F0C0C0F0C0C0u) == 0x8080E08080E08080u;
}

// Runs of eight three-byte sequences (most of a Japanese text), from `i` until a run has a
// character whose form is not two bytes known already, or too few bytes are left; returns where
// they stop. The forms are written before they are known to be good, and count only then: the
// room of the output has a byte for every byte of the input. Sequences of code points below
// U+0800 (overlong forms, not UTF-8) and surrogates are never in the table read, so they always
// stop a run. This is the portable way, a word at a time.
size_t convert_runs(const uint8_t* p, size_t i, size_t n, const uint16_t* forms, char*& out) {
  char* o = out;
  while (n - i >= 32 && eight_three_byte_sequences(p + i)) {
    uint32_t all = ~0u;
#pragma GCC unroll 4
    for (size_t k = 0; k < 8; k += 2) {
      const uint64_t codes = two_three_byte_codes(load_little_endian(p + i + 3 * k));
      const uint32_t both = forms[codes & 0xFFFF] | static_cast<uint32_t>(forms[codes >> 24 & 0xFFFF]) << 16;
      all &= both;
      store_little_endian_32(o + 2 * k, both);
    }
    if ((all & 0x00800080u) != 0x00800080u) break;
    o += 16;
    i += 24;
  }
  out = o;
  return i;
}

#ifdef SORAN_SSSE3_RUNS
// The forms of the eight code points in the 16-bit lanes of `codes`, in the same lanes: the
// table lookups go one by one.
__attribute__((target("ssse3"), always_inline)) inline __m128i look_up_eight(const uint16_t* forms,
                                                                            __m128i codes) {
  __m128i made = _mm_cvtsi32_si128(forms[_mm_extract_epi16(codes, 0)]);
  made = _mm_insert_epi16(made, forms[_mm_extract_epi16(codes, 1)], 1);
  made = _mm_insert_epi16(made, forms[_mm_extract_epi16(codes, 2)], 2);
  made = _mm_insert_epi16(made, forms[_mm_extract_epi16(codes, 3)], 3);
  made = _mm_insert_epi16(made, forms[_mm_extract_epi16(codes, 4)], 4);
  made = _mm_insert_epi16(made, forms[_mm_extract_epi16(codes, 5)], 5);
  made = _mm_insert_epi16(made, forms[_mm_extract_epi16(codes, 6)], 6);
  return _mm_insert_epi16(made, forms[_mm_extract_epi16(codes, 7)], 7);
}

// The same with the byte shuffles of SSSE3, which nearly every x86 processor has: the 24 bytes
// of a run are checked by two masks and their eight code points made at once, as 16-bit lanes
// of one register; only the table lookups go one by one.
__attribute__((target("ssse3"), always_inline)) inline size_t ssse3_runs(const uint8_t* p, size_t i,
                                                                         size_t n, const uint16_t* forms,
                                                                         char*& out) {
  constexpr char L = static_cast<char>(0xF0), C = static_cast<char>(0xC0);
  constexpr char l = static_cast<char>(0xE0), c = static_cast<char>(0x80);
  constexpr char Z = static_cast<char>(0x80);  // a shuffle index that gives 0
  // Bytes 0-15 and 8-23 of the run: which bits of each are fixed, and to what.
  const __m128i mask_low = _mm_setr_epi8(L, C, C, L, C, C, L, C, C, L, C, C, L, C, C, L);
  const __m128i want_low = _mm_setr_epi8(l, c, c, l, c, c, l, c, c, l, c, c, l, c, c, l);
  const __m128i mask_high = _mm_setr_epi8(C, L, C, C, L, C, C, L, C, C, L, C, C, L, C, C);
  const __m128i want_high = _mm_setr_epi8(c, l, c, c, l, c, c, l, c, c, l, c, c, l, c, c);
  // Lane k of the continuation bytes: the last in its low byte, the first in its high one. Lanes
  // 0-3 come from bytes 0-15 (sequences at 0, 3, 6, 9), lanes 4-7 from bytes 8-23 (at 12, 15,
  // 18, 21, that is 4, 7, 10, 13 there).
  const __m128i tails_low = _mm_setr_epi8(2, 1, 5, 4, 8, 7, 11, 10, Z, Z, Z, Z, Z, Z, Z, Z);
  const __m128i tails_high = _mm_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, 6, 5, 9, 8, 12, 11, 15, 14);
  // Lane k of the lead bytes, in the high byte.
  const __m128i leads_low = _mm_setr_epi8(Z, 0, Z, 3, Z, 6, Z, 9, Z, Z, Z, Z, Z, Z, Z, Z);
  const __m128i leads_high = _mm_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, Z, 4, Z, 7, Z, 10, Z, 13);
  const __m128i six_bits = _mm_set1_epi16(0x3F), high_six_bits = _mm_set1_epi16(0x3F00);
  char* o = out;
  while (n - i >= 24) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
    const __m128i fits = _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(low, mask_low), want_low),
                                       _mm_cmpeq_epi8(_mm_and_si128(high, mask_high), want_high));
    if (_mm_movemask_epi8(fits) != 0xFFFF) break;
    const __m128i tails = _mm_or_si128(_mm_shuffle_epi8(low, tails_low), _mm_shuffle_epi8(high, tails_high));
    const __m128i leads = _mm_or_si128(_mm_shuffle_epi8(low, leads_low), _mm_shuffle_epi8(high, leads_high));
    // The lead's low four bits go to the top (its high four leave the lane), the continuation
    // bytes' six bits below them.
    const __m128i codes =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(tails, six_bits), _mm_srli_epi16(_mm_and_si128(tails, high_six_bits), 2)),
                     _mm_slli_epi16(leads, 4));
    const __m128i made = look_up_eight(forms, codes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), made);
    // Every lane a form of two bytes: the top bit of each low byte.
    if ((_mm_movemask_epi8(made) & 0x5555) != 0x5555) break;
    o += 16;
    i += 24;
  }
  out = o;
  return i;
}

__attribute__((target("ssse3"))) size_t convert_runs_ssse3(const uint8_t* p, size_t i, size_t n,
                                                            const uint16_t* forms, char*& out) {
  return ssse3_runs(p, i, n, forms, out);
}

// The same instructions in the encoding of AVX, whose three operands spare the copies of
// registers that the older encoding needs (its 256-bit registers, tried, were slower: the runs
// of a text are short).
__attribute__((target("avx"))) size_t convert_runs_avx(const uint8_t* p, size_t i, size_t n,
                                                        const uint16_t* forms, char*& out) {
  return ssse3_runs(p, i, n, forms, out);
}

bool has_ssse3() { return __builtin_cpu_supports("ssse3"); }
bool has_avx() { return __builtin_cpu_supports("avx"); }
#else
size_t convert_runs_ssse3(const uint8_t* p, size_t i, size_t n, const uint16_t* forms, char*& out) {
  return convert_runs(p, i, n, forms, out);
}
size_t convert_runs_avx(const uint8_t* p, size_t i, size_t n, const uint16_t* forms, char*& out) {
  return convert_runs(p, i, n, forms, out);
}

bool has_ssse3() { return false; }
bool has_avx() { return false; }
#endif

// The widest way of converting runs that this processor has.
SjisFromUtf8Stream::Runs widest_runs() {
  if (has_avx()) return SjisFromUtf8Stream::Runs::Avx;
  return has_ssse3() ? SjisFromUtf8Stream::Runs::Ssse3 : SjisFromUtf8Stream::Runs::Portable;
}

}  // namespace

SjisFromUtf8Stream::SjisFromUtf8Stream(std::string_view replacement)
    : cd_(open_converter(wide_descriptor_)),
      forms_(0x10000, NOT_LOOKED_UP),
      low_forms_(0x800, NOT_LOOKED_UP),
      replacement_(replacement),
      runs_(widest_runs()) {
  if (cd_ == reinterpret_cast<void*>(-1)) {
    std::fprintf(stderr, "soran: the C library cannot convert UTF-8 to CP932\n");
    std::abort();
  }
}

SjisFromUtf8Stream::~SjisFromUtf8Stream() { iconv_close(descriptor(cd_)); }

bool SjisFromUtf8Stream::processor_has(Runs runs) {
  switch (runs) {
    case Runs::Avx: return has_avx();
    case Runs::Ssse3: return has_ssse3();
    case Runs::Portable: return true;
  }
  return false;
}

void SjisFromUtf8Stream::feed(std::string_view piece, std::string& out) { out.append(feed(piece)); }

void SjisFromUtf8Stream::finish(std::string& out) { out.append(finish()); }

size_t SjisFromUtf8Stream::room_for(size_t piece_bytes) const {
  // No character grows but a bad byte, which becomes the whole replacement.
  return (pending_.size() + piece_bytes) * std::max<size_t>(1, replacement_.size());
}

std::string_view SjisFromUtf8Stream::feed(std::string_view piece) {
  const size_t room = room_for(piece.size());
  if (room_.size() < room) room_.resize(room);
  return std::string_view(room_.data(), feed(piece, room_.data()));
}

size_t SjisFromUtf8Stream::feed(std::string_view piece, char* room) {
  char* o = room;
  if (!pending_.empty()) {
    // The unfinished sequence of the last piece (three bytes at most) is finished with the first
    // bytes of this one, which decide it whatever they are; the rest is converted where it lies.
    const size_t kept = pending_.size();
    const size_t taken = std::min<size_t>(piece.size(), 4);
    pending_.append(piece.substr(0, taken));
    const size_t used = convert(pending_, false, o);
    if (used < kept || taken == piece.size()) {
      pending_.erase(0, used);  // the piece was too short to decide it, and is all kept
      return static_cast<size_t>(o - room);
    }
    piece.remove_prefix(used - kept);
    pending_.clear();
  }
  const size_t used = convert(piece, false, o);
  pending_.assign(piece.substr(used));
  return static_cast<size_t>(o - room);
}

std::string_view SjisFromUtf8Stream::finish() {
  const size_t room = pending_.size() * std::max<size_t>(1, replacement_.size());
  if (room_.size() < room) room_.resize(room);
  char* o = room_.data();
  convert(pending_, true, o);
  pending_.clear();
  return std::string_view(room_.data(), static_cast<size_t>(o - room_.data()));
}

// The Shift-JIS form of one character of the basic plane, asked of the C library the first time
// the character comes.
uint16_t SjisFromUtf8Stream::form_of(uint32_t code, const uint8_t* utf8, size_t length) {
  uint16_t& form = code < 0x800 ? low_forms_[code] : forms_[code];
  if (form != NOT_LOOKED_UP) return form;
  char bytes[4];
  wchar_t wide = static_cast<wchar_t>(code);
  char* src = wide_descriptor_ ? reinterpret_cast<char*>(&wide)
                               : reinterpret_cast<char*>(const_cast<uint8_t*>(utf8));
  size_t left = wide_descriptor_ ? sizeof wide : length;
  char* dst = bytes;
  size_t room = sizeof bytes;
  // No reset before the call: a whole character leaves the converter in its first state,
  // whether it has a form or not.
  size_t r = iconv(descriptor(cd_), &src, &left, &dst, &room);
  size_t made = sizeof bytes - room;
  if (r == static_cast<size_t>(-1) || left != 0 || made == 0 || made > 2) {
    form = NO_FORM;
  } else if (made == 1) {
    form = static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) << 8 | SINGLE_BYTE);
  } else {
    form = static_cast<uint16_t>(static_cast<uint8_t>(bytes[1]) << 8 | static_cast<uint8_t>(bytes[0]));
  }
  return form;
}

// The characters of most texts: ASCII, and three-byte sequences whose form is known already
// (every character goes through `form_of` once, the first time it comes, which also tells
// whether it is Japanese). Converts from `i` until a character that needs more care, or the
// last bytes, and returns where it stopped. A run of eight sequences (most of a Japanese text) is
// told by three masks and converted without a branch for each character; sequences of code
// points below U+0800 (overlong forms, not UTF-8) are never in the table that it reads, so they
// always take the careful way.
size_t SjisFromUtf8Stream::convert_common(const uint8_t* p, size_t i, size_t n, char*& out) const {
  const uint16_t* forms = forms_.data();
  char* o = out;
  while (n - i >= 8) {
    switch (runs_) {
      case Runs::Avx: i = convert_runs_avx(p, i, n, forms, o); break;
      case Runs::Ssse3: i = convert_runs_ssse3(p, i, n, forms, o); break;
      case Runs::Portable: i = convert_runs(p, i, n, forms, o); break;
    }
    if (n - i < 8) break;
    const uint64_t w = load_little_endian(p + i);
    // Two sequences of a lead byte 1110xxxx and two continuation bytes 10xxxxxx.
    if ((w & 0xC0C0F0C0C0F0u) == 0x8080E08080E0u) {
      const uint64_t codes = two_three_byte_codes(w);
      const uint16_t a = forms[codes & 0xFFFF], b = forms[codes >> 24 & 0xFFFF];
      if (is_two_bytes(a & b)) {
        store_little_endian_32(o, a | static_cast<uint32_t>(b) << 16);
        o += 4;
        i += 6;
        continue;
      }
    }
    if ((w & 0x8080808080808080u) == 0) {  // eight ASCII bytes, the same in both
      std::memcpy(o, p + i, 8);
      o += 8;
      i += 8;
      continue;
    }
    if ((w & 0x80u) == 0) {
      *o++ = static_cast<char>(w & 0xFF);
      ++i;
      continue;
    }
    if ((w & 0xC0C0F0u) != 0x8080E0u) break;
    const uint16_t form = forms[two_three_byte_codes(w) & 0xFFFF];
    if (form < SINGLE_BYTE) break;  // not looked up yet, or no form
    o = put_form(form, o);  // a half-width katakana among them
    i += 3;
  }
  out = o;
  return i;
}

size_t SjisFromUtf8Stream::convert(std::string_view bytes, bool at_end, char*& out) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  char* o = out;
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
      o = put_form(form, o);
      i += length;
    }
  }
  out = o;
  return i;
}

}  // namespace soran
