// The mouse: detection at start and the two buttons, a held button acting once.
#include <gtest/gtest.h>

#include "console/mouse.h"
#include "console_fixture.h"

namespace soran::test {
namespace {

using MouseButtons = ConsoleTest;

TEST_F(MouseButtons, DriverPresentOrAbsent) {
  EXPECT_NE(init_mouse(con), 0);
  machine.mouse.present = false;
  EXPECT_EQ(init_mouse(con), 0);
  for (int f : {MOUSE_RESET, MOUSE_HIDE, MOUSE_LEFT, MOUSE_RIGHT}) EXPECT_EQ(mouse_call(con, f), 0);
}

TEST_F(MouseButtons, WithoutAMouseTheDriverIsNeverAsked) {
  machine.mouse.set_left(true);
  int turns = 0;
  serve_mouse_buttons(con, 0, [&] { --turns; }, [&] { ++turns; });
  EXPECT_EQ(turns, 0);
  EXPECT_EQ(host.idle_calls, 0);  // every driver call of a button would have gone through the host
}

TEST_F(MouseButtons, HeldButtonTurnsOnePageOnly) {
  // The left button is held for 50 reads of the driver, then let go.
  machine.mouse.set_left(true);
  host.on_idle = [&](Machine& m) {
    if (host.idle_calls == 50) m.mouse.set_left(false);
  };
  int next = 0;
  int previous = 0;
  auto pass = [&] { serve_mouse_buttons(con, 1, [&] { ++previous; }, [&] { ++next; }); };
  pass();
  EXPECT_EQ(next, 1);
  EXPECT_GE(host.idle_calls, 50);  // it waited for the release
  pass();
  pass();
  EXPECT_EQ(next, 1);  // no new press, no new turn

  machine.mouse.set_right(true);  // a new press of the other button
  host.on_idle = [&](Machine& m) { m.mouse.set_right(false); };
  pass();
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(next, 1);

  machine.mouse.set_left(true);  // and a quick click between two passes still counts
  machine.mouse.set_left(false);
  host.on_idle = nullptr;
  pass();
  EXPECT_EQ(next, 2);
}

TEST_F(MouseButtons, BothButtonsTogetherDoNothing) {
  machine.mouse.set_left(true);
  machine.mouse.set_right(true);
  int turns = 0;
  for (int i = 0; i < 3; ++i) serve_mouse_buttons(con, 1, [&] { ++turns; }, [&] { ++turns; });
  EXPECT_EQ(turns, 0);
}

}  // namespace
}  // namespace soran::test
