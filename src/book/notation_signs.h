// The search of a text for the signs of the notation (｜ ［ ］ 《 》) and its line feeds, the
// first look the notation filter takes at each block of the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace soran {

// The signs of the notation are 81h followed by one of these trail bytes.
constexpr uint8_t SIGN_LEAD = 0x81;
constexpr uint8_t SIGN_TRAILS[] = {0x62, 0x6D, 0x6E, 0x73, 0x74};  // ｜ ［ ］ 《 》

// What a search found: positions in the searched text, in order, valid until the next search.
struct FoundSigns {
  std::span<const size_t> signs;
  std::span<const size_t> line_ends;
};

// The search, with the room for what it finds: it grows as the texts searched need and is not
// cleared, so that a reader that searches block after block sets it up once.
class SignSearch {
 public:
  // The positions of the signs in the first `end` bytes of `text`, each standing on a character
  // of its own, the text beginning on one; with `line_ends`, also those of its line feeds, so
  // that a block of many lines is searched once.
  FoundSigns find(std::string_view text, size_t end, bool line_ends = false);

 private:
  struct Room {
    std::unique_ptr<size_t[]> places;
    size_t size = 0;
    // The room, with `more` places after the first `used`, which it keeps.
    size_t* make_room(size_t used, size_t more);
  };

  template <bool LINE_ENDS>
  FoundSigns find_all(const uint8_t* text, size_t end);

  Room signs_, line_ends_;
};

}  // namespace soran
