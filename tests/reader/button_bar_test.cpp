/*
 * Checks row 25 of the reader's screen, where the button bar and the quit question take turns.
 * Each test draws on the headless host and reads back text and attributes, with columns counted
 * from 1. The quit tests feed keys in ahead of the call or from a checkpoint while it runs.
 */
#include <gtest/gtest.h>

#include "reader/button_bar.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

class ButtonBarTest : public ReaderTest {};

// First column of each button. A button is 8 cells wide with one gap cell after it: 41 to 48, gap
// 49, next at 50.
constexpr int BUTTON_COLUMNS[] = {41, 50, 59, 68};

TEST_F(ButtonBarTest, TheSelectedButtonIsReverseYellowAndTheOthersReverseWhite) {
  program.state.mouse_present = 0;
  for (int selected = 0; selected < BUTTON_COUNT; ++selected) {
    SCOPED_TRACE(selected);
    EXPECT_EQ(draw_button_bar(program, selected), selected);
    // Offset 40 is column 41 only while the cells before it hold single-byte characters, hence no
    // mouse mark here.
    EXPECT_EQ(host.row_text(25).substr(40), " 終　了   機　能   前　頁   次　頁      ");
    for (int i = 0; i < BUTTON_COUNT; ++i) {
      ColorValue expected = color::REVERSE | (i == selected ? color::YELLOW : color::WHITE);
      EXPECT_EQ(attr(BUTTON_COLUMNS[i], 25), cell_attr(expected)) << i;
      EXPECT_EQ(attr(BUTTON_COLUMNS[i] + 7, 25), cell_attr(expected)) << i;
    }
    EXPECT_EQ(attr(49, 25), cell_attr(color::WHITE));  // the gaps keep the row's colour
  }
}

TEST_F(ButtonBarTest, TheMouseMarkShowsOnlyWithAMouse) {
  program.console.locate(36, 25);
  program.console.put_string("abc");
  program.state.mouse_present = 0;
  draw_button_bar(program, BUTTON_NEXT);
  EXPECT_EQ(host.row_text(25).substr(35, 3), "abc");

  program.state.mouse_present = 1;
  draw_button_bar(program, BUTTON_NEXT);
  // Three half-width kana fill columns 36 to 38 but take 9 bytes in UTF-8.
  EXPECT_EQ(host.row_text(25).substr(35, 9), "ﾏｳｽ");
  EXPECT_EQ(attr(36, 25), cell_attr(0x22));
  EXPECT_EQ(attr(38, 25), cell_attr(0x22));
}

class ConfirmQuitTest : public ReaderTest {};

TEST_F(ConfirmQuitTest, OnlyCrAnswersAndYesComesFirst) {
  struct Case {
    const char* keys;
    int answer;
  };
  // Each string ends in CR, the one key that ends the question.
  const Case cases[] = {
      {"\r", 0},            // CR at once leaves
      {"\x0C\r", 1},        // RIGHT: no
      {"\x0B\x0A\r", 0},    // UP then DOWN: back to yes
      {"\x08\r", 1},        // LEFT: no
      {"\x1B\r", 0},        // ESC is ignored
      {"\x0C\x1B q\r", 1},  // ESC, SPACE and letters change nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.keys)));
    host.type(c.keys);
    EXPECT_EQ(confirm_quit(program), c.answer);
  }
}

TEST_F(ConfirmQuitTest, TheQuestionCoversTheButtonsAndGoesAgain) {
  program.state.mouse_present = 1;
  draw_button_bar(program, BUTTON_MENU);
  std::string asked;
  uint8_t yes_attr = 0, no_attr = 0;
  // The answer is typed only after the question has been captured; the guard keeps later
  // checkpoints from overwriting the capture or typing again.
  host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
    if (!asked.empty()) return;
    asked = h.row_text(25);
    yes_attr = h.attr(59, 25);
    no_attr = h.attr(68, 25);
    h.type("\x0C\r");
  });
  EXPECT_EQ(confirm_quit(program), 1);
  EXPECT_EQ(asked.substr(35), "ﾏｳｽ   終了しますか？    は  い   いいえ      ");
  EXPECT_EQ(yes_attr, cell_attr(color::REVERSE | color::YELLOW));
  EXPECT_EQ(no_attr, cell_attr(color::REVERSE | color::WHITE));
  // Columns 39 to 78 are blank again; the mouse mark before them stays.
  EXPECT_EQ(host.row_text(25).substr(35), "ﾏｳｽ" + std::string(42, ' '));
  // Column 60 lay inside the reversed yes button, so its colour must be reset along with its text.
  EXPECT_EQ(attr(60, 25), cell_attr(color::WHITE));
}

}  // namespace
}  // namespace soran::test
