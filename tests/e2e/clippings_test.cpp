// Clippings from the reader's function menu, over books made by the converter: cutting single
// columns and ranges across the middle of the spread, what the .CUT file and the clipboard then
// hold, deleting, the viewer's scrolling, and a cut that cannot be stored.
#include <gtest/gtest.h>
#include <filesystem>

#include "program/page_background.h"
#include "reader/button_bar.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

// The function menu opens on "中止" the first time; "切り抜き" is four up from it. After that it
// opens on "切り抜き" itself.
constexpr char FIRST_OPEN[] = "\r\x0B\x0B\x0B\x0B\r";
// The first CR presses the reader's selected button, the second takes the entry the menu already
// stands on.
constexpr char OPEN_AGAIN[] = "\r\r";
// The clippings submenu opens on cutting, even after another entry was used, so CR alone takes it
// and DELETE needs two DOWN keys before its CR.
constexpr char CUT[] = "\r";
constexpr char VIEW[] = "\x0A\r";
constexpr char DELETE[] = "\x0A\x0A\r";
constexpr char LEFT_KEY[] = "\x08";
constexpr char RIGHT_KEY[] = "\x0C";

// 42 bytes are 21 text rows of two bytes each, the width of every line in the file.
const std::string BLANK(42, ' ');

std::string times(int n, std::string_view key) {
  std::string k;
  for (int i = 0; i < n; ++i) k += key;
  return k;
}

// A column line as the clipping file holds it: the cells, then spaces up to 42 bytes.
std::string column_line(std::string_view cells) {
  std::string line(cells);
  // resize() pads a short column but would also cut a long one, so `cells` may hold at most 21
  // cells of two bytes.
  line.resize(42, ' ');
  return line;
}

// One whole clipping: header, blank line, the columns in reading order, blank line. The page is
// right-aligned in three places, so page 2 gives "  2" and the header comes to 12 + 14 + 1 + 3 +
// 12 = 42 bytes like the other lines; a page above 999 would make it longer.
std::string clipping(int page, const std::vector<std::string>& columns) {
  char header[8];
  std::snprintf(header, sizeof header, "%3d", page);
  std::string text = sj("=-=-=-=-=-= 切り抜きページ ") + header + " =-=-=-=-=-=\r\n" + BLANK + "\r\n";
  for (const std::string& c : columns) text += c + "\r\n";
  return text + BLANK + "\r\n";
}

class Clippings : public ReaderTest {
 protected:
  void SetUp() override {
    // FIRST_OPEN begins with a CR for the selected button, so that button must be the one for the
    // function menu.
    program.state.selected_button = BUTTON_MENU;
    program.settings.text_color = 1;  // blue, so that the reversed range has a colour of its own
  }

  // Samples the top and bottom text rows, 3 and 23. A column marked at one end only is neither
  // reversed nor plain, so !reversed() does not mean plain().
  bool reversed(int column) const { return attr(column, 3) == cell_attr(0x21) && attr(column, 23) == cell_attr(0x21); }
  bool plain(int column) const { return attr(column, 3) == cell_attr(1) && attr(column, 23) == cell_attr(1); }
  // The machine counts columns from 0 and attr() from 1; the shift lets a cursor column be
  // compared with the columns given to reversed(). cursor.row is compared unshifted.
  int cursor_column() const { return host.machine().cursor.column + 1; }
  std::string cut_file() const { return read_file(dir / "NOVEL.CUT"); }
  // Looks at the two palette entries that the open menu sets to MENU_DIM_COLOUR.
  bool palette_restored() const {
    return host.palette_entry(PAPER_ENTRY) == paper_colour(program.settings) && host.palette_entry(LINES_ENTRY) == 0xAAA;
  }
};

TEST_F(Clippings, ReturnAtOnceOnBothPromptsStoresTheRightmostColumn) {
  // A page holds 20 of these lines, ten columns on either side of the gutter, so 95 lines need 5
  // pages.
  ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
  std::string menu_row, first_prompt, second_prompt;
  bool dim_in_menu = false, restored_while_cutting = false, cursor_at_72 = false, only_72 = false;
  uint8_t first_word = 0, last_word = 0, bar = 0;
  // A step sends its keys, then runs its check while the screen stands as those keys left it. The
  // checks only record; the expectations follow once read() has returned.
  read("NOVEL.SRN", 2,
       {{keys(FIRST_OPEN),
         [&] {
           menu_row = sjis_to_utf8(program.console.read_screen_text(34, 18, 14));
           bar = attr(33, 18);
           dim_in_menu = host.palette_entry(PAPER_ENTRY) == MENU_DIM_COLOUR &&
                         host.palette_entry(LINES_ENTRY) == MENU_DIM_COLOUR;
         }},
        {keys(CUT),
         [&] {
           first_prompt = host.row_text(25);
           first_word = attr(14, 25);
           restored_while_cutting = palette_restored();
           cursor_at_72 = cursor_column() == 72 && host.machine().cursor.row == 2 && host.machine().cursor.shown;
         }},
        {keys("\r"),
         [&] {
           second_prompt = host.row_text(25);
           last_word = attr(14, 25);
           // A cell is two screen columns wide, so column 72 also covers 73. 71 is the gap beside
           // it and 69 the next text column; both must keep the plain colour.
           only_72 = reversed(72) && reversed(73) && plain(69) && plain(71);
         }},
        {keys("\r")}});
  EXPECT_EQ(menu_row, "切り抜きをする");
  EXPECT_EQ(bar, cell_attr(0x26));
  EXPECT_TRUE(dim_in_menu);
  EXPECT_TRUE(first_prompt.starts_with(" 切抜きをする先頭の行にカーソルを合わせリターンキーを押してください  ESC:中止 "))
      << first_prompt;
  EXPECT_EQ(first_word, cell_attr(color::CYAN));
  EXPECT_TRUE(restored_while_cutting);
  EXPECT_TRUE(cursor_at_72);
  EXPECT_TRUE(second_prompt.starts_with(" 切抜きをする最後の行にカーソルを合わせリターンキーを押してください  ESC:中止 "))
      << second_prompt;
  EXPECT_EQ(last_word, cell_attr(color::GREEN));
  EXPECT_TRUE(only_72);
  // Page 2 begins with source line 21; its full stop stands in vertical form on the page.
  const std::string column = column_line(sj("第") + "2 1 " + sj("行。"));
  EXPECT_EQ(cut_file(), clipping(2, {column}));
  // The clipboard gets the text alone, as UTF-8: no header, no blank lines, and without the spaces
  // that pad the column in the file.
  EXPECT_EQ(host.clipboard_text(), "第2 1 行。");
}

TEST_F(Clippings, TheEndColumnJumpsTheGutterBothWaysAndNeverPassesTheStart) {
  ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
  int start_stays = 0, end_stays = 0, across = 0, back = 0;
  bool range_shown = false, end_kept_from_start = false, left_the_range = false, gutter_plain = false;
  read("NOVEL.SRN", 1,
       {{keys(std::string(FIRST_OPEN) + CUT + RIGHT_KEY), [&] { start_stays = cursor_column(); }},
        // The start on column 48, source line 9; RIGHT at the start moves nothing.
        {keys(times(8, LEFT_KEY) + "\r" + RIGHT_KEY),
         [&] {
           // The end begins on the start column, 72 - 8 * 3 = 48. RIGHT would take it to 51,
           // before the start in reading order, so it stays.
           end_stays = cursor_column();
           end_kept_from_start = reversed(48) && plain(51);
         }},
        {keys(times(2, LEFT_KEY)),
         [&] {
           // Text columns lie 3 apart, but 45 and 36 are neighbours across the gutter: two LEFT
           // keys go 48, 45, 36.
           across = cursor_column();
           range_shown = reversed(48) && reversed(45) && reversed(36);
           // 39 and 42 would be text columns if the spacing ran on through the gutter. They lie
           // between the ends of the range and still must not be reversed.
           gutter_plain = attr(39, 3) != cell_attr(0x21) && attr(42, 3) != cell_attr(0x21);
         }},
        {keys(RIGHT_KEY),
         [&] {
           // Moving the end back must also give the column it leaves its plain colour again, while
           // 45, now the end, stays reversed.
           back = cursor_column();
           left_the_range = plain(36) && plain(37) && reversed(45);
         }},
        {keys(times(2, LEFT_KEY) + "\r")}});
  EXPECT_EQ(start_stays, 72);
  EXPECT_EQ(end_stays, 48);
  EXPECT_TRUE(end_kept_from_start);
  EXPECT_EQ(across, 36);
  EXPECT_TRUE(range_shown);
  EXPECT_TRUE(gutter_plain);
  EXPECT_EQ(back, 45);
  EXPECT_TRUE(left_the_range);
  // Columns 48, 45 | 36, 33: source lines 9 to 12, in reading order.
  EXPECT_EQ(cut_file(), clipping(1, {column_line(sj("第") + "9 " + sj("行。")),
                                     column_line(sj("第") + "1 0 " + sj("行。")),
                                     column_line(sj("第") + "1 1 " + sj("行。")),
                                     column_line(sj("第") + "1 2 " + sj("行。"))}));
  // Line feeds stand between the columns, with none after the last.
  EXPECT_EQ(host.clipboard_text(), "第9 行。\n第1 0 行。\n第1 1 行。\n第1 2 行。");
}

TEST_F(Clippings, ShortColumnsArePaddedAndVerticalMarksStoredInHorizontalForm) {
  std::string source;
  utf8_to_sjis("第1行。\n「今日は、A-B」\n", source, "?");
  ASSERT_EQ(convert("NOVEL.SRN", source), 1);
  std::string on_screen_bracket, on_screen_bar;
  read("NOVEL.SRN", 1,
       {{{},
         [&] {
           on_screen_bracket = program.console.read_screen_text(69, 3, 2);
           // Text starts on row 3: five cells for 「今日は、, then A on row 8 and the dash on row 9.
           on_screen_bar = program.console.read_screen_text(69, 9, 2);
         }},
        {keys(std::string(FIRST_OPEN) + CUT + "\r" + LEFT_KEY + "\r")}});
  EXPECT_EQ(on_screen_bracket, "\xEB\xD2");  // 「 in vertical form
  EXPECT_EQ(on_screen_bar, "| ");             // the dash as a half-width bar
  const std::string cut = cut_file();
  EXPECT_EQ(cut, clipping(1, {column_line(sj("第") + "1 " + sj("行。")),
                              column_line(sj("「今日は、") + "A - B " + sj("」"))}));
  for (size_t at = 0; at < cut.size();) {  // every line 42 bytes
    size_t end = cut.find("\r\n", at);
    // This has to be an ASSERT: with npos, end + 2 would wrap round to 1 and the loop would start
    // over without end.
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(end - at, 42u) << "line at byte " << at;
    at = end + 2;
  }
  // Trimming takes spaces from the end of a column only; those that fill the half-width cells of
  // "A - B " stay.
  EXPECT_EQ(host.clipboard_text(), "第1 行。\n「今日は、A - B 」");
}

TEST_F(Clippings, EscapeOnEitherPromptStoresNothing) {
  ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
  std::string prompt_after_first, prompt_after_second;
  bool still_reversed = false;
  // The first ESC comes before a start is chosen, the second after it, with a range already
  // reversed. The menu is opened by OPEN_AGAIN the second time because it now remembers its entry.
  read("NOVEL.SRN", 1,
       {{keys(std::string(FIRST_OPEN) + CUT + LEFT_KEY + "\x1B"), [&] { prompt_after_first = host.row_text(25); }},
        {keys(std::string(OPEN_AGAIN) + CUT + "\r" + LEFT_KEY + "\x1B"),
         [&] {
           prompt_after_second = host.row_text(25);
           // The reader has shown the page again, which takes the reversed range away.
           still_reversed = reversed(72) || reversed(69);
         }}});
  EXPECT_EQ(prompt_after_first.find("切抜き"), std::string::npos);
  EXPECT_EQ(prompt_after_second.find("切抜き"), std::string::npos);
  EXPECT_FALSE(still_reversed);
  EXPECT_FALSE(std::filesystem::exists(dir / "NOVEL.CUT"));
  EXPECT_TRUE(host.clipboard_text().empty());
}

TEST_F(Clippings, DeletingRemovesEveryClippingWithoutAQuestion) {
  ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
  std::string deleted_message, none_message, row_after;
  bool gone_before_the_key = false;
  uint8_t message_attr = 0;
  // Two clippings are stored first, so that one deletion has more than one to remove.
  read("NOVEL.SRN", 3,
       {{keys(std::string(FIRST_OPEN) + CUT + "\r\r" + OPEN_AGAIN + CUT + LEFT_KEY + "\r\r")},
        {keys(std::string(OPEN_AGAIN) + DELETE),
         [&] {
           deleted_message = host.row_text(25);
           // Nine double-width spaces fill columns 1 to 18, so 19 is the first column of the
           // message itself.
           message_attr = attr(19, 25);
           // Checked while the message still waits for its key: the file is already gone by then,
           // not removed by the key that follows.
           gone_before_the_key = !std::filesystem::exists(dir / "NOVEL.CUT");
         }},
        {keys("x"), [&] { row_after = host.row_text(25); }},
        {keys(std::string(OPEN_AGAIN) + DELETE), [&] { none_message = host.row_text(25); }},
        {keys("x")}});
  EXPECT_TRUE(deleted_message.starts_with("　　　　　　　　　削除しました！　　　　何かキーを押してください　　　　  　"))
      << deleted_message;
  EXPECT_EQ(message_attr, cell_attr(color::YELLOW));
  EXPECT_TRUE(gone_before_the_key);
  EXPECT_NE(row_after.find(" Page    5 /   3"), std::string::npos) << row_after;
  EXPECT_TRUE(none_message.starts_with("　　　　　切り抜きはありません！　　　　何かキーを押してください　　　　  　"))
      << none_message;
}

// A cut that cannot be stored: a full disk, and a folder where the file should be.
TEST_F(Clippings, ACutThatCannotBeStoredIsReportedAndLeavesTheFileAsItWas) {
  ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
  const std::string earlier = clipping(4, {column_line("earlier")});
  // `prepare` sets up the obstacle and `left_as_it_was` checks it after the failed cut. Both are
  // stored as functions because they must run inside the loop, one case at a time.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* message;
    std::function<bool()> left_as_it_was;
  };
  const Case cases[] = {
      {"full disk",
       [&] {
         // An earlier clipping is there so that a write that fails part of the way would show as a
         // changed file.
         write_file(dir / "NOVEL.CUT", earlier);
         host.machine().dos.simulate_free_space(1, 50);
       },
       "切り抜きを書き込めません！", [&] { return cut_file() == earlier; }},
      {"folder", [&] { std::filesystem::create_directory(dir / "NOVEL.CUT"); }, "切り抜きファイルが開けません！",
       [&] { return std::filesystem::is_directory(dir / "NOVEL.CUT"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left behind; create_directory() would fail on the NOVEL.CUT of
    // the full disk case. remove() does nothing when the name is absent.
    std::filesystem::remove(dir / "NOVEL.CUT");
    c.prepare();
    // SetUp() runs once for the test, not for each case, so the button is chosen again before
    // FIRST_OPEN is used.
    program.state.selected_button = BUTTON_MENU;
    std::string message, row_after;
    read("NOVEL.SRN", 2,
         {{keys(std::string(FIRST_OPEN) + CUT + "\r\r"),
           [&] {
             message = host.row_text(25);
             // Lifts the limit once the message has been read, so that it does not carry over into
             // the next case.
             host.machine().dos.simulate_free_space(1, std::nullopt);
           }},
          {keys("x"), [&] { row_after = host.row_text(25); }}});
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_NE(message.find("何かキーを押してください"), std::string::npos) << message;
    // The key must take the message off the bottom row again, and the reader goes on after the
    // failure.
    EXPECT_EQ(row_after.find(c.message), std::string::npos) << row_after;
    EXPECT_TRUE(c.left_as_it_was());
    EXPECT_EQ(host.clipboard_text(), "第2 1 行。");  // the text is not lost: it can still be pasted
  }
}

}  // namespace
}  // namespace soran::test
