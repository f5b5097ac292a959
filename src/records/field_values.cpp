/*
 * Reads bounded decimal numbers from text fields and ends lines at their first NUL byte.
 */
#include "records/field_values.h"

#include <cstdint>

#include "text/sjis.h"

namespace soran {

namespace {

// The number at the start of `text`, held to -limit - 1..limit.
int parse_bounded_decimal(std::string_view text, long long limit) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Further digits are passed over once the value exceeds limit + 1, so it cannot overflow: with
    // limit 32767, 999999 stops growing at 99999 and gives 32767.
    if (value <= limit + 1) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value > limit) return static_cast<int>(limit);
  if (value < -limit - 1) return static_cast<int>(-limit - 1);
  return static_cast<int>(value);
}

}  // namespace

int parse_decimal(std::string_view text) { return parse_bounded_decimal(text, INT16_MAX); }

int parse_page_number(std::string_view text) { return parse_bounded_decimal(text, INT32_MAX); }

std::string_view up_to_nul(std::string_view line) {
  // Without a NUL, find gives npos and substr keeps the whole line.
  return line.substr(0, line.find('\0'));
}

}  // namespace soran
