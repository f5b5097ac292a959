// Any bytes as a text of the public-domain library's convention: tidying never fails, and a text
// of whole Shift-JIS characters stays whole characters line by line; the lines that go out are
// never more than the lines that came in, the page-break lines made of notes and, above a legend,
// the empty lines between its title lines. The annotations are spans of the plain text, in the
// order of their begin, each within one line.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "book/notation_filter.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace {

// Every lead byte has its trail byte after it on the same line.
bool whole_characters(std::string_view sjis) {
  for (size_t i = 0; i < sjis.size(); ++i) {
    if (!soran::is_sjis_lead(static_cast<uint8_t>(sjis[i]))) continue;
    if (++i >= sjis.size() || sjis[i] == '\n') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  soran::TextAnnotations annotations;
  std::string plain = soran::tidy_notation_text(bytes, &annotations);
  uint64_t last_begin = 0;
  for (const soran::TextAnnotation& a : annotations) {
    if (a.begin >= a.end || a.end > plain.size() || a.begin < last_begin) abort();
    if (plain.find('\n', a.begin) < a.end) abort();
    last_begin = a.begin;
  }
  // Recording the annotations changes nothing of the text.
  if (soran::tidy_notation_text(bytes) != plain) abort();
  if (whole_characters(bytes) && !whole_characters(plain)) abort();
  size_t lines_in = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  size_t lines_out = static_cast<size_t>(std::count(plain.begin(), plain.end(), '\n'));
  size_t notes = 0;
  for (size_t at = bytes.find("\x81\x6D\x81\x94"); at != std::string_view::npos; at = bytes.find("\x81\x6D\x81\x94", at + 1)) ++notes;
  // A legend is known by the convention's heading or by a line of its own content; only above
  // one do title lines get empty lines between them.
  static const std::string legend_signs[] = {soran::sj("【テキスト中に現れる記号について】"), soran::sj("《》："),
                                             soran::sj("［＃］："), soran::sj("｜："), soran::sj("（例）")};
  bool legend = false;
  for (const std::string& sign : legend_signs) legend = legend || bytes.find(sign) != std::string_view::npos;
  size_t title_gaps = legend ? soran::LEGEND_HEAD_LINES : 0;
  if (lines_out > lines_in + 2 * notes + 1 + title_gaps) abort();
  return 0;
}
