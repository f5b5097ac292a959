// UTF-8 turned into Shift-JIS (CP932) piece by piece, as a file is read: memory stays the same
// whatever the size of the text, and a character split between two pieces converts whole.
// The forms are the C library's CP932 converter's, byte for byte; each character is asked of it
// once and kept in a table, since asking it for every character of a long text costs several
// times the rest of the conversion. Each stream has its own converter and table, so streams in
// different threads do not meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace soran {

// Kana, kanji and the Japanese marks (U+3000..U+9FFF, U+F900..U+FAFF, U+FF00..U+FFEF): the
// characters that make a valid UTF-8 file a Japanese text in UTF-8.
constexpr bool is_japanese_code_point(uint32_t c) {
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

class SjisFromUtf8Stream {
 public:
  // Every character without a CP932 form, and every byte that is not UTF-8, becomes
  // `replacement`. A converter that the C library cannot open aborts, as `sj` does.
  explicit SjisFromUtf8Stream(std::string_view replacement);
  ~SjisFromUtf8Stream();
  SjisFromUtf8Stream(const SjisFromUtf8Stream&) = delete;
  SjisFromUtf8Stream& operator=(const SjisFromUtf8Stream&) = delete;

  // Appends to `out` the Shift-JIS form of `piece`; an unfinished sequence at its end waits for
  // the next piece.
  void feed(std::string_view piece, std::string& out);
  // After the last piece: a sequence left unfinished becomes the replacement.
  void finish(std::string& out);
  // The same, giving the Shift-JIS bytes in the stream's own room, good until the next call:
  // for a reader that only passes them on, without a copy.
  std::string_view feed(std::string_view piece);
  std::string_view finish();
  // The same, straight into the caller's `room` of at least `room_for(piece.size())` bytes, for
  // a reader that keeps the whole text: returns the bytes made.
  size_t feed(std::string_view piece, char* room);
  size_t room_for(size_t piece_bytes) const;
  // No replacement was needed so far.
  bool clean() const { return clean_; }
  // The bytes so far were valid UTF-8 (after `finish`: to the end; a sequence cut off by the end
  // of the text, as in a file cut short, does not count against it), and one of them was a
  // three-byte sequence of a Japanese character. A source is told from
  // Shift-JIS by these while it is converted.
  bool valid_utf8() const { return valid_; }
  bool has_japanese() const { return japanese_; }

  // How runs of kana and kanji are converted: a word at a time, or eight at once with the byte
  // shuffles of SSSE3, in their first encoding or in that of AVX. All give the same bytes; a
  // stream takes the widest the processor has, and the tests try each. (Sixteen at once in the
  // 256-bit registers of AVX2, with or without its gathered lookups, took fewer instructions but
  // more time: the runs of a text are short, a few dozen characters.)
  enum class Runs { Portable, Ssse3, Avx };
  static bool processor_has(Runs runs);
  void use_runs(Runs runs) { runs_ = runs; }

 private:
  // Converts `bytes` into the room at `out`, which it moves on, and returns how many were taken:
  // all but an unfinished sequence at their end, which waits for more unless `at_end`. The room
  // has `replacement_.size()` bytes (at least one) for each byte.
  size_t convert(std::string_view bytes, bool at_end, char*& out);
  size_t convert_common(const uint8_t* p, size_t i, size_t n, char*& out) const;
  uint16_t form_of(uint32_t code, const uint8_t* utf8, size_t length);

  bool wide_descriptor_ = false;  // the descriptor converts from wchar_t, not from UTF-8
  void* cd_;                      // the iconv descriptor
  // The Shift-JIS form of each character of the basic plane from U+0800 on; those below it are
  // kept apart, so that an overlong three-byte form never finds a form in the table of the
  // common characters.
  std::vector<uint16_t> forms_;
  std::vector<uint16_t> low_forms_;
  std::string pending_;   // the unfinished sequence at the end of the last piece
  std::string replacement_;
  std::vector<char> room_;  // where the pieces are converted; it only grows
  Runs runs_;
  bool clean_ = true;
  bool valid_ = true;
  bool japanese_ = false;
};

}  // namespace soran
