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

TEST(FramePlacement, FullScreenFillsWithTheFramesProportions) {
  struct Case {
    int width, height;
    ScreenFill expected;
  };
  const Case cases[] = {
      {1280, 800, {0, 0, 1280, 800, 2, true}},
      {1920, 1200, {0, 0, 1920, 1200, 3, true}},
      {1366, 768, {69, 0, 1228, 768, 2, false}},    // between 1 and 2: drawn twice, filtered down
      {1920, 1080, {96, 0, 1728, 1080, 3, false}},
      {2560, 1600, {0, 0, 2560, 1600, 4, true}},
      {1280, 1024, {0, 112, 1280, 800, 2, true}},  // taller than wide enough: black above, below
      {800, 600, {0, 50, 800, 500, 2, false}},
      {500, 300, {10, 0, 480, 300, 1, false}},     // smaller than the frame: filtered down
      {0, 0, {0, 0, 0, 0, 1, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fill_screen(c.width, c.height), c.expected) << c.width << " x " << c.height;
  }
}

TEST(FramePlacement, ANewWindowTakesTheLargestWholeScaleThatFitsTheUsableArea) {
  EXPECT_EQ(starting_scale(1366, 768, 0, 0), 1);       // 800 lines do not fit 768
  EXPECT_EQ(starting_scale(1920, 1080, 0, 0), 2);
  EXPECT_EQ(starting_scale(1920, 1050, 2, 30), 2);
  EXPECT_EQ(starting_scale(1280, 800, 0, 0), 2);       // exactly
  EXPECT_EQ(starting_scale(1280, 800, 0, 28), 1);      // the title bar takes a row of it
  EXPECT_EQ(starting_scale(3840, 2160, 0, 40), 5);
  EXPECT_EQ(starting_scale(600, 300, 0, 0), 1);        // never less than once
}

}  // namespace
}  // namespace soran
