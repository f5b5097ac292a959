// Sixteen bytes compared at once, as the scans of a text do (line ends, CRs, the signs of a
// notation): the compiler's vector extension, and the result gathered into one bit a byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace soran {

using Bytes16 = unsigned char __attribute__((vector_size(16)));

inline Bytes16 load_bytes16(const void* at) {
  Bytes16 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// Bit k set where byte k of `hits` (the result of comparisons of Bytes16: 00h or FFh each) is
// set, a byte at a time: what a processor without an instruction for it does.
template <typename Hits>
inline uint32_t byte_mask_portable(Hits hits) {
  static_assert(sizeof(Hits) == 16);
  uint32_t bits = 0;
  for (int k = 0; k < 16; ++k) bits |= static_cast<uint32_t>(hits[k] & 1) << k;
  return bits;
}

// The same, by one instruction where the processor has it.
template <typename Hits>
inline uint32_t byte_mask(Hits hits) {
  static_assert(sizeof(Hits) == 16);
#if defined(__SSE2__)
  __m128i v;
  std::memcpy(&v, &hits, sizeof v);
  return static_cast<uint32_t>(_mm_movemask_epi8(v));
#else
  return byte_mask_portable(hits);
#endif
}

}  // namespace soran
