// The gathering of comparisons of sixteen bytes into a mask, by the processor's instruction and
// byte by byte, against the bytes compared one at a time.
#include "text/byte_mask.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace soran {
namespace {

TEST(ByteMask, EachComparedByteGivesItsBitBothWays) {
  uint32_t seed = 7;
  auto random_byte = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<unsigned char>(seed >> 16);
  };
  for (int round = 0; round < 2000; ++round) {
    unsigned char bytes[16];
    // Mostly a few values, so that equal bytes come often; the edges of the ranges tested too.
    for (unsigned char& b : bytes)
      b = round % 2 == 0 ? random_byte() : static_cast<unsigned char>(0x7F + random_byte() % 4);
    const Bytes16 v = load_bytes16(bytes);
    const unsigned char value = static_cast<unsigned char>(0x7F + round % 4);
    uint32_t equal = 0, below = 0;
    for (int k = 0; k < 16; ++k) {
      equal |= static_cast<uint32_t>(bytes[k] == value) << k;
      below |= static_cast<uint32_t>(bytes[k] < value) << k;
    }
    EXPECT_EQ(byte_mask(v == value), equal);
    EXPECT_EQ(byte_mask_portable(v == value), equal);
    EXPECT_EQ(byte_mask(v < value), below);
    EXPECT_EQ(byte_mask_portable(v < value), below);
  }
}

}  // namespace
}  // namespace soran
