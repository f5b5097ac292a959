// The tables of characters that external-character notes name, written at build time (see
// tools/generate/generate_jis_tables.cpp). Read them through book/external_character.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace soran {

struct JisX0213Character {
  uint32_t code;     // plane << 16 | row << 8 | cell
  uint32_t unicode;  // its one code point, 0 when it is a sequence of several
  uint16_t cp932;    // its CP932 bytes (lead << 8 | trail, or one byte), 0 when CP932 lacks it
};

// Every character of JIS X 0213, in the order of `code`.
extern const JisX0213Character JISX0213_CHARACTERS[];
extern const size_t JISX0213_CHARACTER_COUNT;
// Indexes into JISX0213_CHARACTERS of those with a code point, in the order of the code point.
extern const uint16_t JISX0213_BY_UNICODE[];
extern const size_t JISX0213_BY_UNICODE_COUNT;

struct Cp932Character {
  uint32_t unicode;
  uint16_t cp932;
};

// Every two-byte character of CP932, in the order of its code point.
extern const Cp932Character CP932_CHARACTERS[];
extern const size_t CP932_CHARACTER_COUNT;

}  // namespace soran
