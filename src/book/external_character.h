// The characters that the library's external-character notes name, by their JIS X 0213
// plane-row-cell or by their code point, and what of them CP932 can set.
#pragma once

#include <cstdint>

namespace soran {

// The CP932 bytes (lead << 8 | trail, or one byte) of a JIS X 0213 character given as
// plane << 16 | row << 8 | cell; 0 when CP932 lacks it.
uint16_t cp932_of_jisx0213(uint32_t code);

// The JIS X 0213 code (plane << 16 | row << 8 | cell) of a code point; 0 when JIS X 0213 lacks it.
uint32_t jisx0213_of_unicode(uint32_t unicode);

// The CP932 bytes of a code point; 0 when CP932 lacks it.
uint16_t cp932_of_unicode(uint32_t unicode);

}  // namespace soran
