// The settings screen's drawing of the values with the two tied settings, and its confirmation.
#include <gtest/gtest.h>
#include <functional>
#include <string>

#include "host/headless/headless_host.h"
#include "library/settings_screen.h"
#include "text/system_text.h"

namespace soran {
namespace {

uint8_t attr_of(ColorValue colour) { return static_cast<uint8_t>(color_to_attr(colour) & 0xFF); }

class SettingsScreen : public ::testing::Test {
 protected:
  HeadlessHost host;
  Program program{host.machine()};
  Console& console = program.console;

  void SetUp() override { console.console_init(); }

  std::string text(int column, int row, int cells) const {
    return sjis_to_utf8(console.read_screen_text(column, row, cells));
  }
  // The value row of `item` as shown: 24 cells from column 48, spaces at the end left off.
  std::string value(int item) const {
    std::string s = text(48, 6 + 2 * item, 24);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  bool row_has(int row, int from, int to, ColorValue colour) const {
    for (int c = from; c <= to; ++c) {
      if (host.attr(c, row) != attr_of(colour)) return false;
    }
    return true;
  }

  // The confirmation with `keys` typed, starting on `answer`; `look` runs when it waits with
  // the keys used up, and may type more.
  int confirm(int answer, const std::string& keys, const std::function<void()>& look) {
    host.type(keys);
    bool looked = false;
    host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
      if (looked) {
        h.end_run();
        return;
      }
      looked = true;
      look();
    });
    return confirm_settings(console, answer);
  }
};

TEST_F(SettingsScreen, ValuesAsTheyStandWithTheSelectedOneHighlighted) {
  Settings s;  // the initial settings
  draw_settings_values(console, s, 3);
  EXPECT_EQ(value(1), "ｶﾚﾝﾄﾃﾞｨﾚｸﾄﾘ");
  EXPECT_EQ(value(2), "不特定");
  EXPECT_EQ(value(3), "ＯＦＦ");
  EXPECT_EQ(value(4), "しない");
  EXPECT_EQ(value(5), "しない");
  EXPECT_EQ(value(6), "しない");
  EXPECT_EQ(value(7), "改行条件Ａ");
  for (int item = 1; item <= 7; ++item) {
    EXPECT_TRUE(row_has(6 + 2 * item, 48, 71, item == 3 ? 0x26 : 0x25)) << item;
  }
  EXPECT_EQ(text(8, 25, 73), "ページをめくった時に音を出すか出さないかを指定します" + std::string(21, ' '));
  EXPECT_TRUE(row_has(25, 8, 79, color::YELLOW));

  s.book_dir = "C:\\BOOKS\\";
  s.source_ext = "TXT";
  s.page_beep = 1;
  s.to_full_width = 1;
  s.to_kanji_numerals = 1;
  draw_settings_values(console, s, 7);
  EXPECT_EQ(value(1), "C:\\BOOKS\\");
  EXPECT_EQ(value(2), "TXT");
  EXPECT_EQ(value(3), "Ｏ　Ｎ");
  EXPECT_EQ(value(4), "す　る");
  EXPECT_EQ(value(5), "す　る");
  EXPECT_EQ(text(8, 25, 63), "。．）〕〉》］｝」』】 ’”の次に改行文字があった場合改行します");
}

TEST_F(SettingsScreen, TheTiedSettingsAreHeldTogetherOnEveryDrawing) {
  struct Case {
    int skip_in, rule_in;
    int skip_out, rule_out;
    const char* skip_shown;
    const char* rule_shown;
  };
  const Case cases[] = {
      {1, 1, 1, 1, "す　る", "改行条件Ａ"},
      {1, 0, 0, 0, "しない", "改行条件Ｂ"},  // rule B wins: it is applied first
      {0, 0, 0, 0, "しない", "改行条件Ｂ"},
      {1, 2, 1, 1, "す　る", "改行条件Ａ"},  // a stray rule from a hand-edited file
      {2, 0, 0, 0, "しない", "改行条件Ｂ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skip " << c.skip_in << ", rule " << c.rule_in);
    Settings s;
    s.skip_leading_spaces = c.skip_in;
    s.break_rule = c.rule_in;
    draw_settings_values(console, s, 7);
    EXPECT_EQ(s.skip_leading_spaces, c.skip_out);
    EXPECT_EQ(s.break_rule, c.rule_out);
    EXPECT_EQ(value(6), c.skip_shown);
    EXPECT_EQ(value(7), c.rule_shown);
  }
  // The explanation of item 7 follows the rule in force.
  EXPECT_EQ(text(8, 25, 71), "全半角ｽﾍﾟｰｽ 及び（〔［｛〈《「『【‘“ が次行先頭にあった場合改行します");
}

TEST_F(SettingsScreen, ValuesFromAHandEditedFile) {
  console.set_color(color::WHITE);
  console.clear_screen();
  Settings s;
  s.page_beep = 2;
  s.to_full_width = -1;
  s.source_ext = "";
  s.book_dir = "A:\\A_LONG_FOLDER_NAME\\ANOTHER_ONE\\AND_A_THIRD\\";
  draw_settings_values(console, s, 3);
  // Neither on nor off: the row is not drawn at all, not even its bar.
  EXPECT_EQ(value(3), "");
  EXPECT_TRUE(row_has(12, 48, 71, color::WHITE));
  EXPECT_EQ(value(4), "");
  EXPECT_TRUE(row_has(14, 48, 71, color::WHITE));
  // An empty extension means every file.
  EXPECT_EQ(s.source_ext, "*");
  EXPECT_EQ(value(2), "不特定");
  // A long directory stays in the panel: it is cut at its right edge, and the label row below
  // keeps its place.
  EXPECT_EQ(text(48, 8, 33), "A:\\A_LONG_FOLDER_NAME\\ANO        ");
  EXPECT_EQ(text(1, 9, 80), std::string(80, ' '));
  EXPECT_EQ(s.book_dir, "A:\\A_LONG_FOLDER_NAME\\ANOTHER_ONE\\AND_A_THIRD\\");
}

TEST_F(SettingsScreen, LabelsStandAboveTheirValues) {
  draw_settings_labels(console);
  EXPECT_EQ(text(48, 5, 24), "★★環境＆変換等設定★★");
  EXPECT_TRUE(row_has(5, 48, 71, 0x44));
  const char* labels[] = {"縦ﾌｧｲﾙを置くﾃﾞｨﾚｸﾄﾘ     ", "元ﾌｧｲﾙの拡張子          ", "ﾍﾟｰｼﾞ移動時の音         ",
                          "半角文字を全角文字に変換", "ｱﾗﾋﾞｱ数字を漢数字に変換 ", "行頭の半全角ｽﾍﾟｰｽを無視 ",
                          "改行条件の選択          "};
  for (int item = 1; item <= 7; ++item) {
    EXPECT_EQ(text(48, 5 + 2 * item, 24), labels[item - 1]) << item;
    EXPECT_TRUE(row_has(5 + 2 * item, 48, 48 + 18, color::WHITE)) << item;
  }
}

TEST_F(SettingsScreen, TheConfirmationStartsOnTheAnswerGivenAndOnlyCrEndsIt) {
  struct Case {
    int start;
    std::string keys;  // typed before the look
    ColorValue yes_colour, no_colour;
    int answer;
  };
  const Case cases[] = {
      {ANSWER_YES, "", 0x26, 0x27, ANSWER_YES},
      {ANSWER_NO, "", 0x27, 0x26, ANSWER_NO},
      {ANSWER_YES, "\x1B" "q ", 0x26, 0x27, ANSWER_YES},  // ESC and other keys change nothing
      {ANSWER_YES, "\x0C", 0x27, 0x26, ANSWER_NO},
      {ANSWER_NO, "\x08", 0x26, 0x27, ANSWER_YES},
      {ANSWER_NO, "\x0B\x0A\x0B", 0x26, 0x27, ANSWER_YES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start << " with " << c.keys.size() << " keys");
    std::string question;
    bool yes_as_expected = false, no_as_expected = false;
    int answer = confirm(c.start, c.keys, [&] {
      question = text(11, 20, 27);
      yes_as_expected = row_has(22, 14, 21, c.yes_colour) && text(14, 22, 8) == " は  い ";
      no_as_expected = row_has(22, 26, 33, c.no_colour) && text(26, 22, 8) == " いいえ ";
      host.type("\r");
    });
    EXPECT_EQ(question, "この設定でよろしいですか？ ");
    EXPECT_TRUE(yes_as_expected);
    EXPECT_TRUE(no_as_expected);
    EXPECT_EQ(answer, c.answer);
    // The question goes once it is answered.
    for (int row = 20; row <= 22; ++row) EXPECT_EQ(text(11, row, 27), std::string(27, ' ')) << row;
  }
}

}  // namespace
}  // namespace soran
