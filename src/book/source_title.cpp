#include "book/source_title.h"

#include <string_view>

#include "text/sjis.h"

namespace soran {

namespace {

constexpr size_t LINE_BYTES = 1023;  // bytes of a line looked at, as the composer reads it

// The line without its control bytes and without the spaces around its text.
std::string trimmed(std::string_view line) {
  std::string text;
  for (size_t i = 0; i < line.size(); ++i) {
    auto b = static_cast<uint8_t>(line[i]);
    if (is_sjis_lead(b) && i + 1 < line.size()) {
      text += line.substr(i++, 2);
    } else if (b >= 0x20 && b != 0x7F) {
      text += line[i];
    } else if (b == '\t') {
      text += ' ';
    }
  }
  auto space_at = [&](size_t at) { return text[at] == ' '; };
  auto wide_space_at = [&](size_t at) { return text.compare(at, 2, "\x81\x40") == 0; };
  size_t start = 0;
  while (start < text.size()) {
    if (space_at(start)) {
      start += 1;
    } else if (wide_space_at(start)) {
      start += 2;
    } else {
      break;
    }
  }
  text.erase(0, start);
  // From the end, only whole characters: find where the last character that is not a space ends.
  size_t end = 0;
  for (size_t i = 0; i < text.size();) {
    size_t len = is_sjis_lead(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (!space_at(i) && !(len == 2 && wide_space_at(i))) end = i + len;
    i += len;
  }
  text.resize(end);
  return text;
}

}  // namespace

std::string source_title(TextFile& source, size_t width) {
  source.seek(0);
  std::string line;
  std::string title;
  while (title.empty() && source.gets(line, LINE_BYTES)) title = trimmed(line);
  source.seek(0);
  return cut_to_width(title, width);
}

}  // namespace soran
