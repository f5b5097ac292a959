// The list of every note of the open book: its reference phrases and its clippings in the order
// of their pages, the bar on the note at or before the page shown, CR jumping to a note's page,
// hundreds of notes scrolled, and a book without notes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>

#include "reader/button_bar.h"
#include "reader/reader_fixture.h"
#include "records/clipping_file.h"

namespace soran::test {
namespace {

constexpr char NOTES_KEY[] = "m";
constexpr char ROLL_UP_KEY[] = "\xB3";
constexpr char ROLL_DOWN_KEY[] = "\xBC";
constexpr int FIRST_ROW = 5;  // of the list in the window

class EveryNote : public ReaderTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
    program.state.selected_button = BUTTON_MENU;
  }

  // A line of the phrase file for a phrase of `page`.
  static std::string phrase_line(int page, std::string_view phrase_utf8) {
    return std::to_string(page) + ",72,3,3\t" + sj_text(phrase_utf8) + "\t\t\r\n";
  }
  void write_clippings(std::initializer_list<int> pages) {
    std::string bytes;
    for (int page : pages) {
      for (char c : clipping_text(page, {std::string(42, ' ')})) {
        if (c == '\n') bytes += '\r';
        bytes += c;
      }
    }
    write_file(dir / "NOVEL.CUT", bytes);
  }

  // The text of list row `row` (window row, from the first) and the page it names.
  std::string entry_text(int row) const { return line(12, FIRST_ROW + row, 57); }
  std::string entry_page(int row) const { return line(60, FIRST_ROW + row, 69); }
  bool bar_on(int row) const { return cells_have(FIRST_ROW + row, 11, 69, 0x26); }
};

TEST_F(EveryNote, ListsPhrasesAndClippingsByPageAndJumpsToOne) {
  write_file(dir / "NOVEL.WRD", phrase_line(3, "猫") + phrase_line(1, "犬"));
  write_clippings({2, 5});
  std::string rows[4], pages[4];
  bool bar_on_clipping = false, dimmed = false;
  int jumped = 0;
  read("NOVEL.SRN", 2,
       {{keys(NOTES_KEY),
         [&] {
           for (int i = 0; i < 4; ++i) {
             rows[i] = entry_text(i);
             pages[i] = entry_page(i);
           }
           bar_on_clipping = bar_on(1);
           dimmed = host.machine().plane.palette(7) == 0x009;
           screenshot("reader_every_note.png");
         }},
        {keys("\x0A\r"), [&] {
           jumped = page_shown();
         }}});
  EXPECT_EQ(rows[0], "【犬】");
  EXPECT_EQ(rows[1], "=-=-=-=-=-= 切り抜きページ   2 =-=-=-=-=-=");
  EXPECT_EQ(rows[2], "【猫】");
  EXPECT_EQ(rows[3], "=-=-=-=-=-= 切り抜きページ   5 =-=-=-=-=-=");
  EXPECT_EQ(pages[0], "       1頁");
  EXPECT_EQ(pages[3], "       5頁");
  EXPECT_TRUE(bar_on_clipping) << "the note at the page shown";
  EXPECT_TRUE(dimmed);
  EXPECT_EQ(jumped, 3);
}

TEST_F(EveryNote, HundredsOfPhrasesScrollAsTheOtherListsDo) {
  // Phrases 語1 .. 語300, sixty to a page.
  std::string wrd;
  for (int i = 1; i <= 300; ++i) wrd += phrase_line(1 + (i - 1) / 60, "語" + std::to_string(i));
  write_file(dir / "NOVEL.WRD", wrd);
  std::string centred, after_roll, top_after_rolls, bottom;
  int page_after_down = 0, page_after_top = 0;
  bool bar_centred = false;
  read("NOVEL.SRN", 1,
       {{keys(NOTES_KEY),
         [&] {
           centred = entry_text(8);
           bar_centred = bar_on(8);
         }},
        {keys(std::string(ROLL_UP_KEY) + "\x0A\x0A\x0A"), [&] { after_roll = entry_text(16); }},
        {keys("\r"), [&] { page_after_down = page_shown(); }},
        {keys(NOTES_KEY + std::string(20, '\xBC') + "\x0B"), [&] { top_after_rolls = entry_text(0); }},
        {keys(std::string(30, '\xB3') + "\x0A"), [&] { bottom = entry_text(16); }},
        {keys(std::string(ROLL_DOWN_KEY) + std::string(20, '\xBC') + "\r"), [&] { page_after_top = page_shown(); }}});
  EXPECT_EQ(centred, "【語60】") << "the last phrase of page 1, in the middle of the window";
  EXPECT_TRUE(bar_centred);
  EXPECT_EQ(after_roll, "【語80】") << "a roll moves the bar a window on, the arrows one line";
  EXPECT_EQ(page_after_down, 2);
  EXPECT_EQ(top_after_rolls, "【語1】") << "nothing above the first";
  EXPECT_EQ(bottom, "【語300】") << "nothing below the last";
  EXPECT_EQ(page_after_top, 1);
}

TEST_F(EveryNote, ANoteBeyondTheBookLeadsToItsNearestPage) {
  // A phrase file edited by hand, or left by another book of the same name.
  write_file(dir / "NOVEL.WRD", phrase_line(0, "前") + phrase_line(99, "後"));
  int before = 0, beyond = 0;
  read("NOVEL.SRN", 3,
       {{keys(std::string(NOTES_KEY) + "\x0B\r"), [&] { before = page_shown(); }},
        {keys(std::string(NOTES_KEY) + "\x0A\r"), [&] { beyond = page_shown(); }}});
  EXPECT_EQ(before, 1);
  EXPECT_EQ(beyond, 5);
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0].last_page, 5) << "the page recorded is a page of the book";
}

TEST_F(EveryNote, AClippingFileThatIsAPipeAddsNothingAndDoesNotHang) {
  write_file(dir / "NOVEL.WRD", phrase_line(2, "猫"));
  ASSERT_EQ(::mkfifo((dir / "NOVEL.CUT").c_str(), 0600), 0);
  std::string first, second;
  read("NOVEL.SRN", 2, {{keys(NOTES_KEY), [&] {
                           first = entry_text(0);
                           second = entry_text(1);
                         }},
                        {keys("\x1B")}});
  EXPECT_EQ(first, "【猫】");
  EXPECT_EQ(second, "");
}

TEST_F(EveryNote, ABookWithoutNotesSaysSo) {
  std::string message, after;
  read("NOVEL.SRN", 2,
       {{keys(NOTES_KEY), [&] { message = host.row_text(25); }},
        {keys("x"), [&] { after = host.row_text(25); }}});
  EXPECT_NE(message.find("参照語句と切り抜きはありません"), std::string::npos) << message;
  EXPECT_NE(after.find("機　能"), std::string::npos) << after;
  EXPECT_NE(after.find(" Page "), std::string::npos) << after;
}

}  // namespace
}  // namespace soran::test
