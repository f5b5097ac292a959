/*
 * Copies a text byte by byte, replacing control characters with visible hex codes.
 */
#include "text/printable.h"

#include <cstdint>
#include <cstdio>

namespace soran {

namespace {

void append_escaped(std::string& out, uint8_t byte) {
  // Room for four characters and the NUL: 1Bh becomes \x1B.
  char code[5];
  std::snprintf(code, sizeof code, "\\x%02X", byte);
  out += code;
}

}  // namespace

std::string escape_control_characters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b < 0x20 || b == 0x7F) {
      append_escaped(out, b);
    } else if (b == 0xC2 && i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) >= 0x80 &&
               static_cast<uint8_t>(text[i + 1]) <= 0x9F) {
      append_escaped(out, b);
      // The increment consumes the second byte, so C2h 9Bh gives \xC2\x9B once; a C2h before any
      // other byte is copied unchanged.
      append_escaped(out, static_cast<uint8_t>(text[++i]));
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace soran
