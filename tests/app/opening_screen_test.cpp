// The opening screen's clock and date lines, and the selection's moving picture.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "app/opening_screen.h"
#include "console/keys.h"
#include "graphics/bitmap_frames.h"
#include "host/headless/headless_host.h"
#include "program/clock_line.h"

namespace soran::test {
namespace {

uint8_t attr_of(ColorValue colour) { return static_cast<uint8_t>(color_to_attr(colour) & 0xFF); }

// The row's text from `column` on, `length` characters of UTF-8 as they read.
std::string text_at(const HeadlessHost& host, int column, int row, size_t bytes) {
  return host.row_text(row).substr(static_cast<size_t>(column - 1), bytes);
}

struct ClockCase {
  DateTime when;
  std::string date;
  std::string clock;
};

TEST(OpeningScreen, DateAndClockLines) {
  const std::vector<ClockCase> cases = {
      {{2024, 3, 3, 0, 9, 5, 0, 0}, "03月03日(日)", "09時05分"},
      {{2023, 12, 30, 6, 23, 59, 59, 0}, "12月30日(土)", "23時59分"},
      {{2025, 10, 15, 3, 0, 0, 0, 0}, "10月15日(水)", "00時00分"},
  };
  for (const ClockCase& c : cases) {
    HeadlessHost host;
    host.set_start(c.when);
    Console console(host.machine());
    console.console_init();
    console.set_color(color::RED);
    show_date(console);
    EXPECT_EQ(text_at(host, 54, 14, c.date.size()), c.date);
    console.set_color(color::RED);
    show_clock(console);
    // Columns 26.. on row 25: eight cells of hours and minutes.
    EXPECT_EQ(text_at(host, 26, 25, c.clock.size()), c.clock);
    for (int column : {54, 65, 26, 33}) {
      EXPECT_EQ(host.attr(column, column >= 54 ? 14 : 25), attr_of(color::WHITE)) << c.date << " column " << column;
    }
  }
}

// Which of the two poses the plane shows in the strip that picture B replaces, or nothing when
// it shows neither.
std::optional<int> pose_on_plane(const HeadlessHost& host) {
  const BitmapFrame a = *bitmap_frame(MENU_PICTURE_A);
  const BitmapFrame b = *bitmap_frame(MENU_PICTURE_B);
  bool is_a = true, is_b = true;
  const int strip = MENU_PICTURE_B_Y - MENU_PICTURE_A_Y;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      const uint8_t on_plane = host.machine().plane.point(MENU_PICTURE_X + x, MENU_PICTURE_B_Y + y);
      is_a = is_a && on_plane == a.pixel(x, strip + y);
      is_b = is_b && on_plane == b.pixel(x, y);
    }
  }
  if (is_a == is_b) return std::nullopt;
  return is_a ? MENU_PICTURE_A : MENU_PICTURE_B;
}

TEST(OpeningScreen, SelectionAlternatesPicturesOncePerSecondAndStartsInRange) {
  HeadlessHost host;
  host.set_start({2024, 5, 1, 3, 10, 0, 0, 0});
  host.idle_checkpoint_ms = 250;
  Program program(host.machine());
  program.console.console_init();
  ASSERT_NE(program.graphics.graphics_init(GRAPHICS_FAR_WORK_AREA), GRAPHICS_NO_MEMORY);

  std::vector<std::pair<int64_t, std::optional<int>>> seen;
  host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
    const int64_t in_second = h.elapsed_ms() % 1000;
    if (in_second > 150 && in_second < 850) seen.emplace_back(h.elapsed_ms(), pose_on_plane(h));
    // Item 1 is highlighted, since the selection came in out of range.
    EXPECT_EQ(h.attr(51, 17), attr_of(0x26));
    EXPECT_EQ(h.attr(68, 17), attr_of(0x26));
    EXPECT_EQ(h.attr(51, 18), attr_of(0x27));
    if (h.elapsed_ms() >= 4600) h.type("\r");
  });
  program.console.color_rect(51, 17, 68, 20, 0x27);

  int selected = 9;
  EXPECT_EQ(select_with_animation(program, selected, 4, 51, 68, 17, 1, 0x27, 0x26), CR);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(host.attr(51, 17), attr_of(0x27)) << "the highlight is taken back before returning";

  ASSERT_GE(seen.size(), 4u);
  for (const auto& [ms, pose] : seen) {
    EXPECT_EQ(pose, (ms / 1000) % 2 == 0 ? MENU_PICTURE_A : MENU_PICTURE_B) << "at " << ms << " ms";
  }
  // Drawing a picture loads its palette: CR came while picture A was showing.
  const BitmapFrame a = *bitmap_frame(MENU_PICTURE_A);
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
    EXPECT_EQ(host.palette_entry(entry), a.palette[static_cast<size_t>(entry)]) << "entry " << entry;
  }
}

}  // namespace
}  // namespace soran::test
