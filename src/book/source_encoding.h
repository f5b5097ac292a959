// Source files in UTF-8. Most Japanese text files written today are UTF-8, while the composer
// and the book speak Shift-JIS. A UTF-8 source is recognised by its byte-order mark, or by being
// valid UTF-8 through and through (but for a last character that the end of a file cut short
// cuts off, which becomes 〓) with at least one three-byte sequence of Japanese: a kana, a kanji, a Japanese mark (U+3000..U+9FFF, U+F900..U+FAFF, U+FF00..U+FFEF). Shift-JIS text with
// kanji or kana is almost never valid UTF-8, but a few Shift-JIS bytes can be: half-width
// katakana after a kanji lead ("ﾈｺ" is C8 BA, a two-byte UTF-8 sequence), so a file whose
// non-ASCII bytes form only two-byte (or four-byte) sequences stays Shift-JIS. A UTF-8 source is
// turned into Shift-JIS (CP932) as a stream before it is composed. The book stays Shift-JIS; the
// source on disk is left as it is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "machine/text_file.h"

namespace soran {

// 〓, the mark that stands for a character that Shift-JIS cannot hold.
constexpr char GETA_MARK[] = "\x81\xAC";
constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";

// Follows a byte stream piece by piece and tells whether the whole of it is valid UTF-8 and
// whether it holds a three-byte sequence of Japanese. A sequence may be split across pieces.
class Utf8Scanner {
 public:
  void feed(std::string_view bytes);
  // After the last piece: valid to the end. A sequence cut off by the end of the text (a file cut
  // short in its last character) does not make it invalid: what comes before it decides.
  bool valid() const { return valid_; }
  bool has_japanese() const { return japanese_; }
  // Once invalid, nothing later can make the stream valid again.
  bool failed() const { return !valid_; }

 private:
  void step(uint8_t byte);

  bool valid_ = true;
  bool japanese_ = false;
  int pending_ = 0;        // continuation bytes still expected
  int length_ = 0;         // bytes of the sequence under way
  uint32_t code_ = 0;      // its code point so far
  uint8_t low_ = 0x80;     // range of the next continuation byte (narrowed after E0, ED, F0, F4)
  uint8_t high_ = 0xBF;
};

// True when the bytes of a whole source file are UTF-8 as described above.
bool is_utf8_source(std::string_view bytes);

// The Shift-JIS (CP932) form of a UTF-8 source: the byte-order mark dropped, line ends kept, and
// every character without a CP932 form (and every byte that is not UTF-8) replaced by 〓. Files
// are converted in pieces through the same rule (SjisFromUtf8Stream).
std::string utf8_source_to_sjis(std::string_view utf8);

// A source file opened for composing or viewing.
struct SourceText {
  std::unique_ptr<TextFile> file;  // open for reading; null when the file cannot be read
  uint64_t size = 0;               // bytes of the text as it is read: the converted size for UTF-8
  bool converted = false;          // the file was UTF-8 and is read in its Shift-JIS form
};

// Opens the host file `host_path` as Shift-JIS text: a Shift-JIS file as it is, a UTF-8 file
// through its converted form (converted piece by piece into an unnamed temporary file that goes
// when the TextFile is closed, so memory stays flat whatever the size). File positions are those
// of the text read, so a viewer can seek in it.
SourceText open_source_text(const std::string& host_path);

}  // namespace soran
