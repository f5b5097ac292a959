#include <gtest/gtest.h>
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "machine/graphics_plane.h"

namespace soran {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels pixels_of(const GraphicsPlane& plane, uint8_t colour) {
  Pixels found;
  for (int y = 0; y < PLANE_HEIGHT; ++y) {
    for (int x = 0; x < PLANE_WIDTH; ++x) {
      if (plane.point(x, y) == colour) found.insert({x, y});
    }
  }
  return found;
}

size_t count_of(const GraphicsPlane& plane, uint8_t colour) { return pixels_of(plane, colour).size(); }

struct LineCase {
  int x1, y1, x2, y2;
  Pixels expected;
};

TEST(GraphicsPlaneLine, PixelsIncludeBothEndsAndDoNotDependOnDirection) {
  const std::vector<LineCase> cases = {
      {3, 3, 3, 3, {{3, 3}}},
      {2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {7, 1, 7, 4, {{7, 1}, {7, 2}, {7, 3}, {7, 4}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      // Halfway steps go to the larger coordinate, whichever end the line starts from.
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
  };
  for (const LineCase& c : cases) {
    GraphicsPlane forward, backward;
    forward.line(c.x1, c.y1, c.x2, c.y2, 9);
    backward.line(c.x2, c.y2, c.x1, c.y1, 9);
    EXPECT_EQ(pixels_of(forward, 9), c.expected) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    EXPECT_EQ(pixels_of(backward, 9), c.expected) << "reversed " << c.x1 << "," << c.y1;
  }
}

TEST(GraphicsPlaneLine, SlantedLinesAreUnbrokenWithOnePixelPerStep) {
  // The slopes of the book's outline, towards and away from its spine.
  const std::vector<std::array<int, 4>> lines = {
      {290, 15, 323, 23}, {323, 23, 356, 15}, {356, 370, 323, 378}, {10, 390, 630, 7}};
  for (const auto& l : lines) {
    GraphicsPlane plane;
    plane.line(l[0], l[1], l[2], l[3], 15);
    const Pixels p = pixels_of(plane, 15);
    const int steps = std::max(std::abs(l[2] - l[0]), std::abs(l[3] - l[1]));
    EXPECT_EQ(p.size(), static_cast<size_t>(steps) + 1);
    EXPECT_TRUE(p.count({l[0], l[1]}) && p.count({l[2], l[3]}));
    for (const auto& [x, y] : p) {  // every pixel but the ends has two 8-neighbours on the line
      if ((x == l[0] && y == l[1]) || (x == l[2] && y == l[3])) continue;
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && p.count({x + dx, y + dy})) ++neighbours;
      EXPECT_EQ(neighbours, 2) << "at " << x << "," << y;
    }
  }
}

TEST(GraphicsPlaneLine, IsClippedToThePlane) {
  GraphicsPlane plane;
  plane.line(-1000, 200, 2000, 200, 4);
  plane.line(320, -5000, 320, 5000, 5);
  plane.line(-50, -50, -1, 700, 6);  // wholly outside
  EXPECT_EQ(count_of(plane, 4), static_cast<size_t>(PLANE_WIDTH - 1));  // (320, 200) is 5
  EXPECT_EQ(count_of(plane, 5), static_cast<size_t>(PLANE_HEIGHT));
  EXPECT_EQ(count_of(plane, 6), 0u);

  // A diagonal from far outside crosses the plane where the unclipped line would.
  GraphicsPlane far, near;
  far.line(-400, -400, 1000, 1000, 3);
  near.line(0, 0, 399, 399, 3);
  EXPECT_EQ(pixels_of(far, 3), pixels_of(near, 3));

  GraphicsPlane extreme;
  extreme.line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 2);  // ends quickly, no overflow
  EXPECT_GT(count_of(extreme, 2), 0u);
}

TEST(GraphicsPlaneBox, OutlineAndFilledBoxIncludeTheirEdgesInAnyCornerOrder) {
  GraphicsPlane outline;
  outline.box(20, 30, 10, 25, 1);
  EXPECT_EQ(count_of(outline, 1), 2u * 11 + 2u * 4);
  EXPECT_EQ(outline.point(10, 25), 1);
  EXPECT_EQ(outline.point(20, 30), 1);
  EXPECT_EQ(outline.point(15, 27), 0);  // the inside stays

  GraphicsPlane filled;
  filled.filled_box(20, 30, 10, 25, 15, 7);
  EXPECT_EQ(count_of(filled, 15), 2u * 11 + 2u * 4);
  EXPECT_EQ(count_of(filled, 7), 9u * 4);
  EXPECT_EQ(filled.point(9, 25), 0);
  EXPECT_EQ(filled.point(21, 30), 0);

  // Boxes one and two pixels across are all edge.
  GraphicsPlane thin;
  thin.filled_box(5, 5, 5, 9, 3, 4);
  thin.filled_box(7, 5, 8, 9, 3, 4);
  EXPECT_EQ(count_of(thin, 3), 15u);
  EXPECT_EQ(count_of(thin, 4), 0u);

  // Edges off the plane are not drawn at its rim.
  GraphicsPlane clipped;
  clipped.filled_box(-5, 10, 20, 20, 15, 7);
  EXPECT_EQ(clipped.point(0, 15), 7);
  EXPECT_EQ(clipped.point(20, 15), 15);
  EXPECT_EQ(clipped.point(0, 10), 15);

  GraphicsPlane whole;
  whole.filled_box(-10, -10, 1000, 1000, 12, 12);
  EXPECT_EQ(count_of(whole, 12), static_cast<size_t>(PLANE_WIDTH) * PLANE_HEIGHT);
}

TEST(GraphicsPlanePaint, FillsTheEnclosedRegionOnly) {
  GraphicsPlane plane;
  plane.box(100, 100, 200, 150, 15);
  plane.pset(150, 120, 9);  // a stray pixel inside is painted over
  plane.paint(150, 125, 7, 15);
  EXPECT_EQ(count_of(plane, 7), 99u * 49);
  EXPECT_EQ(plane.point(150, 120), 7);
  EXPECT_EQ(plane.point(99, 125), 0);
  EXPECT_EQ(plane.point(150, 151), 0);
}

TEST(GraphicsPlanePaint, FillColourAlreadyPresentDoesNotStopTheFill) {
  GraphicsPlane plane;
  plane.box(0, 0, 60, 20, 15);
  plane.line(30, 1, 30, 19, 7);  // a wall in the fill colour, not the border colour
  plane.paint(10, 10, 7, 15);
  EXPECT_EQ(count_of(plane, 7), 59u * 19);
}

TEST(GraphicsPlanePaint, DoesNotLeakThroughTheCornersOfASlantedLine) {
  GraphicsPlane plane;
  plane.line(0, 0, 639, 250, 15);  // divides the plane; its pixels touch only at corners
  plane.paint(600, 10, 2, 15);
  EXPECT_EQ(plane.point(10, 200), 0);
  plane.paint(10, 200, 4, 15);
  EXPECT_EQ(count_of(plane, 2) + count_of(plane, 4) + count_of(plane, 15),
            static_cast<size_t>(PLANE_WIDTH) * PLANE_HEIGHT);
  EXPECT_EQ(plane.point(600, 10), 2);
}

TEST(GraphicsPlanePaint, FillsWindingRegionsAndTheWholePlane) {
  // A comb: walls hanging from the top and standing on the bottom alternately, so the region
  // winds down and up across the plane, the worst case for a fill that goes row by row.
  GraphicsPlane comb;
  for (int x = 4; x < PLANE_WIDTH; x += 4) {
    if ((x / 4) % 2) comb.line(x, 0, x, PLANE_HEIGHT - 2, 15);
    else comb.line(x, 1, x, PLANE_HEIGHT - 1, 15);
  }
  const size_t walls = count_of(comb, 15);
  comb.paint(0, 0, 6, 15);
  EXPECT_EQ(count_of(comb, 6) + walls, static_cast<size_t>(PLANE_WIDTH) * PLANE_HEIGHT);

  GraphicsPlane empty;
  empty.paint(639, 399, 12, 15);
  EXPECT_EQ(count_of(empty, 12), static_cast<size_t>(PLANE_WIDTH) * PLANE_HEIGHT);
}

TEST(GraphicsPlanePaint, StartOnTheBorderOrOffThePlaneDoesNothing) {
  GraphicsPlane plane;
  plane.box(10, 10, 20, 20, 15);
  plane.paint(10, 15, 7, 15);
  plane.paint(-1, 15, 7, 15);
  plane.paint(640, 15, 7, 15);
  EXPECT_EQ(count_of(plane, 7), 0u);

  // Fill in the border colour itself still ends and fills what is enclosed.
  plane.paint(15, 15, 15, 15);
  EXPECT_EQ(count_of(plane, 15), 11u * 11);
}

// A 10 x 2 image: row 0 pixels 0..9 take 0..9; row 1 is colour 15 at x = 0 and x = 9 only.
std::vector<uint8_t> small_image() {
  std::vector<uint8_t> image = {10, 0, 2, 0};
  const uint8_t rows[2][10] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {15, 0, 0, 0, 0, 0, 0, 0, 0, 15}};
  for (const auto& row : rows) {
    for (int p = 0; p < 4; ++p) {
      uint8_t bytes[2] = {0, 0x3F};  // bits beyond the width are set: they must be ignored
      for (int x = 0; x < 10; ++x) {
        if ((row[x] >> p) & 1) bytes[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      image.insert(image.end(), bytes, bytes + 2);
    }
  }
  return image;
}

TEST(GraphicsPlanePut, DecodesPlanarRowsAndReplacesThePixelsBeneath) {
  GraphicsPlane plane;
  plane.filled_box(0, 0, 639, 399, 12, 12);
  ASSERT_TRUE(plane.put(100, 50, small_image()));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(plane.point(100 + x, 50), x);
  EXPECT_EQ(plane.point(100, 51), 15);
  EXPECT_EQ(plane.point(104, 51), 0);  // colour 0 replaces too
  EXPECT_EQ(plane.point(109, 51), 15);
  EXPECT_EQ(plane.point(110, 50), 12);  // nothing beyond the width
  EXPECT_EQ(plane.point(100, 52), 12);
}

TEST(GraphicsPlanePut, IsClippedAndRefusesAShortImage) {
  GraphicsPlane plane;
  ASSERT_TRUE(plane.put(-5, 399, small_image()));
  EXPECT_EQ(plane.point(0, 399), 5);
  EXPECT_EQ(plane.point(4, 399), 9);

  GraphicsPlane untouched;
  std::vector<uint8_t> cut = small_image();
  cut.pop_back();
  EXPECT_FALSE(untouched.put(0, 0, cut));
  EXPECT_FALSE(untouched.put(0, 0, std::vector<uint8_t>{10, 0}));
  EXPECT_EQ(count_of(untouched, 0), static_cast<size_t>(PLANE_WIDTH) * PLANE_HEIGHT);
}

}  // namespace
}  // namespace soran
