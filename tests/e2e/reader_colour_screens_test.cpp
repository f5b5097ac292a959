// The reader's two colour screens: the paper colour with its live preview in one palette entry,
// and the text colour with the page shown again at every step; both kept in the settings file.
#include <gtest/gtest.h>
#include <string>

#include "program/page_background.h"
#include "reader/button_bar.h"
#include "reader/reader_fixture.h"
#include "records/settings_file.h"

namespace soran::test {
namespace {

// The function menu from its button in a reader just opened, whose menu starts on "中止":
// "色変更" is one up, and its sub-menu starts on its own "中止".
constexpr char BACKGROUND_COLOUR[] = "\r\x0B\r\x0A\r";  // "背景色"
constexpr char TEXT_COLOUR[] = "\r\x0B\r\x0A\x0A\r";    // "文字色"
constexpr char LEFT_KEY[] = "\x08";
constexpr char RIGHT_KEY[] = "\x0C";
constexpr char UP_KEY[] = "\x0B";
constexpr char DOWN_KEY[] = "\x0A";

// Where the frame of each component (red, green, blue) has its top-left corner.
constexpr int MARKER_X[3] = {238, 270, 302};
constexpr int MARKER_Y = 384;

class ReaderColours : public ReaderTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
    program.settings.page_beep = 1;
    program.console.set_cursor_mode(0);  // hidden, as start-up leaves it
  }

  int read_from_menu(std::vector<Stage> stages) {
    program.state.selected_button = BUTTON_MENU;
    return read("NOVEL.SRN", 2, std::move(stages));
  }

  // The component whose frame is drawn: -1 when none is, -2 when the frames are not one
  // frame in colour 5 and the others erased.
  int framed_component() const {
    int framed = -1;
    for (int k = 0; k < 3; ++k) {
      const uint8_t corner = host.machine().plane.point(MARKER_X[k], MARKER_Y);
      if (corner == 5 && framed == -1) {
        framed = k;
      } else if (corner != 0) {
        return -2;
      }
    }
    return framed;
  }

  Settings saved_settings() {
    Settings loaded;
    loaded.bg_red = loaded.bg_green = loaded.bg_blue = loaded.text_color = -1;
    load_settings(host.machine().dos, loaded);
    return loaded;
  }

};

TEST_F(ReaderColours, TheArrowsChangeAndChooseTheComponentsOfThePaper) {
  struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
  };
  struct Case {
    const char* what;
    Rgb start;
    std::string keys;  // CR follows
    Rgb end;
  };
  const Case cases[] = {
      {"UP at 15 leaves red as it is", {15, 14, 12}, UP_KEY, {15, 14, 12}},
      {"DOWN lowers red", {15, 14, 12}, std::string(DOWN_KEY) + DOWN_KEY, {13, 14, 12}},
      {"DOWN at 0 leaves red as it is", {0, 14, 12}, DOWN_KEY, {0, 14, 12}},
      {"RIGHT selects green", {15, 14, 12}, std::string(RIGHT_KEY) + UP_KEY, {15, 15, 12}},
      {"LEFT on red selects blue", {15, 14, 12}, std::string(LEFT_KEY) + DOWN_KEY, {15, 14, 11}},
      {"RIGHT on blue selects red", {15, 14, 12},
       std::string(LEFT_KEY) + RIGHT_KEY + DOWN_KEY, {14, 14, 12}},
      {"other keys change nothing", {15, 14, 12}, "\x1B x\xB3", {15, 14, 12}},
      {"values edited out of range are brought into it", {20, -3, 12}, "", {15, 0, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.settings.bg_red = c.start.red;
    program.settings.bg_green = c.start.green;
    program.settings.bg_blue = c.start.blue;
    int framed_after = 0;
    uint16_t paper = 0;
    std::string row_after;
    read_from_menu({{keys(BACKGROUND_COLOUR + c.keys + "\r"), [&] {
                       framed_after = framed_component();
                       paper = host.palette_entry(PAPER_ENTRY);
                       row_after = host.row_text(25);
                     }}});
    const Settings& s = program.settings;
    EXPECT_EQ((Rgb{s.bg_red, s.bg_green, s.bg_blue}), c.end);
    EXPECT_EQ(paper, palette_color(c.end.green, c.end.red, c.end.blue));
    EXPECT_EQ(framed_after, -1);  // the frames are erased
    EXPECT_EQ(row_after.find("背景色"), std::string::npos);
    Settings saved = saved_settings();
    EXPECT_EQ((Rgb{saved.bg_red, saved.bg_green, saved.bg_blue}), c.end);
  }
}

TEST_F(ReaderColours, ThePaperChangesAtOnceWithoutTheScreenDrawnAgain) {
  // A mark on the paper that a redraw of the picture would wipe out.
  program.settings.bg_style = BOOK_STYLE;
  std::string row;
  uint8_t red_attr = 0, green_attr = 0, blue_attr = 0, prompt_attr = 0;
  uint16_t paper_before = 0, paper_lower_red = 0, paper_higher_green = 0;
  int framed_first = -1, framed_second = -1, beeps_in_screen = -1, beeps_at_start = 0;
  uint8_t mark = 0;
  bool page_kept = false;
  read_from_menu(
      {{{},
        [&] {
          host.machine().plane.pset(300, 200, 3);
          paper_before = host.palette_entry(PAPER_ENTRY);
          beeps_at_start = host.beeps();
        }},
       {keys(std::string(BACKGROUND_COLOUR) + DOWN_KEY),
        [&] {
          row = host.row_text(25);
          red_attr = attr(32, 25);
          green_attr = attr(36, 25);
          blue_attr = attr(40, 25);
          prompt_attr = attr(22, 25);
          paper_lower_red = host.palette_entry(PAPER_ENTRY);
          framed_first = framed_component();
          screenshot("reader_background_colour.png");
        }},
       {keys(std::string(RIGHT_KEY) + UP_KEY),
        [&] {
          paper_higher_green = host.palette_entry(PAPER_ENTRY);
          framed_second = framed_component();
          mark = host.machine().plane.point(300, 200);
          page_kept = page_on_screen("NOVEL.SRN", 2);
          beeps_in_screen = host.beeps() - beeps_at_start;
        }},
       {keys("\r")}});
  EXPECT_EQ(paper_before, 0xEFC);
  EXPECT_EQ(row, "                     背景色   R14 G14 B12        ←   →  ↑  ↓   CR:決定      ");
  EXPECT_EQ(prompt_attr, cell_attr(color::YELLOW));
  EXPECT_EQ(red_attr, cell_attr(color::RED));
  EXPECT_EQ(green_attr, cell_attr(color::GREEN));
  EXPECT_EQ(blue_attr, cell_attr(color::BLUE));
  EXPECT_EQ(paper_lower_red, 0xEEC);
  EXPECT_EQ(framed_first, 0);
  EXPECT_EQ(paper_higher_green, 0xFEC);
  EXPECT_EQ(framed_second, 1);
  EXPECT_EQ(mark, 3);  // the picture was not drawn again
  EXPECT_TRUE(page_kept);
  EXPECT_EQ(beeps_in_screen, 0);  // nor the page shown again
}

TEST_F(ReaderColours, TheTextColourShowsThePageAgainAtEveryStep) {
  struct Case {
    const char* what;
    int start;
    std::string keys;  // CR follows
    int end;
  };
  const Case cases[] = {
      {"UP raises it", 0, std::string(UP_KEY) + UP_KEY + DOWN_KEY, 1},
      {"UP at 7 leaves it", 7, UP_KEY, 7},
      {"DOWN at 0 leaves it", 0, DOWN_KEY, 0},
      {"other keys change nothing", 3, "\x08\x0C\x1B", 3},
      {"a value edited out of range is brought into it", 12, "", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.settings.text_color = c.start;
    const int beeps = host.beeps();
    uint8_t page_attr = 0;
    read_from_menu({{keys(TEXT_COLOUR + c.keys + "\r"), [&] { page_attr = attr(10, 3); }}});
    EXPECT_EQ(program.settings.text_color, c.end);
    EXPECT_EQ(page_attr, cell_attr(static_cast<ColorValue>(c.end)));
    // Opening, the screen's first show, one show per key, and the reader's show after it.
    EXPECT_EQ(host.beeps() - beeps, 1 + 1 + static_cast<int>(c.keys.size()) + 1);
    EXPECT_EQ(saved_settings().text_color, c.end);
  }
}

TEST_F(ReaderColours, TheTextColourScreenShowsTheValueASwatchAndThePageInIt) {
  program.settings.text_color = 2;
  std::string row;
  uint8_t value_attr = 0, swatch_first = 0, swatch_last = 0, after_swatch = 0, page_attr = 0;
  bool page_kept = false;
  read_from_menu({{keys(std::string(TEXT_COLOUR) + UP_KEY),
                   [&] {
                     row = host.row_text(25);
                     value_attr = attr(31, 25);
                     swatch_first = attr(33, 25);
                     swatch_last = attr(38, 25);
                     after_swatch = attr(39, 25);
                     page_attr = attr(10, 3);
                     page_kept = page_on_screen("NOVEL.SRN", 2);
                     screenshot("reader_text_colour.png");
                   }},
                  {keys("\r")}});
  EXPECT_EQ(row, " 40% Page    5 /   2 文字色   3             ↑   ↓   CR:決定                   ");
  EXPECT_EQ(value_attr, cell_attr(color::YELLOW));
  EXPECT_EQ(swatch_first, cell_attr(color::REVERSE | color::MAGENTA));
  EXPECT_EQ(swatch_last, cell_attr(color::REVERSE | color::MAGENTA));
  EXPECT_EQ(after_swatch, cell_attr(color::WHITE));
  EXPECT_EQ(page_attr, cell_attr(color::MAGENTA));
  EXPECT_TRUE(page_kept);
}

}  // namespace
}  // namespace soran::test
