// The colour of half a terminal cell: the most shown, unless a thin line crosses it.
#include <gtest/gtest.h>

#include <functional>

#include "host/terminal/half_colour.h"
#include "machine/graphics_plane.h"

namespace soran {
namespace {

TEST(HalfColour, AThinLineTakesTheHalfAndAnAreaDoesNot) {
  // The half looked at is the box (80, 40) .. (87, 47) on a plane of entry 1.
  struct Case {
    const char* name;
    std::function<void(GraphicsPlane&)> draw;
    uint8_t expected;
  };
  const Case cases[] = {
      {"nothing drawn", [](GraphicsPlane&) {}, 1},
      {"a line one pixel high across it", [](GraphicsPlane& p) { p.line(0, 43, 639, 43, 7); }, 7},
      {"a line two pixels high", [](GraphicsPlane& p) { p.filled_box(0, 40, 639, 41, 7, 7); }, 7},
      {"a line one pixel wide down it", [](GraphicsPlane& p) { p.line(85, 0, 85, 399, 5); }, 5},
      {"a frame's corner", [](GraphicsPlane& p) { p.box(83, 44, 200, 200, 6); }, 6},
      {"a band of three pixels: an area", [](GraphicsPlane& p) { p.filled_box(0, 42, 639, 44, 7, 7); }, 1},
      {"the edge of an area below", [](GraphicsPlane& p) { p.filled_box(0, 46, 639, 399, 7, 7); }, 1},
      {"the edge of an area above", [](GraphicsPlane& p) { p.filled_box(0, 0, 639, 40, 7, 7); }, 1},
      {"mostly an area of its own", [](GraphicsPlane& p) { p.filled_box(0, 0, 639, 44, 7, 7); }, 7},
      {"a dotted pattern", [](GraphicsPlane& p) {
         for (int x = 80; x < 88; x += 2) p.pset(x, 43, 7);
       }, 1},
  };
  for (const Case& c : cases) {
    GraphicsPlane plane;
    plane.filled_box(0, 0, 639, 399, 1, 1);
    c.draw(plane);
    EXPECT_EQ(half_colour(plane.pixels(), 80, 40, 8, 8), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace soran
