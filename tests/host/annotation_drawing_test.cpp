#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "book/text_annotation.h"
#include "host/headless/headless_host.h"
#include "host/render/frame_renderer.h"
#include "host/render/side_mark_drawings.h"

namespace soran {
namespace {

// The 16 rows of the 8 pixels of text cell (column, row) that show `colour`, bit 7 leftmost.
std::vector<uint8_t> lit_rows(FrameRenderer& renderer, const Machine& machine, int column, int row, uint32_t colour) {
  renderer.render(machine, 0);
  std::vector<uint8_t> rows;
  for (int y = 0; y < 16; ++y) {
    uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) {
      if (renderer.pixel(column * 8 + x, row * 16 + y) == colour) bits = static_cast<uint8_t>(bits | (0x80 >> x));
    }
    rows.push_back(bits);
  }
  return rows;
}

// Every mark and every line is drawn where the layer puts it, in its colour, each unlike the
// others; the lines fill the cell's height, so that the cells of a span join.
TEST(AnnotationDrawing, EachMarkAndLineInTheStrip) {
  HeadlessHost host;
  Machine& machine = host.machine();
  machine.cursor.shown = false;
  FrameRenderer renderer;
  struct Kind {
    LayerMarkKind kind;
    int styles;
  };
  std::set<std::vector<uint8_t>> seen;
  for (const Kind k : {Kind{LayerMarkKind::Emphasis, 8}, Kind{LayerMarkKind::SideLine, 6}}) {
    for (int style = 0; style < k.styles; ++style) {
      machine.annotations.clear();
      machine.annotations.add_mark({k.kind, static_cast<uint8_t>(style), 0x80, 46, 7 * 16, 0, false});
      const std::vector<uint8_t> drawn = lit_rows(renderer, machine, 46, 7, 0x00FF00);
      const SideMarkDrawing& d =
          k.kind == LayerMarkKind::Emphasis ? emphasis_drawing(static_cast<uint8_t>(style)) : side_line_drawing(static_cast<uint8_t>(style));
      EXPECT_EQ(drawn, std::vector<uint8_t>(d.begin(), d.end())) << "style " << style;
      EXPECT_TRUE(seen.insert(drawn).second) << "style " << style << " looks like another";
      if (k.kind == LayerMarkKind::SideLine) {
        EXPECT_NE(drawn.front(), 0) << "style " << style;
      }
      // Nothing beside the cell.
      EXPECT_EQ(lit_rows(renderer, machine, 46, 6, 0x00FF00), std::vector<uint8_t>(16, 0));
      EXPECT_EQ(lit_rows(renderer, machine, 45, 7, 0x00FF00), std::vector<uint8_t>(16, 0));
    }
  }
  // A style no drawing has, and a column off the screen, draw nothing and break nothing.
  machine.annotations.clear();
  machine.annotations.add_mark({LayerMarkKind::Emphasis, 200, 0x80, 46, 7 * 16, 0, false});
  machine.annotations.add_mark({LayerMarkKind::Reading, 0, 0x80, 250, 7 * 16, 0x82A0, true});
  EXPECT_EQ(lit_rows(renderer, machine, 46, 7, 0x00FF00), std::vector<uint8_t>(16, 0));
}

}  // namespace
}  // namespace soran
