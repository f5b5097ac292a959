#include <gtest/gtest.h>
#include <clocale>
#include <cwchar>
#include <regex>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "host/headless/headless_host.h"
#include "host/terminal/cell_text.h"
#include "host/terminal/terminal_colour.h"
#include "host/terminal/terminal_screen.h"
#include "text/sjis.h"

namespace soran {
namespace {

// The terminal host reads character widths under a UTF-8 locale; so do these tests.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
};

// The word of text memory for the left half of the Shift-JIS character `lead trail`.
uint16_t left_word(uint8_t lead, uint8_t trail) {
  JisCode jis = sjis_to_jis(lead, trail);
  return static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * jis.j2);
}

using CellTextTest = TerminalTest;

TEST_F(CellTextTest, SingleByteCodes) {
  const std::pair<uint8_t, const char*> cases[] = {
      {'A', "A"},  {0x5C, "¥"},  {0x95, "─"}, {0x96, "│"}, {0x9C, "╭"}, {0x9D, "╮"}, {0x9E, "╰"}, {0x9F, "╯"},
      {0x1F, "↓"}, {0xB1, "ｱ"},  {0xDF, "ﾟ"}, {0x20, " "},
      // Nothing but text reaches the terminal: control codes and undefined bytes are spaces.
      {0x07, " "}, {0x1B, " "}, {0x00, " "}, {0x7F, " "}, {0x80, " "}, {0xFD, " "},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(single_byte_text(code), (CellText{text, 1})) << std::hex << int(code);
  }
}

TEST_F(CellTextTest, FullWidthCharactersFillTwoColumns) {
  EXPECT_EQ(full_width_text(left_word(0x82, 0xA0)), (CellText{"あ", 2}));
  EXPECT_EQ(full_width_text(left_word(0x88, 0x9F)), (CellText{"亜", 2}));
  EXPECT_EQ(full_width_text(left_word(0x81, 0x40)), (CellText{"　", 2}));
  // The vertical forms as Unicode's vertical presentation forms, the small full stop (which has
  // none) as itself.
  EXPECT_EQ(full_width_text(left_word(0xEB, 0xD2)), (CellText{"\uFE41", 2}));
  EXPECT_EQ(full_width_text(left_word(0xEB, 0xE3)), (CellText{"\uFE12", 2}));
  EXPECT_EQ(full_width_text(left_word(0xEB, 0xE5)), (CellText{"．", 2}));
  // A character the terminal gives one column gets a space after it, so that the next cell
  // stays in its column.
  EXPECT_EQ(full_width_text(left_word(0x83, 0xBF)), (CellText{"α ", 2}));
  EXPECT_EQ(full_width_text(left_word(0x81, 0x8B)), (CellText{"° ", 2}));
  // A code without a character.
  EXPECT_EQ(full_width_text(left_word(0x85, 0x40)), (CellText{"  ", 2}));
}

TEST(TerminalColour, NearestOfTheFixed256) {
  EXPECT_EQ(nearest_256(0x000000), 16);
  EXPECT_EQ(nearest_256(0xFFFFFF), 231);
  EXPECT_EQ(nearest_256(0xFF0000), 196);
  EXPECT_EQ(nearest_256(0x00FF00), 46);
  EXPECT_EQ(nearest_256(0x0000FF), 21);
  EXPECT_EQ(nearest_256(0xFFFF00), 226);
  EXPECT_EQ(nearest_256(0x777777), 243);  // a grey: the grey ramp is nearer than the cube
  EXPECT_EQ(nearest_256(0xAA0000), 124);  // the palette's dim red
  EXPECT_EQ(sgr_colour(0xFF8800, false, ColourDepth::Direct), "38;2;255;136;0");
  EXPECT_EQ(sgr_colour(0xFF0000, true, ColourDepth::Indexed256), "48;5;196");
  EXPECT_EQ(colour_depth_from_environment("truecolor"), ColourDepth::Direct);
  EXPECT_EQ(colour_depth_from_environment("24bit"), ColourDepth::Direct);
  EXPECT_EQ(colour_depth_from_environment(nullptr), ColourDepth::Indexed256);
  EXPECT_EQ(colour_depth_from_environment("yes"), ColourDepth::Indexed256);
}

// A machine with its plane in palette entry 1 (blue), a red upper and a green lower half under
// cell (0, 1), and the screen of the terminal beside it.
class TerminalScreenTest : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Machine& m = host.machine();
    m.plane.set_palette(1, 0x00F);
    m.plane.set_palette(2, 0x0F0);
    m.plane.set_palette(4, 0xF00);  // bits 0GRB: entry 4 is green
    m.plane.filled_box(0, 0, 639, 399, 1, 1);
    m.plane.filled_box(0, 16, 7, 23, 2, 2);
    m.plane.filled_box(0, 24, 7, 31, 4, 4);
    m.cursor.shown = false;
    ++m.cursor.version;
  }
  Machine& machine() { return host.machine(); }
  void put(int column, int row, uint16_t code, uint8_t attr = 0xE1) { machine().text.set_cell(column, row, TextCell{code, attr}); }

  // The cells the bytes write to, as (row, column) 1-based, by their cursor moves.
  static std::set<std::pair<int, int>> moves(const std::string& bytes) {
    std::set<std::pair<int, int>> out;
    static const std::regex cup("\x1B\\[([0-9]+);([0-9]+)H");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), cup); it != std::sregex_iterator(); ++it) {
      out.emplace(std::stoi((*it)[1]), std::stoi((*it)[2]));
    }
    return out;
  }

  HeadlessHost host;
  TerminalScreen screen{ColourDepth::Direct, true};
};

TEST_F(TerminalScreenTest, CharactersOverThePaperAndThePictureInHalfBlocks) {
  put(0, 0, 'A');
  put(2, 0, 'B', 0x45);                      // red, reverse
  put(4, 0, 'C', 0xE1 | attr_bits::UNDERLINE | attr_bits::BLINK);
  put(6, 0, 'D', 0xE0);                      // not visible: the picture shows
  put(8, 0, ' ', 0xA5);                      // a reversed space: a bar of the text colour (cyan)
  put(10, 0, left_word(0x82, 0xA0));
  put(11, 0, left_word(0x82, 0xA0) | 0x8000);
  screen.update(machine());

  EXPECT_EQ(screen.cell(0, 0), (ScreenCell{"A", 1, 0xFFFFFF, 0x0000FF, 0}));
  EXPECT_EQ(screen.cell(2, 0), (ScreenCell{"B", 1, 0x0000FF, 0xFF0000, 0}));
  EXPECT_EQ(screen.cell(4, 0), (ScreenCell{"C", 1, 0xFFFFFF, 0x0000FF, ScreenCell::UNDERLINE | ScreenCell::BLINK}));
  EXPECT_EQ(screen.cell(6, 0).text, " ");
  EXPECT_EQ(screen.cell(6, 0).background, 0x0000FFu);
  EXPECT_EQ(screen.cell(8, 0).background, 0x00FFFFu);
  EXPECT_EQ(screen.cell(10, 0), (ScreenCell{"あ", 2, 0xFFFFFF, 0x0000FF, 0}));
  EXPECT_EQ(screen.cell(11, 0).columns, 0);
  EXPECT_EQ(screen.cell(11, 0).background, 0x0000FFu);
  // Under a blank cell: red above, green below.
  EXPECT_EQ(screen.cell(0, 1), (ScreenCell{"\u2580", 1, 0xFF0000, 0x00FF00, 0}));
  EXPECT_EQ(screen.cell(1, 1), (ScreenCell{" ", 1, 0xFFFFFF, 0x0000FF, 0}));
}

TEST_F(TerminalScreenTest, SendsOnlyTheCellsThatChanged) {
  std::string first = screen.update(machine());
  EXPECT_EQ(moves(first).size(), 25u) << "every row is sent once, from its first cell";
  EXPECT_NE(first.find("38;2;255;0;0;48;2;0;255;0m\u2580"), std::string::npos);
  EXPECT_EQ(screen.update(machine()), "") << "nothing changed: nothing is sent";

  put(10, 5, 'X');
  put(11, 5, 'Y');
  std::string second = screen.update(machine());
  EXPECT_EQ(moves(second), (std::set<std::pair<int, int>>{{6, 11}}));
  EXPECT_NE(second.find("XY"), std::string::npos);
  EXPECT_LT(second.size(), 80u) << second;

  // A changed palette changes the colour of every cell: all of them go again.
  machine().plane.set_palette(1, 0x00A);
  EXPECT_EQ(moves(screen.update(machine())).size(), 25u);
}

TEST_F(TerminalScreenTest, AFullWidthCharacterReplacedByTwoSingleOnes) {
  put(20, 3, left_word(0x82, 0xA0));
  put(21, 3, left_word(0x82, 0xA0) | 0x8000);
  screen.update(machine());
  put(21, 3, 'Z');
  // The left half alone shows no character; both cells are written again.
  std::string bytes = screen.update(machine());
  EXPECT_EQ(moves(bytes), (std::set<std::pair<int, int>>{{4, 21}}));
  EXPECT_NE(bytes.find("48;2;0;0;255m Z"), std::string::npos) << bytes;
  EXPECT_EQ(screen.cell(20, 3).text, " ");
}

TEST_F(TerminalScreenTest, TheCursorWhereTheMachinePutsIt) {
  screen.set_origin(3, 2);  // in a terminal larger than the screen
  std::string bytes = screen.update(machine());
  EXPECT_TRUE(moves(bytes).contains({3, 4}));
  EXPECT_EQ(bytes.find("\x1B[?25h"), std::string::npos);

  HardwareCursor& cursor = machine().cursor;
  cursor.shown = true;
  cursor.column = 5;
  cursor.row = 3;
  cursor.blink = true;
  ++cursor.version;
  bytes = screen.update(machine());
  EXPECT_EQ(bytes, "\x1B[3 q\x1B[6;9H\x1B[?25h");

  cursor.shown = false;
  ++cursor.version;
  EXPECT_EQ(screen.update(machine()), "\x1B[?25l");
}

// A terminal as the bytes leave it: what each cell shows, from the moves, the renditions and
// the characters (of the sequences the screen sends; anything else fails the test).
class ModelTerminal {
 public:
  struct Shown {
    std::string text = " ";
    FrameColour foreground = 0, background = 0;
    uint8_t style = 0;
  };
  void feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1B') {
        size_t end = bytes.find_first_of("HCmlhq", i);
        ASSERT_NE(end, std::string::npos);
        sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      size_t length = 1;
      auto lead = static_cast<unsigned char>(bytes[i]);
      if (lead >= 0xF0) length = 4; else if (lead >= 0xE0) length = 3; else if (lead >= 0xC0) length = 2;
      std::string ch = bytes.substr(i, length);
      wchar_t wide = 0;
      std::mbstate_t state{};
      std::mbrtowc(&wide, ch.data(), ch.size(), &state);
      int width = std::max(1, wcwidth(wide));
      ASSERT_LT(column, 200);
      Shown& cell = cells[{row, column}];
      cell = Shown{ch, foreground, background, style};
      if (width == 2) cells[{row, column + 1}] = Shown{"", foreground, background, style};
      column += width;
      i += length;
    }
  }
  std::map<std::pair<int, int>, Shown> cells;  // (row, column), 1-based

 private:
  void sequence(const std::string& params, char final) {
    if (final == 'H') {
      size_t semi = params.find(';');
      row = std::stoi(params.substr(0, semi));
      column = std::stoi(params.substr(semi + 1));
    } else if (final == 'C') {
      column += params.empty() ? 1 : std::stoi(params);
    } else if (final == 'm') {
      std::vector<int> p;
      std::stringstream in(params);
      for (std::string part; std::getline(in, part, ';');) p.push_back(std::stoi(part));
      for (size_t k = 0; k < p.size(); ++k) {
        if (p[k] == 0) { style = 0; foreground = background = 0; }
        else if (p[k] == 4) style |= ScreenCell::UNDERLINE;
        else if (p[k] == 5) style |= ScreenCell::BLINK;
        else if ((p[k] == 38 || p[k] == 48) && p[k + 1] == 2) {
          FrameColour c = static_cast<FrameColour>(p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4]);
          (p[k] == 38 ? foreground : background) = c;
          k += 4;
        } else {
          ADD_FAILURE() << "rendition " << params;
        }
      }
    }
  }
  int row = 1, column = 1;
  FrameColour foreground = 0, background = 0;
  uint8_t style = 0;
};

TEST_F(TerminalScreenTest, ATurnedPageTakesFewBytesAndTheTerminalShowsExactlyTheScreen) {
  ModelTerminal terminal;
  terminal.feed(screen.update(machine()));
  // Two pages of vertical text: a character in every third column, rows 2 to 23, the page
  // number in red underlined, then the next page.
  auto page = [&](int number) {
    for (int row = 1; row < 23; ++row) {
      for (int column = 4; column < 76; column += 3) {
        uint16_t code = left_word(0x82, static_cast<uint8_t>(0xA0 + (row * 7 + column + number) % 80));
        put(column, row, code);
        put(column + 1, row, code | 0x8000);
      }
    }
    put(60, 24, static_cast<uint16_t>('0' + number), 0x41 | attr_bits::UNDERLINE);
  };
  page(1);
  terminal.feed(screen.update(machine()));
  page(2);
  const std::string turn = screen.update(machine());
  terminal.feed(turn);
  // The least the terminal needs: on each of the 22 rows one move (at most 8 bytes), 24
  // characters of 3 bytes of UTF-8 and a byte for each of the 23 blanks between them; a little
  // for the page number.
  const size_t least = 22 * (8 + 24 * 3 + 23) + 40;
  EXPECT_LE(turn.size(), least * 11 / 10) << "the page turn took " << turn.size() << " bytes";
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const ScreenCell& want = screen.cell(column, row);
      const ModelTerminal::Shown& got = terminal.cells[{row + 1, column + 1}];
      ASSERT_EQ(got.text, want.text) << "row " << row << " column " << column;
      if (want.text != " ") {
        ASSERT_EQ(got.foreground, want.foreground) << "row " << row << " column " << column;
      }
      ASSERT_EQ(got.background, want.background) << "row " << row << " column " << column;
      ASSERT_EQ(got.style, want.style) << "row " << row << " column " << column;
    }
  }
}

TEST_F(TerminalScreenTest, ATerminalOfTwentyFourRowsLeavesOutARowWithoutText) {
  screen.set_terminal_rows(24);
  for (int row = 0; row < 25; ++row) {
    if (row != 2 && row != 7) put(0, row, static_cast<uint16_t>('A' + row));
  }
  ModelTerminal terminal;
  terminal.feed(screen.update(machine()));
  EXPECT_EQ(screen.left_out_row(), 2);
  auto shown = [&](int terminal_row) { return terminal.cells[{terminal_row, 1}].text; };
  EXPECT_EQ(shown(2), "B");
  EXPECT_EQ(shown(3), "D");   // row 4 of the screen, one higher
  EXPECT_EQ(shown(24), "Y");  // the page line at the bottom
  EXPECT_TRUE(terminal.cells.find({25, 1}) == terminal.cells.end()) << "nothing below the terminal";

  // Text comes into the row left out: the next row without text goes instead, and every row
  // below the first of the two stands where it should.
  put(0, 2, 'C');
  terminal.feed(screen.update(machine()));
  EXPECT_EQ(screen.left_out_row(), 7);
  for (int row = 0; row < 25; ++row) {
    if (row == 7) continue;
    EXPECT_EQ(shown(row < 7 ? row + 1 : row), std::string(1, static_cast<char>('A' + row))) << row;
  }

  // The cursor on the row left out is not shown; a terminal of 25 rows shows every row.
  HardwareCursor& cursor = machine().cursor;
  cursor.shown = true;
  cursor.row = 7;
  ++cursor.version;
  EXPECT_EQ(screen.update(machine()).find("\x1B[?25h"), std::string::npos);
  screen.set_terminal_rows(25);
  screen.update(machine());
  EXPECT_EQ(screen.left_out_row(), -1);
}

// A click's cell of the terminal, from 1 at the top left, is the middle of the machine's cell
// shown there: in the middle of a larger terminal, and below a row left out one row further on.
TEST_F(TerminalScreenTest, AClickOfTheTerminalFallsOnTheCellShownThere) {
  screen.update(machine());
  screen.set_origin(10, 3);
  EXPECT_EQ(screen.point_at(11, 4), (MousePoint{4, 8}));
  EXPECT_EQ(screen.point_at(90, 28), (MousePoint{79 * 8 + 4, 24 * 16 + 8}));
  for (auto [column, row] : {std::pair{10, 4}, {11, 3}, {91, 4}, {11, 29}, {0, 0}}) {
    EXPECT_EQ(screen.point_at(column, row), std::nullopt) << column << "," << row;
  }
  screen.set_origin(0, 0);
  screen.set_terminal_rows(24);
  for (int row = 0; row < 5; ++row) put(0, row, 'A');  // the row left out is one further down
  screen.update(machine());
  ASSERT_GE(screen.left_out_row(), 5);
  const int left_out = screen.left_out_row();
  for (int row = 1; row <= 24; ++row) {
    const int screen_row = row - 1 < left_out ? row - 1 : row;
    EXPECT_EQ(screen.point_at(1, row), (MousePoint{4, screen_row * 16 + 8})) << row;
  }
}

TEST_F(TerminalScreenTest, NearestColoursInA256ColourTerminal) {
  TerminalScreen indexed(ColourDepth::Indexed256, false);
  put(0, 0, 'A', 0x41);  // red
  std::string bytes = indexed.update(machine());
  EXPECT_NE(bytes.find("\x1B[0;38;5;196;48;5;21mA"), std::string::npos);
  EXPECT_EQ(bytes.find("38;2;"), std::string::npos);
}

}  // namespace
}  // namespace soran
