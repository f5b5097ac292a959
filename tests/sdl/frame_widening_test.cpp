// The pieces of the frame widened into the window's picture: every window pixel of a piece is
// its frame pixel (nearest neighbour), nothing outside the piece is touched, and the picture's
// edge cuts what does not fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/sdl/frame_widening.h"

namespace soran {
namespace {

// The top byte is not zero, while the frame's colours are cut to 24 bits, so no frame pixel can
// pass for an untouched one.
constexpr uint32_t UNTOUCHED = 0xDEADBEEF;

// A frame whose every pixel differs from its neighbours.
std::vector<FrameColour> numbered_frame() {
  std::vector<FrameColour> frame(static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT);
  // The multiplier is odd and the frame has 640 x 400 = 256000 pixels, fewer than 2^24, so the low
  // 24 bits differ for every pixel and one taken from a wrong place shows.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<FrameColour>(i * 2654435761u) & 0xFFFFFF;
  return frame;
}

// A picture of the given size, its lines `pitch_pixels` apart, its first pixel `offset` pixels
// into its memory (so that some lines start off the 16-byte boundary).
struct TestPicture {
  std::vector<uint32_t> memory;
  // Points into memory above, so a copy of this struct would still refer to the pixels of the
  // first.
  WidePicture picture;
  TestPicture(int width, int height, int pitch_pixels, int offset)
      : memory(static_cast<size_t>(pitch_pixels) * static_cast<size_t>(height) + static_cast<size_t>(offset) + 4,
               UNTOUCHED) {
    picture = WidePicture{memory.data() + offset, pitch_pixels * 4, width, height};
  }
  uint32_t at(int x, int y) const {
    return picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.pitch / 4) + static_cast<size_t>(x)];
  }
};

TEST(FrameWidening, EachPixelOfAPieceBecomesItsSquareAndNothingElseChanges) {
  struct Case {
    const char* what;
    int scale, left, top, width, height, pitch, offset;
    FrameRect run;
  };
  // In the last case the picture is 1001 wide at scale 2, so its last column, x = 1000, is the
  // left half of frame column 500 and the right half is cut off.
  const Case cases[] = {
      {"twice, the window's default", 2, 0, 0, 1280, 800, 1280, 0, {64, 16, 96, 32}},
      {"twice, lines off the 16-byte boundary", 2, 0, 0, 1280, 800, 1281, 1, {64, 16, 96, 32}},
      {"twice, centred in a larger window", 2, 61, 50, 1403, 900, 1403, 0, {8, 384, 640, 400}},
      {"three times", 3, 0, 0, 1920, 1200, 1920, 0, {632, 0, 640, 48}},
      {"once", 1, 0, 0, 640, 400, 640, 0, {0, 100, 320, 116}},
      {"twice, cut by the window's right and bottom edges", 2, 0, 0, 1000, 700, 1000, 0, {480, 336, 640, 400}},
      {"twice, cut inside a frame pixel", 2, 0, 0, 1001, 701, 1001, 0, {480, 336, 640, 400}},
  };
  const std::vector<FrameColour> frame = numbered_frame();
  for (const Case& c : cases) {
    TestPicture p(c.width, c.height, c.pitch, c.offset);
    widen_runs(frame, {c.run}, c.scale, c.left, c.top, p.picture);
    int wrong = 0, touched_outside = 0, inside = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Division rounds towards zero, so with left = 61 the pixel x = 60 would give -1 / 2 = 0
        // and pass for frame column 0; the comparison first gives it -1, which lies in no run.
        const int fx = x >= c.left ? (x - c.left) / c.scale : -1, fy = y >= c.top ? (y - c.top) / c.scale : -1;
        const bool in_run = fx >= c.run.left && fx < c.run.right && fy >= c.run.top && fy < c.run.bottom;
        if (in_run) {
          ++inside;
          wrong += p.at(x, y) != frame[static_cast<size_t>(fy) * FRAME_WIDTH + static_cast<size_t>(fx)];
        } else {
          touched_outside += p.at(x, y) != UNTOUCHED;
        }
      }
    }
    // A run wholly outside the picture would leave the other two counts at zero without testing a
    // drawn pixel.
    EXPECT_GT(inside, 0) << c.what;
    EXPECT_EQ(wrong, 0) << c.what;
    EXPECT_EQ(touched_outside, 0) << c.what;
  }
}

TEST(FrameWidening, TheRunsOfABandAreShownAsOneSpanAndLikeBandsJoin) {
  const std::vector<FrameRect> runs = {
      {32, 16, 48, 32}, {56, 16, 72, 32}, {200, 16, 216, 32},  // row 1: three runs
      {32, 32, 40, 48}, {208, 32, 216, 48},                    // row 2: the same span
      {0, 48, 640, 64},                                        // row 3 whole
      {96, 96, 112, 112},                                      // row 6 alone
  };
  const std::vector<FrameRect> expected = {{32, 16, 216, 48}, {0, 48, 640, 64}, {96, 96, 112, 112}};
  EXPECT_EQ(band_spans(runs), expected);
  EXPECT_TRUE(band_spans({}).empty());
  // Scaled first, then moved: 32 * 2 + 60 = 124 and 48 * 2 + 50 = 146.
  EXPECT_EQ(scaled_rect(FrameRect{32, 16, 216, 48}, 2, 60, 50), (FrameRect{124, 82, 492, 146}));
}

TEST(FrameWidening, WideSpansAreShownAsWholeLinesOfTheWindowAndNarrowOnesAsTheyAre) {
  struct Case {
    const char* what;
    std::vector<FrameRect> spans;
    int scale, left, top, width, height;
    // In window pixels, whereas spans are in frame pixels; their order is compared too.
    std::vector<FrameRect> shown;
  };
  // At scale 2 in a window 1200 wide, a span from 560 to 640 becomes 1120 to 1280 and is cut at
  // 1200, while one starting at 624 would begin at 1248 and is dropped.
  const std::vector<Case> cases = {
      {"a page turned: the text rows in whole lines, the page number under them, a digit of the bottom row",
       {{64, 32, 584, 352}, {568, 352, 584, 368}, {160, 384, 168, 400}},
       2, 0, 0, 1280, 800,
       {{0, 64, 1280, 704}, {1136, 704, 1168, 736}, {320, 768, 336, 800}}},
      {"half the width is wide; lines that touch join, out of order",
       {{320, 16, 640, 32}, {0, 0, 320, 16}, {0, 100, 640, 116}}, 1, 0, 0, 640, 400,
       {{0, 0, 640, 32}, {0, 100, 640, 116}}},
      {"a narrow span inside whole lines is shown by them",
       {{0, 16, 640, 48}, {8, 32, 16, 48}, {8, 48, 16, 64}}, 1, 0, 0, 640, 400,
       {{0, 16, 640, 48}, {8, 48, 16, 64}}},
      {"a window larger than the picture: whole lines take the black beside it",
       {{0, 0, 640, 16}, {600, 16, 608, 32}}, 3, 40, 20, 2000, 1300,
       {{0, 20, 2000, 68}, {1840, 68, 1864, 116}}},
      {"cut by the edges of a window smaller than the picture",
       {{0, 380, 640, 400}, {560, 0, 640, 8}, {624, 100, 640, 116}}, 2, 0, 0, 1200, 780,
       {{0, 760, 1200, 780}, {1120, 0, 1200, 16}}},
      {"nothing", {}, 2, 0, 0, 1280, 800, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown_rects(c.spans, c.scale, c.left, c.top, c.width, c.height), c.shown) << c.what;
  }
}

}  // namespace
}  // namespace soran
