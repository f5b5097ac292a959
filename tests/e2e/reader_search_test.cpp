// Searching the open book from the reader: the text typed on the bottom row, the hit's page shown
// with the hit in reverse video, the next and the previous hit round the end of the book, a text
// that is nowhere, and the way out without searching.
#include <gtest/gtest.h>
#include <string>

#include "reader/button_bar.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

constexpr char CLEAR_FIELD[] = "\x19";  // CTRL+Y empties the field, which starts with the last text

// Keys, then a text through the input method, then more keys.
std::function<void(HeadlessHost&)> keys_and_text(std::string before, std::string utf8, std::string after) {
  return [=](HeadlessHost& host) {
    host.type(before);
    host.type_text(utf8);
    host.type(after);
  };
}

class ReaderSearch : public ReaderTest {
 protected:
  // 80 lines of one column each, four pages; "目印" stands in lines 3 and 5 (page 1, columns 3
  // and 5) and 45 (page 3, column 5).
  void SetUp() override {
    std::string utf8;
    for (int line = 1; line <= 80; ++line) {
      utf8 += "第" + std::to_string(line) + "行";
      if (line == 3 || line == 5 || line == 45) utf8 += "目印";
      utf8 += "。\n";
    }
    ASSERT_GE(convert("NOVEL.SRN", sj_text(utf8)), 4);
    program.state.selected_button = BUTTON_MENU;
  }

  // Whether the cells of the hit, from screen column `column` and rows `first` to `last`, show in
  // reverse video in the text colour, and the cell after them does not.
  ::testing::AssertionResult hit_at(int column, int first, int last) const {
    const uint8_t reverse = cell_attr(0x20 | program.settings.text_color);
    for (int row = first; row <= last; ++row) {
      for (int x = column; x <= column + 1; ++x) {
        if (attr(x, row) != reverse) {
          return ::testing::AssertionFailure() << "cell (" << x << ", " << row << ") is not reversed";
        }
      }
    }
    if (attr(column, last + 1) == reverse) return ::testing::AssertionFailure() << "the hit runs on";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(ReaderSearch, StepsThroughTheHitsBothWaysAndRoundTheEnd) {
  struct Seen {
    int page = 0;
    bool reversed = false;
  };
  Seen first, second, third, back, round;
  // A line's hit begins after "第", the digits of its number and "行".
  read("NOVEL.SRN", 1,
       {{keys_and_text("/", "目印", "\r"),
         [&] {
           first = {page_shown(), hit_at(60, 3 + 4, 3 + 5)};
           screenshot("reader_search_hit.png");
         }},
        {keys("n"), [&] { second = {page_shown(), hit_at(66, 3 + 3, 3 + 4)}; }},
        {keys("n"), [&] { third = {page_shown(), hit_at(60, 3 + 3, 3 + 4)}; }},
        {keys("N"), [&] { back = {page_shown(), hit_at(66, 3 + 3, 3 + 4)}; }},
        {keys("N"), [&] { round = {page_shown(), hit_at(60, 3 + 4, 3 + 5)}; }}});
  EXPECT_EQ(first.page, 3) << "the search starts on the page after the one shown";
  EXPECT_TRUE(first.reversed);
  EXPECT_EQ(second.page, 1) << "past the last hit it goes round to the first page";
  EXPECT_TRUE(second.reversed);
  EXPECT_EQ(third.page, 1) << "the second hit of the same page";
  EXPECT_TRUE(third.reversed);
  EXPECT_EQ(back.page, 1);
  EXPECT_TRUE(back.reversed);
  EXPECT_EQ(round.page, 3) << "back before the first hit it goes round to the last";
  EXPECT_TRUE(round.reversed);
}

TEST_F(ReaderSearch, CtrlFAndTheSameTextAgainGoOnFromTheHitShown) {
  int first = 0, again = 0;
  std::string field;
  read("NOVEL.SRN", 2,
       {{keys_and_text("\x06", "目印", "\r"), [&] { first = page_shown(); }},
        {keys("\x06"), [&] { field = host.row_text(25); }},
        {keys("\r"), [&] { again = page_shown(); }}});
  EXPECT_EQ(first, 3);
  EXPECT_NE(field.find("検索：目印"), std::string::npos) << field;
  EXPECT_EQ(again, 1);
}

TEST_F(ReaderSearch, ATextThatIsNowhereIsReportedAndESCLeavesThePageAlone) {
  std::string asked, missed, after_miss, after_esc;
  int page_after_miss = 0, page_after_esc = 0;
  bool page_kept = false;
  read("NOVEL.SRN", 2,
       {{keys("n"), [&] { asked = host.row_text(25); }},  // no text yet: n asks for one
        {keys_and_text(CLEAR_FIELD, "ない言葉", "\r"), [&] { missed = host.row_text(25); }},
        {keys("x"),
         [&] {
           after_miss = host.row_text(25);
           page_after_miss = page_shown();
         }},
        {keys_and_text("/", "目印", "\x1B"), [&] {
           after_esc = host.row_text(25);
           page_after_esc = page_shown();
           page_kept = page_on_screen("NOVEL.SRN", 2);
         }}});
  EXPECT_NE(asked.find("検索："), std::string::npos) << asked;
  EXPECT_NE(missed.find("見つかりません"), std::string::npos) << missed;
  EXPECT_EQ(page_after_miss, 2);
  EXPECT_NE(after_miss.find("機　能"), std::string::npos) << "the buttons are back: " << after_miss;
  EXPECT_EQ(page_after_esc, 2);
  EXPECT_TRUE(page_kept);
  EXPECT_NE(after_esc.find(" Page "), std::string::npos) << after_esc;
}

}  // namespace
}  // namespace soran::test
