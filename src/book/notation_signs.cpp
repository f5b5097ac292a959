#include "book/notation_signs.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "text/byte_mask.h"
#include "text/sjis.h"

namespace soran {

namespace {

// The text is searched 64 bytes at a time, each byte's class one bit of a mask.
constexpr size_t BLOCK_BYTES = 64;

// The lead range of Shift-JIS, 81h..9Fh and E0h..FCh, is one range once bit 5 is flipped:
// A1h..BFh and C0h..DCh, so that a byte is told by one test.
constexpr uint8_t LEAD_FLIP = 0x20;
constexpr uint8_t FLIPPED_LEAD_FIRST = 0x81 ^ LEAD_FLIP;
constexpr uint8_t FLIPPED_LEAD_SPAN = (0xFC ^ LEAD_FLIP) - FLIPPED_LEAD_FIRST + 1;
static_assert([] {
  for (unsigned b = 0; b < 256; ++b) {
    const bool flipped_in_range =
        static_cast<uint8_t>((b ^ LEAD_FLIP) - FLIPPED_LEAD_FIRST) < FLIPPED_LEAD_SPAN;
    if (is_sjis_lead(static_cast<uint8_t>(b)) != flipped_in_range) return false;
  }
  return true;
}());
static_assert(is_sjis_lead(SIGN_LEAD));

// The trails of the signs are 62h and two pairs, 6Dh 6Eh and 73h 74h; a pair is one value once
// 1 is added and the lowest bit cleared, so that three comparisons tell a trail instead of five.
constexpr uint8_t LONE_TRAIL = 0x62, FIRST_PAIR = 0x6E, SECOND_PAIR = 0x74, PAIR_BITS = 0xFE;
constexpr bool is_sign_trail(uint8_t b) {
  const uint8_t paired = static_cast<uint8_t>(b + 1) & PAIR_BITS;
  return b == LONE_TRAIL || paired == FIRST_PAIR || paired == SECOND_PAIR;
}
static_assert([] {
  for (unsigned b = 0; b < 256; ++b) {
    bool listed = false;
    for (uint8_t t : SIGN_TRAILS) listed = listed || b == t;
    if (is_sign_trail(static_cast<uint8_t>(b)) != listed) return false;
  }
  return true;
}());

// What a block holds, bit k for byte k.
struct BlockMasks {
  uint64_t signs = 0;       // 81h followed by a sign's trail, wherever it stands
  uint64_t line_feeds = 0;  // when asked for
};

// The masks of the 64 bytes at `p`; the byte after them is read too, for the trail of a sign at
// the last.
template <bool LINE_ENDS>
BlockMasks block_masks(const uint8_t* p) {
  const Bytes16 sign_lead = Bytes16{} + SIGN_LEAD;
  const Bytes16 line_feed = Bytes16{} + static_cast<unsigned char>('\n');
  BlockMasks masks;
#pragma GCC unroll 4
  for (unsigned k = 0; k < BLOCK_BYTES / 16; ++k) {
    const Bytes16 first = load_bytes16(p + 16 * k), second = load_bytes16(p + 16 * k + 1);
    const Bytes16 paired = (second + 1) & PAIR_BITS;  // as is_sign_trail has it
    const auto trail = (second == LONE_TRAIL) | (paired == FIRST_PAIR) | (paired == SECOND_PAIR);
    const unsigned shift = 16 * k;
    masks.signs |= uint64_t{byte_mask((first == sign_lead) & trail)} << shift;
    if constexpr (LINE_ENDS) masks.line_feeds |= uint64_t{byte_mask(first == line_feed)} << shift;
  }
  return masks;
}

// The bytes in the lead range of the 64 at `p`.
uint64_t lead_mask(const uint8_t* p) {
  uint64_t leads = 0;
#pragma GCC unroll 4
  for (unsigned k = 0; k < BLOCK_BYTES / 16; ++k) {
    const Bytes16 bytes = load_bytes16(p + 16 * k);
    leads |= uint64_t{byte_mask(((bytes ^ LEAD_FLIP) - FLIPPED_LEAD_FIRST) < FLIPPED_LEAD_SPAN)}
             << (16 * k);
  }
  return leads;
}

// The bytes of `leads` that begin a character. A byte outside the lead range always ends a
// character (a single byte or a trail), so each run of lead-range bytes after one is pairs of a
// lead and its trail: the bytes at an even distance from the run's start begin characters. A
// run that goes on from the block before starts there; `first_is_trail` (0 or 1) tells whether
// its first byte here is the trail of a lead at the end of that block.
uint64_t character_starts(uint64_t leads, uint64_t first_is_trail) {
  constexpr uint64_t EVEN_BITS = 0x5555'5555'5555'5555;
  const uint64_t run_starts = leads & ~((leads << 1) | first_is_trail);
  // Adding a run's start to the run carries through it and clears it: what is cleared is the
  // runs that start on an even bit. A run going on with a trail has no start, so counts as odd.
  const uint64_t even_runs = leads & ~(leads + (run_starts & EVEN_BITS));
  // Even bits begin characters in the runs that start on one, odd bits in the others.
  return leads & ~(even_runs ^ EVEN_BITS);
}

// The number of set bits of `bits`, by halves, quarters and so on: the x86-64 baseline has no
// instruction for it, and a call for each block would cost more than this.
size_t count_bits(uint64_t bits) {
  bits -= (bits >> 1) & 0x5555'5555'5555'5555;
  bits = (bits & 0x3333'3333'3333'3333) + ((bits >> 2) & 0x3333'3333'3333'3333);
  bits = (bits + (bits >> 4)) & 0x0F0F'0F0F'0F0F'0F0F;
  return static_cast<size_t>((bits * 0x0101'0101'0101'0101) >> 56);
}

// Writes `base` plus the place of each set bit of `bits` at `out`, in order, and returns how
// many there were. They are written eight at a time whether there are eight or not, so that
// their number steers a branch only for each eight; the room past them up to eight places is
// written over.
[[gnu::always_inline]] inline size_t write_positions(uint64_t bits, size_t base, size_t* out) {
  constexpr uint64_t LAST_BIT = uint64_t{1} << 63;  // keeps the count of zeros in range
  const size_t count = count_bits(bits);
  size_t written = 0;
  do {
#pragma GCC unroll 8
    for (size_t k = 0; k < 8; ++k) {
      out[written + k] = base + static_cast<unsigned>(std::countr_zero(bits | LAST_BIT));
      bits &= bits - 1;
    }
    written += 8;
  } while (written < count);
  return count;
}

// Whether the first byte of the block at `at` of `p` is the trail of a lead that ends the block
// before it, given that of the block at `known_at` (before or at `at`), when the blocks between
// were not looked at. The run of lead-range bytes that ends the block before decides; only a
// block all in the lead range leaves the question to the one before it, with the same answer,
// as its length is even.
uint64_t first_is_trail_at(const uint8_t* p, size_t at, size_t known_at, uint64_t known) {
  for (; at > known_at; at -= BLOCK_BYTES) {
    const uint64_t leads = lead_mask(p + at - BLOCK_BYTES);
    if (leads != ~uint64_t{0}) return character_starts(leads, 0) >> 63;
  }
  return known;
}

}  // namespace

size_t* SignSearch::Room::make_room(size_t used, size_t more) {
  if (used + more <= size) return places.get();
  const size_t grown = std::max({2 * size, used + more, size_t{256}});
  std::unique_ptr<size_t[]> larger(new size_t[grown]);
  if (used > 0) std::memcpy(larger.get(), places.get(), used * sizeof(size_t));
  places = std::move(larger);
  size = grown;
  return places.get();
}

template <bool LINE_ENDS>
FoundSigns SignSearch::find_all(const uint8_t* p, size_t end) {
  // What one block may add: a place for each byte, and the eight written past the last.
  constexpr size_t BLOCK_PLACES = BLOCK_BYTES + 8;
  size_t* signs = signs_.make_room(0, BLOCK_PLACES);
  size_t* line_ends = LINE_ENDS ? line_ends_.make_room(0, BLOCK_PLACES) : nullptr;
  size_t sign_count = 0, line_end_count = 0;
  // The block whose first byte is known to be a trail or not, and which: the text begins on a
  // character.
  size_t known_at = 0;
  uint64_t known_first_is_trail = 0;
  // The last bytes, followed by zeros, which are neither signs, trails, leads nor line feeds.
  uint8_t rest[BLOCK_BYTES + 16] = {};
  for (size_t at = 0; at < end; at += BLOCK_BYTES) {
    const uint8_t* block = p + at;
    if (end - at < BLOCK_BYTES + 1) {
      std::memcpy(rest, block, end - at);
      block = rest;
    }
    const BlockMasks masks = block_masks<LINE_ENDS>(block);
    // Which 81h begin a character is asked only in a block that has them: two blocks in three
    // of ordinary library texts have none.
    if (masks.signs != 0) {
      const uint64_t first_is_trail = first_is_trail_at(p, at, known_at, known_first_is_trail);
      const uint64_t starts = character_starts(lead_mask(block), first_is_trail);
      known_at = at + BLOCK_BYTES;
      known_first_is_trail = starts >> 63;
      if (const uint64_t found = masks.signs & starts; found != 0) {
        if (sign_count + BLOCK_PLACES > signs_.size) {
          signs = signs_.make_room(sign_count, BLOCK_PLACES);
        }
        sign_count += write_positions(found, at, signs + sign_count);
      }
    }
    // Most blocks of most texts hold no line feed, the others mostly one: a branch for each
    // costs less here than the writing of eight.
    if (LINE_ENDS && masks.line_feeds != 0) {
      if (line_end_count + BLOCK_PLACES > line_ends_.size) {
        line_ends = line_ends_.make_room(line_end_count, BLOCK_PLACES);
      }
      for (uint64_t bits = masks.line_feeds; bits != 0; bits &= bits - 1) {
        line_ends[line_end_count++] = at + static_cast<unsigned>(std::countr_zero(bits));
      }
    }
  }
  return {std::span<const size_t>(signs, sign_count),
          std::span<const size_t>(line_ends, line_end_count)};
}

FoundSigns SignSearch::find(std::string_view text, size_t end, bool line_ends) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  return line_ends ? find_all<true>(p, end) : find_all<false>(p, end);
}

}  // namespace soran
