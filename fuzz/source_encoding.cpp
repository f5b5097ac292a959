// Any bytes as a source file: telling UTF-8 from Shift-JIS gives the same answer however the
// bytes are split into pieces; a UTF-8 source converts into whole Shift-JIS characters with its
// line ends kept, and the same however it is split. Any bytes as a path: what a line shows of it fits the line and never holds half
// a character.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "book/source_encoding.h"
#include "chooser/chooser_path.h"
#include "text/sjis.h"
#include "text/sjis_stream.h"
#include "text/system_text.h"

namespace {

// Every lead byte has its trail byte after it.
bool whole_characters(std::string_view sjis) {
  for (size_t i = 0; i < sjis.size(); ++i) {
    if (soran::is_sjis_lead(static_cast<uint8_t>(sjis[i])) && ++i >= sjis.size()) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  soran::Utf8Scanner whole;
  whole.feed(bytes);
  soran::Utf8Scanner pieces;
  pieces.feed(bytes.substr(0, cut));
  pieces.feed(bytes.substr(cut));
  if (whole.valid() != pieces.valid() || whole.has_japanese() != pieces.has_japanese()) abort();
  if (soran::is_utf8_source(bytes) != (bytes.starts_with(soran::UTF8_BOM) || (whole.valid() && whole.has_japanese()))) {
    abort();
  }

  // The stream that converts a source tells UTF-8 by the same rule while it converts.
  {
    soran::SjisFromUtf8Stream stream(soran::GETA_MARK);
    std::string ignored;
    stream.feed(bytes.substr(0, cut), ignored);
    stream.feed(bytes.substr(cut), ignored);
    stream.finish(ignored);
    if (stream.valid_utf8() != whole.valid()) abort();
    if (whole.valid() && stream.has_japanese() != whole.has_japanese()) abort();
  }

  if (soran::is_utf8_source(bytes)) {
    std::string sjis = soran::utf8_source_to_sjis(bytes);
    if (!whole_characters(sjis)) abort();
    // Fed in two pieces, the stream gives the bytes of the C library's converter.
    std::string_view text = bytes.starts_with(soran::UTF8_BOM) ? bytes.substr(3) : bytes;
    soran::SjisFromUtf8Stream stream(soran::GETA_MARK);
    std::string streamed;
    stream.feed(text.substr(0, std::min(cut, text.size())), streamed);
    stream.feed(text.substr(std::min(cut, text.size())), streamed);
    stream.finish(streamed);
    std::string by_library;
    soran::utf8_to_sjis(text, by_library, soran::GETA_MARK);
    if (streamed != sjis || streamed != by_library) abort();
    if (whole.valid() && std::count(sjis.begin(), sjis.end(), '\n') != std::count(bytes.begin(), bytes.end(), '\n')) {
      abort();
    }
  }

  size_t width = size == 0 ? 0 : data[size - 1] % 90;
  std::string shown = soran::fit_path_to_width(bytes, width);
  if (shown.size() > width) abort();
  if (whole_characters(bytes) && !whole_characters(shown)) abort();
  return 0;
}
