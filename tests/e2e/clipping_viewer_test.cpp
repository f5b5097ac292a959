// The clippings viewer over a book's .CUT file: one line at a time with the arrows, 16 with the
// roll keys, never before the first line or past the last; a file of a few lines, one of some
// pages and one beyond the thousand lines the viewer reaches; and no file at all.
#include <gtest/gtest.h>

#include "program/page_background.h"
#include "reader/button_bar.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

constexpr char OPEN_VIEWER[] = "\r\x0B\x0B\x0B\x0B\r\x0A\r";  // 機能, 切り抜き, 切り抜きを見る
constexpr char DOWN_KEY[] = "\x0A";
constexpr char UP_KEY[] = "\x0B";
constexpr int FIRST_ROW = 6, LAST_ROW = 21;

std::function<void(HeadlessHost&)> press_times(int n, EditKey key) {
  return [n, key](HeadlessHost& host) {
    for (int i = 0; i < n; ++i) host.press(key);
  };
}
std::function<void(HeadlessHost&)> key_times(int n, const char* key) {
  std::string k;
  for (int i = 0; i < n; ++i) k += key;
  return keys(k);
}

// "LINE 0001" to "LINE <count>", CR LF each.
std::string numbered_file(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += "LINE " + std::to_string(10000 + i).substr(1) + "\r\n";
  return bytes;
}

class ClippingViewer : public ReaderTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(45)), 3);
    program.state.selected_button = BUTTON_MENU;
  }

  // What the window shows on its rows 6 to 21, from column 20, one entry per row; blank rows
  // as empty strings.
  std::vector<std::string> shown() const {
    std::vector<std::string> lines;
    for (int row = FIRST_ROW; row <= LAST_ROW; ++row) {
      std::string text = program.console.read_screen_text(20, row, 44);
      lines.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    return lines;
  }

  // The lines "LINE first" onwards, then an empty line where the file ends, then blank rows.
  static std::vector<std::string> from(int first, int count) {
    std::vector<std::string> lines;
    for (int i = first; lines.size() < 16; ++i) {
      lines.push_back(i <= count ? "LINE " + std::to_string(10000 + i).substr(1) : "");
    }
    return lines;
  }

  std::vector<std::vector<std::string>> views;
  Stage look(std::function<void(HeadlessHost&)> input) {
    return {std::move(input), [this] { views.push_back(shown()); }};
  }
};

TEST_F(ClippingViewer, AFileOfAFewLinesDoesNotScroll) {
  write_file(dir / "NOVEL.CUT", numbered_file(3));
  std::string title, row_after;
  read("NOVEL.SRN", 1,
       {{keys(OPEN_VIEWER), [&] {
           views.push_back(shown());
           title = host.row_text(22);
         }},
        look(keys(std::string(DOWN_KEY) + UP_KEY)),
        look(press_times(1, EditKey::RollUp)),
        look(press_times(1, EditKey::RollDown)),
        {keys("\r"), [&] { row_after = host.row_text(6); }}});
  ASSERT_EQ(views.size(), 4u);
  for (const auto& view : views) EXPECT_EQ(view, from(1, 3));
  EXPECT_NE(title.find(" Rup/Rdown↑↓： ｽｸﾛｰﾙ　　CR：戻る"), std::string::npos) << title;
  EXPECT_TRUE(page_on_screen("NOVEL.SRN", 1));
  EXPECT_EQ(row_after.find("LINE"), std::string::npos);
}

TEST_F(ClippingViewer, ScrollsByOneAndBySixteenBetweenTheFirstAndTheLastLine) {
  write_file(dir / "NOVEL.CUT", numbered_file(40));
  read("NOVEL.SRN", 1,
       {look(keys(OPEN_VIEWER)),
        look(keys(DOWN_KEY)),
        look(keys(UP_KEY)),
        look(keys(UP_KEY)),                          // at the first line: nothing
        look(key_times(30, DOWN_KEY)),               // stops with the end of the file in view
        look(press_times(1, EditKey::RollDown)),     // 25 - 16
        look(press_times(2, EditKey::RollDown)),     // down to the first line, not beyond
        look(press_times(2, EditKey::RollUp)),       // 16, then 32
        look(press_times(1, EditKey::RollUp)),       // 32 + 16 lies past the end: nothing
        look(keys(DOWN_KEY)),                        // nothing either
        {keys("\r")}});
  const std::vector<std::vector<std::string>> expected = {
      from(1, 40),  from(2, 40),  from(1, 40),  from(1, 40),  from(26, 40),
      from(10, 40), from(1, 40),  from(33, 40), from(33, 40), from(33, 40),
  };
  ASSERT_EQ(views.size(), expected.size());
  for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(views[i], expected[i]) << "view " << i;
}

TEST_F(ClippingViewer, OnlyTheFirstThousandLinesAreReached) {
  write_file(dir / "NOVEL.CUT", numbered_file(1100));
  read("NOVEL.SRN", 1,
       {look(keys(OPEN_VIEWER)),
        look(press_times(70, EditKey::RollUp)),
        look(key_times(5, DOWN_KEY)),
        look(key_times(1, UP_KEY)),
        {keys("\r")}});
  ASSERT_EQ(views.size(), 4u);
  EXPECT_EQ(views[0], from(1, 1100));
  // Line 1000 is the last reached; it stands where the empty line would.
  EXPECT_EQ(views[1], from(993, 1000));
  EXPECT_EQ(views[2], from(993, 1000));
  EXPECT_EQ(views[3], from(992, 1000));
}

TEST_F(ClippingViewer, WithoutClippingsItSaysSoAndTakesOneKey) {
  std::string message, hint, row_after, at_column_27;
  read("NOVEL.SRN", 1,
       {{keys(OPEN_VIEWER), [&] {
           message = host.row_text(13);
           hint = host.row_text(14);
           at_column_27 = program.console.read_screen_text(27, 13, 26);
         }},
        {keys("x"), [&] { row_after = host.row_text(13); }}});
  EXPECT_NE(message.find(" 切り抜きはありません！！ "), std::string::npos) << message;
  EXPECT_EQ(at_column_27, sj(" 切り抜きはありません！！ "));  // window column 12
  EXPECT_NE(hint.find(" 何かキーを押してください "), std::string::npos) << hint;
  EXPECT_EQ(row_after.find("切り抜き"), std::string::npos);
  EXPECT_TRUE(page_on_screen("NOVEL.SRN", 1));
}

TEST_F(ClippingViewer, APieceOfALongLineEndingInsideACharacterLeavesNothingBehind) {
  // A line of 61 bytes, edited elsewhere, is read as a piece of 44 bytes that ends with the
  // first byte of a character, and the rest. Shown alone at the top after UP, the first piece
  // must not keep that byte waiting to be joined to what the screen shows next.
  std::string bytes = "A";
  for (int i = 0; i < 30; ++i) bytes += sj("あ");
  bytes += "\r\n" + numbered_file(20);
  write_file(dir / "NOVEL.CUT", bytes);
  std::string top, buttons_before, buttons_after;
  read("NOVEL.SRN", 1,
       {{{}, [&] { buttons_before = host.row_text(25).substr(30); }},
        {keys(std::string(OPEN_VIEWER) + DOWN_KEY + UP_KEY),
         [&] { top = program.console.read_screen_text(20, FIRST_ROW, 44); }},
        {keys("\r"), [&] { buttons_after = host.row_text(25).substr(30); }}});
  std::string expected = "A";
  for (int i = 0; i < 21; ++i) expected += sj("あ");
  EXPECT_EQ(top, expected + " ");
  // The reader draws its buttons and the page again as they were.
  EXPECT_EQ(buttons_after, buttons_before);
  EXPECT_TRUE(page_on_screen("NOVEL.SRN", 1));
}

}  // namespace
}  // namespace soran::test
