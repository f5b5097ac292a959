// The mouse: detection at start and the two buttons, a held button acting once.
#include <gtest/gtest.h>

#include "console/mouse.h"
#include "console_fixture.h"

namespace soran::test {
namespace {

class MouseButtons : public ConsoleTest {
 protected:
  int next = 0;
  int previous = 0;
  void pass(int present = 1) {
    serve_mouse_buttons(con, present, [&] { ++previous; }, [&] { ++next; });
  }
};

TEST_F(MouseButtons, DriverPresentOrAbsent) {
  EXPECT_NE(init_mouse(con), 0);
  machine.mouse.present = false;
  EXPECT_EQ(init_mouse(con), 0);
  for (int f : {MOUSE_RESET, MOUSE_HIDE, MOUSE_LEFT, MOUSE_RIGHT}) EXPECT_EQ(mouse_call(con, f), 0);
}

TEST_F(MouseButtons, WithoutAMouseTheDriverIsNeverAsked) {
  machine.mouse.set_left(true);
  host.type("x");
  pass(0);
  EXPECT_EQ(next, 0);
  EXPECT_FALSE(host.script_empty());  // a call of the driver would have let the host deliver it
  EXPECT_EQ(host.elapsed_ms(), 0);
}

TEST_F(MouseButtons, HeldButtonTurnsOnePageOnly) {
  host.mouse(MouseButton::Left, true).pause(500).mouse(MouseButton::Left, false);
  pass();
  EXPECT_EQ(next, 1);
  EXPECT_GE(host.elapsed_ms(), 500);  // it waited for the release
  pass();
  pass();
  EXPECT_EQ(next, 1);  // no new press, no new turn

  host.mouse(MouseButton::Right, true).pause(200).mouse(MouseButton::Right, false);
  pass();
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(next, 1);

  host.click(MouseButton::Left);  // a quick click between two reads still counts once
  pass();
  pass();
  EXPECT_EQ(next, 2);
}

TEST_F(MouseButtons, BothButtonsTogetherDoNothing) {
  host.mouse(MouseButton::Left, true).mouse(MouseButton::Right, true);
  for (int i = 0; i < 5; ++i) pass();
  EXPECT_EQ(next + previous, 0);
}

}  // namespace
}  // namespace soran::test

namespace soran {
namespace {

// What the host asks before it hands the machine a new press: whether the program has yet to
// see the last press, or the release of a press it read as down. Only then is a second quick
// click a click of its own, not part of the first one held.
TEST(MouseModel, TellsTheHostWhatTheProgramHasNotSeen) {
  Mouse mouse;
  mouse.set_left(true);
  mouse.set_left(false);  // a quick click, before the program looked
  EXPECT_TRUE(mouse.press_unseen());
  EXPECT_TRUE(mouse.read_left());  // read as down once
  EXPECT_FALSE(mouse.press_unseen());
  EXPECT_TRUE(mouse.release_unseen());  // the program still thinks it down
  EXPECT_FALSE(mouse.read_left());
  EXPECT_FALSE(mouse.release_unseen());

  mouse.set_right(true);
  EXPECT_TRUE(mouse.read_right());
  EXPECT_FALSE(mouse.release_unseen());  // held: nothing unseen
  mouse.set_right(false);
  EXPECT_TRUE(mouse.release_unseen());
}

}  // namespace
}  // namespace soran
