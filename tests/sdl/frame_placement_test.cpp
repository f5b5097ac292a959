// Where the frame stands in a window of any size: the largest whole scale that fits, centred.
#include <gtest/gtest.h>

#include "host/sdl/frame_placement.h"

namespace soran {
namespace {

TEST(FramePlacement, LargestWholeScaleThatFitsCentredOnBlack) {
  struct Case {
    int width, height;
    FramePlacement expected;
  };
  const Case cases[] = {
      {640, 400, {1, 0, 0}},
      {1280, 800, {2, 0, 0}},
      {1279, 800, {1, 319, 200}},     // one pixel short of twice: once, in the middle
      {1000, 880, {1, 180, 240}},
      {1400, 900, {2, 60, 50}},
      {1920, 1080, {2, 320, 140}},    // the height decides
      {1920, 1200, {3, 0, 0}},
      {3840, 2160, {5, 320, 80}},
      {2561, 1601, {4, 0, 0}},        // an odd pixel left over goes right and below
      {641, 401, {1, 0, 0}},
      {500, 300, {1, 0, 0}},          // smaller than the frame: from the top-left corner
      {0, 0, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_frame(c.width, c.height), c.expected) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace soran
