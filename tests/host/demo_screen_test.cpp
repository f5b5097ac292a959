/*
 * Runs the demo on a headless machine and reads the screen back as text and as pixel colours, once
 * for the static page and once for the key loop.
 */
#include <gtest/gtest.h>
#include <filesystem>

#include "host/demo/demo_screen.h"
#include "host/headless/headless_host.h"
#include "support/test_support.h"

namespace soran {
namespace {

TEST(DemoScreen, ShowsTextVerticalFormsColoursAndAPicture) {
  HeadlessHost host;
  draw_demo_screen(host.machine());
  std::filesystem::path shots = test::build_dir() / "screenshots";
  std::filesystem::create_directories(shots);
  ASSERT_TRUE(host.save_png(shots / "demo.png"));

  EXPECT_NE(host.row_text(3).find("全角文字：吾輩の本棚"), std::string::npos) << host.screen_text();
  EXPECT_NE(host.row_text(4).find("ｿﾗﾝ"), std::string::npos);
  EXPECT_NE(host.row_text(6).find("\uFE41\uFE42\uFE35\uFE36"), std::string::npos);
  // The vertical passage begins in the right-hand column, top to bottom.
  EXPECT_EQ(host.row_text(3).substr(host.row_text(3).size() - 5), "縦  ");
  // The palette swatches: entry 4 (green) and entry 10 (dim red).
  EXPECT_EQ(host.pixel(16 + 4 * 25 + 12, 280), 0x00FF00u);
  // Swatches are 25 pixels apart from x 16, and the 12 moves the sample inside one: entry 10 is
  // read at 16 + 250 + 12 = 278.
  EXPECT_EQ(host.pixel(16 + 10 * 25 + 12, 280), 0xAA0000u);
}

TEST(DemoScreen, ShowsTheKeysItGetsAndEndsOnEscape) {
  HeadlessHost host;
  // The keys are queued before run_demo, which returns on Escape. Ins arrives as 1B 50, so its
  // leading 1B must not be taken for that Escape.
  host.type("A").press(EditKey::Ins).type("\x1B");
  EXPECT_EQ(run_demo(host.machine()), 0);
  EXPECT_NE(host.row_text(24).find("41 1B 50 "), std::string::npos) << host.row_text(24);
}

}  // namespace
}  // namespace soran
