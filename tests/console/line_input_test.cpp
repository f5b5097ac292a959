// Line input: the edited buffer, the field on the screen and the keys, on the headless host.
#include <gtest/gtest.h>
#include <functional>
#include <vector>

#include "console/keys.h"
#include "console/line_input.h"
#include "console_fixture.h"

namespace soran::test {
namespace {

constexpr uint8_t FILL = 0xE1;  // colour 7

class LineInput : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    assign_roll_keys(con);  // as at start-up
  }
  // Runs `step` at each checkpoint while the input polls with nothing left in the script.
  void at_each_pause(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    host.set_checkpoint([this](HeadlessHost&, CheckpointReason) {
      if (next_step_ < steps_.size()) steps_[next_step_++]();
    });
  }
  std::string field_row(int y, int x1, int x2) const { return con.read_screen_text(x1, y, x2 - x1 + 1); }

  std::vector<std::function<void()>> steps_;
  size_t next_step_ = 0;
};

const std::string KAN = "\x8A\xBF";  // 漢
const std::string JI = "\x8E\x9A";   // 字

TEST_F(LineInput, TypingTheLastByteOfTheFieldEndsTheInput) {
  std::string text;
  host.type(std::string(23, 'a') + "AZ");
  EXPECT_EQ(input_line(con, text, 24, 46, 16, 71, 16, 0), 0x41);
  EXPECT_EQ(text, std::string(23, 'a') + "A");
  EXPECT_EQ(poll_key(con), 'Z');  // the key after it was left for the caller
  EXPECT_EQ(field_row(16, 46, 69), text);
}

TEST_F(LineInput, ControlKeysEndTheInputAndKeepTheEdit) {
  struct Case {
    const char* name;
    std::function<void()> key;
    int returned;
  } cases[] = {
      {"RETURN", [&] { host.type("\r"); }, CR},
      {"ESC", [&] { host.type("\x1B"); }, ESC},
      {"TAB", [&] { host.type("\t"); }, 0x09},
      {"ROLL UP", [&] { host.press(EditKey::RollUp); }, ED_ROLL_UP},
      {"ROLL DOWN", [&] { host.press(EditKey::RollDown); }, ED_ROLL_DOWN},
      {"CTRL+A", [&] { host.type("\x01"); }, 0x01},
      {"DEL character 7Fh", [&] { host.type("\x7F"); }, 0x7F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "xy";
    host.type("ab");
    c.key();
    EXPECT_EQ(input_line(con, text, 24, 10, 5, 40, 5, 0), c.returned);
    EXPECT_EQ(text, "ab");  // overwritten from the start
    EXPECT_TRUE(host.script_empty());
  }
}

TEST_F(LineInput, EditingKeysInsideAndAfterTheInput) {
  // Outside, the left arrow and BS both send 08h.
  host.press(EditKey::Left).type("\b");
  EXPECT_EQ(wait_key(con), LEFT);
  EXPECT_EQ(wait_key(con), LEFT);

  // Inside, the left arrow moves (13h) and BS deletes (08h).
  std::string text;
  host.type("abcd").press(EditKey::Left).press(EditKey::Left).type("\b").type("\r");
  EXPECT_EQ(input_line(con, text, 24, 10, 5, 40, 5, 0), CR);
  EXPECT_EQ(text, "acd");

  // After it, the arrows and the roll keys send their codes again.
  host.press(EditKey::Up).press(EditKey::RollUp).press(EditKey::RollDown).press(EditKey::Left);
  EXPECT_EQ(wait_key(con), UP);
  EXPECT_EQ(wait_key(con), ROLL_UP);
  EXPECT_EQ(wait_key(con), ROLL_DOWN);
  EXPECT_EQ(wait_key(con), LEFT);
  EXPECT_FALSE(con.edit_keys().assigned);
}

TEST_F(LineInput, EditingCodesAlreadyInForceAreLeftInForce) {
  assign_edit_keys(con);
  std::string text;
  host.type("q\r");
  input_line(con, text, 24, 10, 5, 40, 5, 0);
  EXPECT_TRUE(con.edit_keys().assigned);
  host.press(EditKey::Up);
  EXPECT_EQ(wait_key(con), ED_UP);
  restore_edit_keys(con);
  host.press(EditKey::Up);
  EXPECT_EQ(wait_key(con), UP);
}

TEST_F(LineInput, EditsOfTheBuffer) {
  struct Case {
    const char* name;
    std::string start;
    std::function<void()> keys;
    std::string result;
  } cases[] = {
      {"BS at the start does nothing", "abc", [&] { host.type("\b"); }, "abc"},
      {"DEL at the end does nothing",
       "abc",
       [&] { host.press(EditKey::Right).press(EditKey::Right).press(EditKey::Right).press(EditKey::Del); },
       "abc"},
      {"RIGHT at the end does nothing",
       "ab",
       [&] { host.press(EditKey::Right).press(EditKey::Right).press(EditKey::Right).type("c"); },
       "abc"},
      {"DEL removes a whole full-width character", "a" + KAN + "b",
       [&] { host.press(EditKey::Right).press(EditKey::Del); }, "ab"},
      {"BS removes a whole full-width character", "a" + KAN + "b",
       [&] { host.press(EditKey::Right).press(EditKey::Right).type("\b"); }, "ab"},
      {"RIGHT steps over a full-width character", "a" + KAN + "b",
       [&] { host.press(EditKey::Right).press(EditKey::Right).type("X"); }, "a" + KAN + "X"},
      {"LEFT steps over a full-width character", "a" + KAN + "b",
       [&] {
         host.press(EditKey::Right).press(EditKey::Right).press(EditKey::Right).press(EditKey::Left).press(
             EditKey::Left);
         host.type("X");
       },
       "aX b"},  // a single-byte character over the first byte leaves a space for the second
      {"overwriting a full-width character with one", "a" + KAN + "b",
       [&] { host.press(EditKey::Right).type(JI); }, "a" + JI + "b"},
      {"a full-width character over two single-byte ones", "abc", [&] { host.type(JI); }, JI + "c"},
      {"a full-width character over the last single-byte one", "ab",
       [&] { host.press(EditKey::Right).type(JI); }, "a" + JI},
      {"a full-width character over a single-byte one before a full-width one", "a" + KAN + "b",
       [&] { host.type(JI); }, JI + " b"},
      {"a full-width character over two single-byte ones keeps the next one whole", "ab" + KAN,
       [&] { host.type(JI).type("X"); }, JI + "X "},
      {"a single-byte character over another keeps the next one whole", "a" + KAN,
       [&] { host.type("XY"); }, "XY "},
      {"INS inserts until the input ends", "abc",
       [&] { host.press(EditKey::Right).press(EditKey::Ins).type("XY").type(JI); },
       "aXY" + JI + "bc"},
      {"INS twice is overwriting again", "abc",
       [&] { host.press(EditKey::Ins).press(EditKey::Ins).type("X"); }, "Xbc"},
      {"CTRL+Y empties the text", "abc" + KAN, [&] { host.type("\x19z"); }, "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.start;
    c.keys();
    host.type("\r");
    EXPECT_EQ(input_line(con, text, 24, 10, 5, 40, 5, 0), CR);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(con.read_screen_text(10, 5, static_cast<int>(c.result.size())), c.result);
  }
}

TEST_F(LineInput, InsertingIntoAFullTextDropsWholeCharactersFromItsEnd) {
  struct Case {
    const char* name;
    std::string start;
    std::string typed;
    std::string result;
  } cases[] = {
      {"a single-byte character falls off", "abcdef", "X", "Xabcde"},
      {"half a character never stays", "abcd" + KAN, "X", "Xabcd"},
      {"a full-width character pushes out two bytes", "abcdef", JI, JI + "abcd"},
      {"or a whole full-width character", "abcd" + KAN, JI, JI + "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.start;
    host.press(EditKey::Ins).type(c.typed).type("\r");
    EXPECT_EQ(input_line(con, text, 6, 10, 5, 40, 5, 0), CR);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(con.read_screen_text(10, 5, 7), c.result + std::string(7 - c.result.size(), ' '));
    for (int x = 10 + static_cast<int>(c.result.size()); x <= 16; ++x) EXPECT_EQ(code(x, 5), 0x20) << x;
  }
}

TEST_F(LineInput, FullWidthCharacterThatWouldNotFitInTheTextIsRefused) {
  std::string text = "abc";
  host.press(EditKey::Right).press(EditKey::Right).press(EditKey::Right).type(KAN).type("d");
  EXPECT_EQ(input_line(con, text, 4, 10, 5, 40, 5, 0), 'd');
  EXPECT_EQ(text, "abcd");
  EXPECT_EQ(host.beeps(), 1);
}

TEST_F(LineInput, FullWidthCharacterAtTheLastColumnMovesToTheNextRow) {
  std::string text;
  int cursor_column = 0;
  int cursor_row = 0;
  at_each_pause({[&] {
    cursor_column = machine.cursor.column + 1;
    cursor_row = machine.cursor.row + 1;
    host.type("\r");
  }});
  host.type("abcd").type(KAN);
  ASSERT_EQ(input_line(con, text, 24, 10, 5, 14, 7, 4), CR);
  EXPECT_EQ(text, "abcd" + KAN);
  EXPECT_EQ(con.read_screen_text(10, 5, 5), "abcd ");
  EXPECT_EQ(attr(14, 5), FILL);                // the blank at the last column is in the fill colour
  EXPECT_EQ(attr(13, 5), screen_attr(4));      // the text in its own
  EXPECT_EQ(con.read_screen_text(10, 6, 2), KAN);
  EXPECT_EQ(cursor_column, 12);  // the cursor stood after it
  EXPECT_EQ(cursor_row, 6);
}

TEST_F(LineInput, StartsWithTheTextShownAndTheFieldBlankedInTheFillColour) {
  for (int y = 4; y <= 8; ++y) con.print_at(1, y, "%s", std::string(60, '#'));
  con.set_color(color::CYAN);
  con.set_cursor_mode(1);
  std::string text = "hello" + KAN + "world";
  host.type("\x1B");
  input_line(con, text, 40, 10, 5, 15, 7, 0);  // 6 columns, 3 rows
  EXPECT_EQ(field_row(5, 10, 15), "hello ");  // 漢 would be cut: a blank, then the next row
  EXPECT_EQ(field_row(6, 10, 15), KAN + "worl");
  EXPECT_EQ(field_row(7, 10, 15), "d     ");
  EXPECT_EQ(attr(10, 5), screen_attr(color::CYAN));  // text colour 0: the colour at the call
  EXPECT_EQ(attr(15, 5), FILL);
  EXPECT_EQ(attr(15, 7), FILL);
  EXPECT_EQ(code(9, 5), '#');  // nothing outside the field
  EXPECT_EQ(code(16, 7), '#');
  EXPECT_EQ(code(10, 4), '#');
  EXPECT_EQ(code(10, 8), '#');
  // Colour and cursor mode are as before.
  EXPECT_EQ(con.get_color(), color::CYAN);
  EXPECT_EQ(con.get_cursor_mode(), 1);
  EXPECT_FALSE(machine.cursor.shown);
}

TEST_F(LineInput, CtrlYBlanksTheFieldToItsBottomRow) {
  std::string text = std::string(15, 'x');
  host.type("\x19\r");
  input_line(con, text, 40, 10, 5, 15, 8, 2);
  EXPECT_EQ(text, "");
  for (int y = 5; y <= 8; ++y) {
    EXPECT_EQ(field_row(y, 10, 15), "      ") << y;
    EXPECT_EQ(attr(12, y), FILL) << y;
  }
}

TEST_F(LineInput, DeletingPullsTheTextBackAndLeavesNothingBehind) {
  // Four columns: "ab漢" fills the first row and "e" stands on the second.
  std::string text = "ab" + KAN + "e";
  host.press(EditKey::Right).press(EditKey::Right).press(EditKey::Del).type("\r");
  input_line(con, text, 24, 10, 5, 13, 7, 0);
  EXPECT_EQ(text, "abe");
  EXPECT_EQ(field_row(5, 10, 13), "abe ");
  EXPECT_EQ(field_row(6, 10, 13), "    ");
}

TEST_F(LineInput, ChangeCanPullACharacterBackFromTheStartOfARow) {
  // "abc" and then 漢 with its lead on the last column: 漢 goes to the second row. Turning "c"
  // into nothing lets 漢 come back.
  std::string text = "abc" + KAN + "z";
  host.press(EditKey::Right).press(EditKey::Right).type("\b").type("\r");
  input_line(con, text, 24, 10, 5, 13, 7, 0);
  EXPECT_EQ(text, "ac" + KAN + "z");
  EXPECT_EQ(field_row(5, 10, 13), "ac" + KAN);
  EXPECT_EQ(field_row(6, 10, 13), "z   ");

  // And typing over 漢's row start with a single byte pulls it up into the blank.
  text = "abc" + KAN + "z";
  host.press(EditKey::Right).press(EditKey::Right).press(EditKey::Right).type("Q\r");
  input_line(con, text, 24, 10, 5, 13, 7, 0);
  EXPECT_EQ(text, "abcQ z");
  EXPECT_EQ(field_row(5, 10, 13), "abcQ");
  EXPECT_EQ(field_row(6, 10, 13), " z  ");
}

TEST_F(LineInput, VerticalMovesLandOnTheFirstByteOfACharacter) {
  // Four columns. "a漢漢b": a, 漢 on the first row (the second 漢 would be cut), 漢 b below.
  struct Case {
    const char* name;
    std::string start;
    std::function<void()> keys;
    std::string result;
  } cases[] = {
      {"DOWN onto a second byte steps back", "a" + KAN + KAN + "b",
       [&] { host.press(EditKey::Down).type("X"); }, "a" + KAN + "X b"},
      {"UP onto a second byte steps back", "a" + KAN + "bcde",
       [&] {
         for (int i = 0; i < 5; ++i) host.press(EditKey::Right);
         host.press(EditKey::Up).type("Y");
       },
       "aY bcde"},
      {"DOWN needs a byte a row further on", "abcd",
       [&] { host.press(EditKey::Down).type("X"); }, "Xbcd"},
      {"UP on the first row does nothing", "abcdef",
       [&] { host.press(EditKey::Right).press(EditKey::Up).type("X"); }, "aXcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.start;
    c.keys();
    host.type("\r");
    input_line(con, text, 24, 10, 5, 13, 8, 0);
    EXPECT_EQ(text, c.result);
  }
}

TEST_F(LineInput, InsertShowsTheCursorModeUntilTheNextRedraw) {
  std::vector<int> modes;
  at_each_pause({[&] {
                   modes.push_back(con.get_cursor_mode());
                   host.type("X");
                 },
                 [&] {
                   modes.push_back(con.get_cursor_mode());
                   host.type("Y\r");
                 }});
  std::string text = "abc";
  host.press(EditKey::Ins);
  input_line(con, text, 24, 10, 5, 40, 5, 0);
  EXPECT_EQ(modes, (std::vector<int>{3, 2}));
  EXPECT_EQ(text, "XYabc");  // insert mode stayed on
  EXPECT_EQ(con.get_cursor_mode(), 2);
}

TEST_F(LineInput, JapaneseTypedThroughTheInputMethod) {
  std::string text = sj("題名");
  host.press(EditKey::Right).press(EditKey::Right).type_text("は「坊っちゃん」").type("\r");
  EXPECT_EQ(input_line(con, text, 24, 46, 16, 71, 16, 0), CR);
  EXPECT_EQ(sjis_to_utf8(text), "題名は「坊っちゃん」");
  EXPECT_EQ(row_utf8(16, 46, 20), "題名は「坊っちゃん」");

  // A title of twelve full-width characters fills 24 bytes and ends the input by itself.
  text.clear();
  host.type_text("吾輩は猫である。名前はまだ無い");
  // The key handed back is the one read last by the editor itself: the lead byte of ま.
  EXPECT_EQ(input_line(con, text, 24, 46, 16, 71, 16, 0), static_cast<uint8_t>(sj("ま")[0]));
  EXPECT_EQ(sjis_to_utf8(text), "吾輩は猫である。名前はま");
  EXPECT_EQ(row_utf8(16, 46, 26), "吾輩は猫である。名前はま  ");
}

TEST_F(LineInput, TextLongerThanTheLimitIsCutToWholeCharacters) {
  std::string text = "abc" + KAN + "def";
  host.type("\r");
  input_line(con, text, 4, 10, 5, 40, 5, 0);
  EXPECT_EQ(text, "abc");

  text = std::string("ab\0cd", 5);
  host.type("\r");
  input_line(con, text, 10, 10, 5, 40, 5, 0);
  EXPECT_EQ(text, "ab");
}

// A suggested text: RETURN takes it, a character typed first replaces it whole (a full-width
// one too), and after an editing key typing edits it as any text.
TEST_F(LineInput, ASuggestionIsTakenReplacedOrEdited) {
  struct Case {
    const char* name;
    std::function<void()> keys;
    std::string result;
  } cases[] = {
      {"RETURN takes it", [&] { host.type("\r"); }, "title"},
      {"typing replaces it", [&] { host.type("ab\r"); }, "ab"},
      {"a full-width character replaces it", [&] { host.type(KAN + "\r"); }, KAN},
      {"after an arrow typing overwrites", [&] { host.press(EditKey::Right).type("X\r"); }, "tXtle"},
      {"BS at the start keeps it for editing", [&] { host.type("\bX\r"); }, "Xitle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "title";
    c.keys();
    EXPECT_EQ(input_line(con, text, 24, 10, 5, 40, 5, 0, InputStart::TypingReplaces), CR);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(field_row(5, 10, 10 + static_cast<int>(c.result.size()) + 1), c.result + "  ")
        << "nothing of the suggestion is left on the screen";
  }
}

}  // namespace
}  // namespace soran::test
