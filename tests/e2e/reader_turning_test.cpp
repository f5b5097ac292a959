// Turning the pages of a book with every key, the buttons and both mouse buttons.
#include <gtest/gtest.h>

#include "reader/button_bar.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

// In this reader ROLL UP goes forward and ROLL DOWN goes back: from page 2 the first leads to page
// 3, the second to page 1.
constexpr char ROLL_UP_KEY[] = "\xB3";
constexpr char ROLL_DOWN_KEY[] = "\xBC";

// Every test starts from a five-page book with the page beep on. As showing a page beeps once, the
// beep count tells a page shown again from a key that was ignored, which the page number alone
// cannot do.
class ReaderTurning : public ReaderTest {
 protected:
  void SetUp() override {
    // The cases below rely on page 5 being the last one, so another page count stops the test
    // here.
    ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
    program.settings.page_beep = 1;
  }

  // The page shown and the beeps heard so far, at one moment of the session.
  struct Seen {
    int page = 0;
    int beeps = 0;
    int button = 0;
    bool page_matches = false;
  };
  // Returns the check to run after a step's input. It keeps a reference to `seen`, which therefore
  // has to outlive the read() call that runs it.
  std::function<void()> note(Seen& seen) {
    return [this, &seen] {
      seen.page = page_shown();
      seen.beeps = host.beeps();
      seen.button = program.state.selected_button;
      // The comparison is with NOVEL.SRN whatever book is open, so a test that reads another book
      // must leave page_matches alone.
      seen.page_matches = page_on_screen("NOVEL.SRN", seen.page);
    };
  }
};

TEST_F(ReaderTurning, KeysTurnPagesAndStopAtBothEnds) {
  struct Case {
    const char* what;
    int start;
    int selected;
    std::string keys;
    int page;   // the page shown afterwards
    // 0 means the key was ignored, 1 with an unchanged page that the same page was drawn again.
    int shows;  // pages shown after opening (one beep each)
    int selected_after;
  };
  // At either end the roll keys show nothing, while CR, and SPACE on the last page, show the page
  // again. SPACE turns the opposite way to the selected button.
  const Case cases[] = {
      {"roll up", 2, BUTTON_NEXT, ROLL_UP_KEY, 3, 1, BUTTON_NEXT},
      {"roll up on the last page", 5, BUTTON_NEXT, ROLL_UP_KEY, 5, 0, BUTTON_NEXT},
      {"roll down", 2, BUTTON_NEXT, ROLL_DOWN_KEY, 1, 1, BUTTON_NEXT},
      {"roll down on page 1", 1, BUTTON_NEXT, ROLL_DOWN_KEY, 1, 0, BUTTON_NEXT},
      {"CR on next", 2, BUTTON_NEXT, "\r\r", 4, 2, BUTTON_NEXT},
      {"CR on next on the last page shows it again", 5, BUTTON_NEXT, "\r", 5, 1, BUTTON_NEXT},
      {"CR on previous", 3, BUTTON_PREV, "\r", 2, 1, BUTTON_PREV},
      {"CR on previous on page 1 shows it again", 1, BUTTON_PREV, "\r", 1, 1, BUTTON_PREV},
      {"SPACE with previous selected goes forward", 2, BUTTON_PREV, " ", 3, 1, BUTTON_PREV},
      {"SPACE with previous selected on the last page", 5, BUTTON_PREV, " ", 5, 1, BUTTON_PREV},
      {"SPACE with next selected goes back", 2, BUTTON_NEXT, " ", 1, 1, BUTTON_NEXT},
      {"SPACE with quit selected moves the selection", 2, BUTTON_QUIT, " ", 2, 0, BUTTON_MENU},
      {"LEFT and DOWN select the button before, wrapping", 2, BUTTON_MENU, "\x08\x0A", 2, 0,
       BUTTON_NEXT},
      {"RIGHT and UP select the button after, wrapping", 2, BUTTON_PREV, "\x0C\x0B", 2, 0,
       BUTTON_QUIT},
      {"other keys do nothing", 2, BUTTON_NEXT, "\x1Bxq\x09", 2, 0, BUTTON_NEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The selection outlives a session, so each case sets its own.
    program.state.selected_button = c.selected;
    // The host goes on counting from case to case, hence the differences instead of totals.
    const int beeps_before = host.beeps();
    Seen opened, after;
    // The first step has no input and records the page as opened; the second types the keys. "CR
    // on next" opens at 2, shows 3 and 4, and so ends two beeps later.
    EXPECT_EQ(read("NOVEL.SRN", c.start, {{{}, note(opened)}, {keys(c.keys), note(after)}}),
              READER_QUIT);
    EXPECT_EQ(opened.page, c.start);
    EXPECT_EQ(opened.beeps, beeps_before + 1);
    EXPECT_EQ(after.page, c.page);
    EXPECT_TRUE(after.page_matches);
    EXPECT_EQ(after.beeps - opened.beeps, c.shows);
    EXPECT_EQ(after.button, c.selected_after);
  }
}

TEST_F(ReaderTurning, TheSelectedButtonIsRedrawnAndKeptForTheNextBook) {
  program.state.selected_button = BUTTON_NEXT;
  uint8_t quit_attr = 0, next_attr = 0;
  // RIGHT from the next-page button wraps round to quit: column 41 lies on quit, column 68 on
  // next. The selected button is yellow, the other white.
  read("NOVEL.SRN", 1, {{keys("\x0C"), [&] {
                           quit_attr = attr(41, 25);
                           next_attr = attr(68, 25);
                         }}});
  EXPECT_EQ(quit_attr, cell_attr(color::REVERSE | color::YELLOW));
  EXPECT_EQ(next_attr, cell_attr(color::REVERSE | color::WHITE));
  ASSERT_TRUE(convert("OTHER.SRN", numbered_lines(30)));
  // No key is typed and the selection is not set again, so the yellow quit button comes from the
  // state the first book left.
  read("OTHER.SRN", 1, {{{}, [&] {
                           quit_attr = attr(41, 25);
                           next_attr = attr(68, 25);
                         }}});
  EXPECT_EQ(quit_attr, cell_attr(color::REVERSE | color::YELLOW));
  EXPECT_EQ(next_attr, cell_attr(color::REVERSE | color::WHITE));
}

TEST_F(ReaderTurning, AOnePageBookStaysOnItsPage) {
  ASSERT_EQ(convert("SHORT.SRN", numbered_lines(3)), 1);
  program.state.selected_button = BUTTON_NEXT;
  Seen opened, rolled, pressed;
  // In the last step LEFT, between the two CRs, moves from next to previous.
  read("SHORT.SRN", 1,
       {{{}, note(opened)},
        {keys(std::string(ROLL_UP_KEY) + ROLL_DOWN_KEY), note(rolled)},
        {keys("\r\x08\r"), note(pressed)}});
  EXPECT_EQ(program.state.total_pages, 1);
  EXPECT_EQ(rolled.page, 1);
  EXPECT_EQ(rolled.beeps, opened.beeps);  // the roll keys show nothing
  EXPECT_EQ(pressed.page, 1);
  EXPECT_EQ(pressed.beeps, opened.beeps + 2);  // CR on next and on previous show it again
}

TEST_F(ReaderTurning, TheMouseButtonsTurnOnePagePerPress) {
  Seen left, right, held;
  read("NOVEL.SRN", 2,
       {{press(MouseButton::Left), note(left)},
        {press(MouseButton::Right), note(right)},
        {[](HeadlessHost& h) {
           // Three seconds held down still count as one press: page 2 becomes 3 with a single
           // beep.
           h.mouse(MouseButton::Left, true).pause(3000).mouse(MouseButton::Left, false);
         },
         note(held)}});
  EXPECT_EQ(left.page, 3);
  EXPECT_TRUE(left.page_matches);
  EXPECT_EQ(right.page, 2);
  EXPECT_EQ(held.page, 3);
  EXPECT_EQ(held.beeps, right.beeps + 1);
}

TEST_F(ReaderTurning, BothMouseButtonsDownTogetherDoNothing) {
  Seen down, up;
  // Both levels change within one step, so that neither button is seen down alone, which would
  // turn a page.
  auto both = [](bool pressed) {
    return [pressed](HeadlessHost& h) {
      h.machine().mouse.set_left(pressed);
      h.machine().mouse.set_right(pressed);
    };
  };
  read("NOVEL.SRN", 2, {{both(true), note(down)}, {both(false), note(up)}});
  EXPECT_EQ(down.page, 2);
  EXPECT_EQ(up.page, 2);
  // The one beep is that of opening the book.
  EXPECT_EQ(up.beeps, 1);
}

TEST_F(ReaderTurning, WithoutAMouseTheButtonsAreNotRead) {
  program.state.mouse_present = 0;
  Seen seen;
  std::string bottom;
  read("NOVEL.SRN", 2, {{press(MouseButton::Left), [&] {
                           // note() only builds the check; the second pair of parentheses runs it
                           // at this moment.
                           note(seen)();
                           bottom = host.row_text(25);
                         }}});
  EXPECT_EQ(seen.page, 2);
  EXPECT_EQ(bottom.find("ﾏｳｽ"), std::string::npos);
}

TEST_F(ReaderTurning, TheClockOnTheBottomRowFollowsTheTime) {
  // 120000 ms after 09:58:30 it is 10:00:30, so the hour has to change along with the minutes. The
  // "x" typed then does nothing in the reader, which leaves the clock as what changes.
  host.set_start(DateTime{2026, 12, 20, 0, 9, 58, 30, 0});
  std::string before, after;
  read("NOVEL.SRN", 1,
       {{{}, [&] { before = host.row_text(25); }},
        {[](HeadlessHost& h) { h.pause(120000).type("x"); }, [&] { after = host.row_text(25); }}});
  EXPECT_NE(before.find("09時58分"), std::string::npos) << before;
  EXPECT_NE(after.find("10時00分"), std::string::npos) << after;
}

}  // namespace
}  // namespace soran::test
