// The reader's jump to a chosen page and its automatic page turning: the bottom-row screens, the
// pages they reach, how the turning keeps time on the whole-second clock, and the interval kept
// in the settings file.
#include <gtest/gtest.h>
#include <string>

#include "book/book_file.h"
#include "reader/button_bar.h"
#include "reader/reader_fixture.h"
#include "records/settings_file.h"

namespace soran::test {
namespace {

// The function menu from its button in a reader just opened, whose menu starts on "中止".
constexpr char JUMP[] = "\r\x0A\x0A\r\x0A\r";  // "ジャンプ", then "指定ページへジャンプ"
constexpr char AUTO_PAGE[] = "\r\x0A\x0A\x0A\r";  // "自動改頁"
constexpr char LEFT_KEY[] = "\x08";
constexpr char RIGHT_KEY[] = "\x0C";
constexpr char UP_KEY[] = "\x0B";
constexpr char DOWN_KEY[] = "\x0A";
constexpr char ESC_KEY[] = "\x1B";
constexpr char ROLL_UP_KEY[] = "\xB3";
constexpr char ROLL_DOWN_KEY[] = "\xBC";
constexpr ColorValue REVERSE_YELLOW = 0x26;

std::string repeated(const char* key, int n) {
  std::string k;
  for (int i = 0; i < n; ++i) k += key;
  return k;
}

class ReaderScreensTest : public ReaderTest {
 protected:
  ReaderScreensTest() {
    program.settings.page_beep = 1;
    program.state.selected_button = BUTTON_MENU;
    program.console.set_cursor_mode(0);  // hidden, as start-up leaves it
  }

  // A book of `pages` pages laid out as the converter writes it, each page's first row naming
  // it, so that a book of a thousand pages costs no conversion.
  void write_numbered_book(std::string_view name, int pages) {
    std::string bytes;
    for (int page = 1; page <= pages; ++page) {
      std::string first = "PAGE " + std::to_string(page);
      first.resize(PAGE_TEXT_COLUMNS, ' ');
      bytes += first + "\r\n";
      for (int row = 1; row < 21; ++row) bytes += std::string(PAGE_TEXT_COLUMNS, ' ') + "\r\n";
      std::string separator = page_separator(page);
      separator.pop_back();
      bytes += separator + "\r\n";
    }
    write_file(dir / name, bytes);
  }

  Settings saved_settings() {
    Settings loaded;
    loaded.auto_page_seconds = -1;
    load_settings(host.machine().dos, loaded);
    return loaded;
  }


  bool menu_shown() const { return host.row_text(12).find("機能") != std::string::npos; }
};

// --- The jump.

using ReaderJump = ReaderScreensTest;

TEST_F(ReaderJump, ChoosesAPageWithinTheBook) {
  write_numbered_book("LONG.SRN", 998);
  struct Case {
    const char* what;
    int start;
    std::string keys;  // CR follows
    int page;
  };
  const Case cases[] = {
      {"UP near the end stops at the last page", 995, UP_KEY, 998},
      {"DOWN near the start stops at page 1", 4, DOWN_KEY, 1},
      {"CR on the unchanged number keeps the page", 500, "", 500},
      {"LEFT and RIGHT move by one", 500, repeated(RIGHT_KEY, 3) + LEFT_KEY, 502},
      {"UP and DOWN move by ten", 500, repeated(UP_KEY, 2) + DOWN_KEY, 510},
      {"LEFT on page 1", 1, LEFT_KEY, 1},
      {"RIGHT on the last page", 998, RIGHT_KEY, 998},
      // Were ESC a way out, the reader would act on the keys after it.
      {"ESC and other keys do nothing", 500, std::string(ESC_KEY) + "x " + ROLL_UP_KEY, 500},
      {"digits type the page", 500, "123", 123},
      {"a first 0 is no page", 500, "07", 7},
      {"a digit that would pass the last page starts a new number", 500, "9999", 99},
      {"a 0 that would pass it is left out", 500, "1000", 100},
      {"an arrow goes on from the number typed, and the next digit starts afresh", 500,
       "12" + std::string(RIGHT_KEY) + "45", 45},
      {"the arrows move a typed number", 500, "12" + std::string(UP_KEY), 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.state.selected_button = BUTTON_MENU;  // the last case left on the quit button
    int shown = 0, button = -1;
    bool page_matches = false, help_gone = false;
    read("LONG.SRN", c.start, {{keys(JUMP + c.keys + "\r"), [&] {
                                  shown = page_shown();
                                  page_matches = page_on_screen("LONG.SRN", shown);
                                  button = program.state.selected_button;
                                  help_gone = host.row_text(25).find("CR:決定") == std::string::npos;
                                }}});
    EXPECT_EQ(shown, c.page);
    EXPECT_TRUE(page_matches);
    EXPECT_EQ(button, BUTTON_MENU);
    EXPECT_TRUE(help_gone);
  }
}

// The page the reader goes on from is the page chosen, not only the page drawn: the next ROLL UP
// turns from it.
TEST_F(ReaderJump, TheReaderGoesOnFromThePageChosen) {
  write_numbered_book("LONG.SRN", 998);
  struct Case {
    const char* what;
    int start;
    std::string keys;  // CR follows
    int after_roll_up;
  };
  const Case cases[] = {
      {"LEFT on page 1", 1, LEFT_KEY, 2},
      {"DOWN near the start", 4, DOWN_KEY, 2},
      {"UP near the end", 995, UP_KEY, 998},
      {"RIGHT", 500, RIGHT_KEY, 502},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.state.selected_button = BUTTON_MENU;
    int after = 0;
    read("LONG.SRN", c.start, {{keys(JUMP + c.keys + "\r"), [] {}},
                               {keys(ROLL_UP_KEY), [&] { after = page_shown(); }}});
    EXPECT_EQ(after, c.after_roll_up);
  }
}

TEST_F(ReaderJump, TheNumberBeingChosenStandsWhereThePageNumberStands) {
  struct Case {
    const char* what;
    int pages;
    int start;
    std::string row;  // row 25 while choosing
  };
  const Case cases[] = {
      {"three places", 998, 7,
       "  0% Page  998 /   7     ←:前    →:後   ↑:10page後  ↓:10page前   CR:決定    "},
      {"a book of more than 999 pages widens both numbers", 1234, 1000,
       " 81% Page 1234 / 1000    ←:前    →:後   ↑:10page後  ↓:10page前   CR:決定    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.state.selected_button = BUTTON_MENU;  // the last case left on the quit button
    write_numbered_book("LONG.SRN", c.pages);
    std::string row;
    uint8_t total_attr = 0, number_attr = 0, help_attr = 0;
    read("LONG.SRN", c.start, {{keys(JUMP), [&] {
                                  row = host.row_text(25);
                                  total_attr = attr(12, 25);
                                  number_attr = attr(18, 25);
                                  help_attr = attr(26, 25);
                                }},
                               {keys("\r")}});
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(total_attr, cell_attr(color::WHITE));
    EXPECT_EQ(number_attr, cell_attr(color::YELLOW));
    EXPECT_EQ(help_attr, cell_attr(color::WHITE));
  }
}

// --- The slider.

using ReaderAutoPage = ReaderScreensTest;

TEST_F(ReaderAutoPage, TheSliderShowsTheIntervalAsABarInAYellowFrame) {
  ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
  std::string row, row_after;
  int bar_end = 0, frame_after = -1;
  uint8_t frame_corner = 0, frame_far_corner = 0, frame_inside = 0;
  read("NOVEL.SRN", 2,
       {{keys(AUTO_PAGE),
         [&] {
           row = host.row_text(25);
           frame_corner = host.machine().plane.point(136, 384);
           frame_far_corner = host.machine().plane.point(375, 399);
           frame_inside = host.machine().plane.point(200, 392);
           screenshot("reader_auto_page_slider.png");
         }},
        {keys(repeated(LEFT_KEY, 3)),
         [&] {
           for (int column = 18; column <= 48; ++column) {
             if (attr(column, 25) == cell_attr(REVERSE_YELLOW)) bar_end = column;
           }
         }},
        {keys(ESC_KEY), [&] {
           frame_after = host.machine().plane.point(136, 384);
           row_after = host.row_text(25);
         }}});
  EXPECT_EQ(row, "　自動改ページ        速い ←      → 遅い       15秒    CR:決定　ESC:中止　    ");
  EXPECT_EQ(frame_corner, 6);
  EXPECT_EQ(frame_far_corner, 6);
  EXPECT_EQ(frame_inside, 0);
  EXPECT_EQ(bar_end, 17 + 12);
  EXPECT_EQ(frame_after, 0);
  EXPECT_EQ(row_after.substr(0, 25), " 40% Page    5 /   2     ");
  EXPECT_NE(row_after.find("機　能"), std::string::npos);
}

TEST_F(ReaderAutoPage, TheIntervalStaysWithinOneToThirtySecondsAndIsKeptAfterESC) {
  ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
  struct Case {
    const char* what;
    int seconds;
    std::string keys;  // ESC follows
    int kept;
  };
  const Case cases[] = {
      {"LEFT makes it faster", 15, repeated(LEFT_KEY, 3), 12},
      {"RIGHT makes it slower", 15, RIGHT_KEY, 16},
      {"not faster than one second", 2, repeated(LEFT_KEY, 5), 1},
      {"not slower than thirty", 28, repeated(RIGHT_KEY, 5), 30},
      {"other keys change nothing", 15, std::string(UP_KEY) + DOWN_KEY + " x", 15},
      {"a value edited below the range", 0, "", 1},
      {"a value edited above the range", 99, "", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.state.selected_button = BUTTON_MENU;  // the last case left on the quit button
    program.settings.auto_page_seconds = c.seconds;
    int page = 0;
    uint8_t last_cell = 0, after_bar = 0;
    read("NOVEL.SRN", 2,
         {{keys(AUTO_PAGE + c.keys),
           [&] {
             last_cell = attr(17 + c.kept, 25);
             after_bar = attr(18 + c.kept, 25);
           }},
          {keys(ESC_KEY), [&] { page = page_shown(); }}});
    EXPECT_EQ(last_cell, cell_attr(REVERSE_YELLOW));
    EXPECT_EQ(after_bar, cell_attr(color::WHITE));
    EXPECT_EQ(page, 2);  // ESC turns no page
    EXPECT_EQ(program.settings.auto_page_seconds, c.kept);
    EXPECT_EQ(saved_settings().auto_page_seconds, c.kept);  // saved when the reader was left
  }
}

// --- The turning.

TEST_F(ReaderAutoPage, TheTurningLineShowsTheIntervalAndThePage) {
  std::string row;
  uint8_t message_attr = 0, total_attr = 0, number_attr = 0, any_key_attr = 0;
  int turned_by_then = 0, shown_after = 0;
  std::string row_after;
  struct Case {
    const char* what;
    int pages;
    int start;
    std::string row;
  };
  const Case cases[] = {
      {"three places", 5, 1,
       " 20% Page    5 /   1        毎15秒 自動改ページ実行中       Anykey:中止         "},
      {"a book of more than 999 pages widens both numbers", 1234, 1000,
       " 81% Page 1234 / 1000       毎15秒 自動改ページ実行中       Anykey:中止         "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.state.selected_button = BUTTON_MENU;  // the last case left on the quit button
    if (c.pages == 5) {
      ASSERT_EQ(convert("BOOK.SRN", numbered_lines(95)), 5);  // a page with text, for the picture
    } else {
      write_numbered_book("BOOK.SRN", c.pages);
    }
    int beeps = host.beeps();
    read("BOOK.SRN", c.start,
         {// Looked at a second after the turning began, long before the first turn.
          {keys(std::string(AUTO_PAGE) + "\r"),
           [&] {
             row = host.row_text(25);
             message_attr = attr(29, 25);
             total_attr = attr(12, 25);
             number_attr = attr(18, 25);
             any_key_attr = attr(61, 25);
             turned_by_then = host.beeps() - beeps - 1;
             if (c.pages == 5) screenshot("reader_auto_page_turning.png");
           }},
          {keys("x"), [&] {
             shown_after = page_shown();
             row_after = host.row_text(25);
           }}});
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(message_attr, cell_attr(color::YELLOW));
    EXPECT_EQ(total_attr, cell_attr(color::WHITE));
    EXPECT_EQ(number_attr, cell_attr(color::YELLOW));
    EXPECT_EQ(any_key_attr, cell_attr(color::WHITE));
    EXPECT_EQ(turned_by_then, 0);
    EXPECT_EQ(shown_after, c.start);
    EXPECT_EQ(row_after.find("実行中"), std::string::npos);
    EXPECT_NE(row_after.find("機　能"), std::string::npos);
  }
}

// One run of the turning on the virtual clock: CR on the slider at time 0, then one key a while
// later. The clock starts `centisecond` hundredths into a second.
struct TurningCase {
  const char* what;
  int pages;
  int start;
  int seconds;
  int centisecond;
  std::string key;
  int key_after_ms;
  int page;           // the page shown at the end
  int turning_shows;  // pages the turning showed
  int reader_shows;   // pages the reader showed after it (the key given to the reader included)
};

void PrintTo(const TurningCase& c, std::ostream* os) { *os << c.what; }

class ReaderTurningClock : public ReaderScreensTest, public ::testing::WithParamInterface<TurningCase> {};

TEST_P(ReaderTurningClock, TurnsOnChangesOfTheSecondsAndEndsOnAKeyOrTheLastPage) {
  const TurningCase& c = GetParam();
  write_numbered_book("BOOK.SRN", c.pages);
  program.settings.auto_page_seconds = c.seconds;
  host.set_start(DateTime{2026, 12, 20, 0, 21, 30, 0, c.centisecond});
  int shown = 0, button = -1;
  bool page_matches = false, menu = true;
  read("BOOK.SRN", c.start,
       {{[&](HeadlessHost& h) {
           h.type(std::string(AUTO_PAGE) + "\r").pause(c.key_after_ms).type(c.key);
         },
         [&] {
           shown = page_shown();
           page_matches = page_on_screen("BOOK.SRN", shown);
           button = program.state.selected_button;
           menu = menu_shown();
         }}});
  EXPECT_EQ(shown, c.page);
  EXPECT_TRUE(page_matches);
  EXPECT_EQ(button, BUTTON_MENU);
  EXPECT_FALSE(menu);
  // Every page shown beeps: on opening, while turning, and in the reader afterwards.
  EXPECT_EQ(host.beeps(), 1 + c.turning_shows + c.reader_shows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderTurningClock,
    ::testing::Values(
        // A page at every change of the seconds: at 1, 2 and 3 seconds.
        TurningCase{"one second", 20, 1, 1, 0, "x", 3500, 4, 3, 1},
        // The first change comes a tenth of a second after the start: at 0.1, 1.1, 2.1, 3.1.
        TurningCase{"one second begun late in a second", 20, 1, 1, 90, "x", 3500, 5, 4, 1},
        TurningCase{"three seconds", 20, 1, 3, 0, "x", 6500, 3, 2, 1},
        // Changes at 0.5, 1.5, 2.5, 3.5: the pages at 1.5 and 3.5 seconds.
        TurningCase{"two seconds begun in the middle of one", 20, 1, 2, 50, "x", 4000, 3, 2, 1},
        // The key that ends the turning is taken: ROLL UP turns no page, CR opens no menu,
        // SPACE moves no button.
        TurningCase{"ROLL UP ends it and is not acted on", 20, 1, 1, 0, ROLL_UP_KEY, 3500, 4, 3, 1},
        TurningCase{"CR ends it and is not acted on", 20, 1, 1, 0, "\r", 3500, 4, 3, 1},
        TurningCase{"SPACE ends it and is not acted on", 20, 1, 1, 0, " ", 3500, 4, 3, 1},
        // On the last page it ends at once: the reader takes ROLL DOWN half a second later.
        TurningCase{"started on the last page", 5, 5, 15, 0, ROLL_DOWN_KEY, 500, 4, 0, 2},
        // Pages 4 and 5 at 2 and 4 seconds, then the end at once: were another interval waited,
        // the turning would take ROLL DOWN at 4.5 seconds.
        TurningCase{"reaching the last page", 5, 3, 2, 0, ROLL_DOWN_KEY, 4500, 4, 2, 2}));

}  // namespace
}  // namespace soran::test
