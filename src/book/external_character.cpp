/*
 * Binary searches over tables sorted at build time, each answering 0 for a miss; a code point
 * reaches its CP932 bytes directly or through its JIS X 0213 code.
 */
#include "book/external_character.h"

#include <algorithm>

#include "book/jis_tables.h"

namespace soran {

namespace {

const JisX0213Character* find_jisx0213(uint32_t code) {
  const JisX0213Character* end = JISX0213_CHARACTERS + JISX0213_CHARACTER_COUNT;
  const JisX0213Character* found = std::lower_bound(
      JISX0213_CHARACTERS, end, code, [](const JisX0213Character& c, uint32_t value) { return c.code < value; });
  // The search stops at the first code not below the one sought, perhaps a later character or the
  // end, so equality must be checked.
  return found != end && found->code == code ? found : nullptr;
}

}  // namespace

uint16_t cp932_of_jisx0213(uint32_t code) {
  const JisX0213Character* found = find_jisx0213(code);
  // 0 covers both an unlisted code and a listed character without CP932 bytes.
  return found ? found->cp932 : 0;
}

uint32_t jisx0213_of_unicode(uint32_t unicode) {
  if (unicode == 0) return 0;
  const uint16_t* end = JISX0213_BY_UNICODE + JISX0213_BY_UNICODE_COUNT;
  // The elements are indexes but the value sought is a code point, so each comparison goes through
  // the character table.
  const uint16_t* found = std::lower_bound(JISX0213_BY_UNICODE, end, unicode, [](uint16_t index, uint32_t value) {
    return JISX0213_CHARACTERS[index].unicode < value;
  });
  return found != end && JISX0213_CHARACTERS[*found].unicode == unicode ? JISX0213_CHARACTERS[*found].code : 0;
}

uint16_t cp932_of_unicode(uint32_t unicode) {
  if (unicode == 0) return 0;
  const Cp932Character* end = CP932_CHARACTERS + CP932_CHARACTER_COUNT;
  const Cp932Character* found = std::lower_bound(
      CP932_CHARACTERS, end, unicode, [](const Cp932Character& c, uint32_t value) { return c.unicode < value; });
  return found != end && found->unicode == unicode ? found->cp932 : 0;
}

}  // namespace soran
