#include "records/field_values.h"

#include "text/sjis.h"

namespace soran {

int parse_decimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value <= 32768) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value > 32767) return 32767;
  if (value < -32768) return -32768;
  return static_cast<int>(value);
}

std::string_view up_to_nul(std::string_view line) {
  return line.substr(0, line.find('\0'));
}

}  // namespace soran
