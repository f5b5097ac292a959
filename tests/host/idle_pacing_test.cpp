// When a host may sleep while the program polls: not while it answers input or has yet to see
// a new second, until input while it does not watch the clock, else until the next second.
#include <gtest/gtest.h>

#include "host/render/idle_pacing.h"

namespace soran {
namespace {

constexpr bool KEYBOARD = true, MOUSE = false;
constexpr bool CHANGED = true, SAME = false;

TEST(IdlePacing, AProgramThatDoesNotWatchTheClockSleepsUntilInput) {
  IdlePacing p;
  EXPECT_EQ(p.sleep_ms(10'000, KEYBOARD, SAME), IdlePacing::UNTIL_INPUT);
  EXPECT_EQ(p.sleep_ms(10'000, MOUSE, SAME), IdlePacing::UNTIL_INPUT);
}

TEST(IdlePacing, AProgramThatWatchesTheClockWakesJustAfterEachSecond) {
  IdlePacing p;
  p.clock_read(10'250);
  EXPECT_EQ(p.sleep_ms(10'250, KEYBOARD, SAME), 751);
  // Woken in the next second, before it read the clock: a few polls without a sleep.
  for (int i = 0; i < IdlePacing::GRACE_POLLS; ++i) EXPECT_EQ(p.sleep_ms(11'001, MOUSE, SAME), 0) << i;
  // One that still has not read it sleeps anyway, and then stops being woken for it.
  EXPECT_EQ(p.sleep_ms(11'002, MOUSE, SAME), 999);
  EXPECT_EQ(p.sleep_ms(12'001, MOUSE, SAME), IdlePacing::UNTIL_INPUT);
  p.clock_read(12'001);
  EXPECT_EQ(p.sleep_ms(12'001, KEYBOARD, SAME), 1000);
  EXPECT_EQ(p.sleep_ms(14'500, KEYBOARD, SAME), IdlePacing::UNTIL_INPUT);  // it stopped watching
}

TEST(IdlePacing, InputIsAnsweredWithoutSleepsUntilTheKeyboardIsPolledWithNothingChanged) {
  struct Case {
    const char* name;
    bool keyboard_poll;
    bool frame_changed;
    int64_t at_ms;
    bool sleeps;
  };
  const Case cases[] = {
      {"a mouse read before the frame is drawn", MOUSE, SAME, 1'001, false},
      {"the frame it led to, the button read until it is up", MOUSE, CHANGED, 1'001, false},
      {"the frame it led to, shown at a keyboard poll", KEYBOARD, CHANGED, 1'001, false},
      {"the keyboard polled again with nothing changed", KEYBOARD, SAME, 1'001, true},
      {"only the buttons read, past the bound", MOUSE, SAME, 1'000 + IdlePacing::ANSWER_BOUND_MS, true},
      {"the wall clock set back", MOUSE, SAME, 900, true},
  };
  for (const Case& c : cases) {
    IdlePacing p;
    p.input_came(1'000);
    EXPECT_EQ(p.sleep_ms(c.at_ms, c.keyboard_poll, c.frame_changed) != 0, c.sleeps) << c.name;
    EXPECT_EQ(p.answering(), !c.sleeps) << c.name;
  }
}

TEST(IdlePacing, MillisecondsToTheNextTurn) {
  EXPECT_EQ(ms_to_next(0, 500), 500);
  EXPECT_EQ(ms_to_next(499, 500), 1);
  EXPECT_EQ(ms_to_next(1'250, 1000), 750);
  EXPECT_EQ(ms_to_next(-250, 1000), 250);
}

}  // namespace
}  // namespace soran
