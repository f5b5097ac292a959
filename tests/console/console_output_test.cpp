// Console output: cells, attributes, the screen cursor and the DOS console cells.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console_fixture.h"

namespace soran::test {
namespace {

using ConsoleOutput = ConsoleTest;

// あ is 82A0h in Shift-JIS, 2422h in JIS: left word (24h - 20h) + 100h * 22h, right word with
// bit 7 of the high byte set.
constexpr uint16_t A_LEFT = 0x2204;
constexpr uint16_t A_RIGHT = 0xA204;
const std::string HIRAGANA_A = "\x82\xA0";

TEST_F(ConsoleOutput, InitPicksTheScreenOfDosAndTheWhiteAttribute) {
  EXPECT_EQ(con.rows(), 25);
  EXPECT_EQ(machine.text.rows(), 25);
  EXPECT_EQ(con.get_color(), color::WHITE);
  EXPECT_EQ(con.context().attr, 0xE1);
  EXPECT_EQ(con.get_cursor_mode(), 2);
  EXPECT_TRUE(machine.cursor.shown);
  EXPECT_EQ(machine.dos_console.large_line_mode, 1);
  // Rows in the DOS cells count from 0, so 23 is the 24th row and leaves the 25th to the
  // function-key line.
  EXPECT_EQ(machine.dos_console.last_scroll_row, 23);  // the function-key line is shown

  con.show_function_key_line(false);
  EXPECT_FALSE(machine.function_key_line_shown);
  // The hidden line is checked only after a second console_init, which sets the last scrolling row
  // to 24, the bottom of a 25-row screen.
  con.console_init();
  EXPECT_EQ(machine.dos_console.last_scroll_row, 24);
}

TEST_F(ConsoleOutput, SmallerLineModeAndRestoreOfTheDosCells) {
  // The DOS cells must be filled in before console_init reads them, so this test builds its own
  // host instead of using the fixture's console.
  HeadlessHost h;
  Machine& m = h.machine();
  m.dos_console.large_line_mode = 0;
  m.dos_console.last_scroll_row = 18;
  Console c(m);
  c.console_init();
  EXPECT_EQ(c.rows(), 20);
  EXPECT_EQ(m.text.rows(), 20);
  c.locate(1, 200);
  // Row 200 is clamped to the 20 rows of this mode, not to 25; counted from 0 that is row 19.
  EXPECT_EQ(c.screen_cursor().row, 19);

  // Hiding the line first gives console_restore something to undo: the line was shown when this
  // console started.
  c.show_function_key_line(false);
  c.console_restore();
  EXPECT_EQ(m.dos_console.large_line_mode, 0);
  EXPECT_EQ(m.dos_console.last_scroll_row, 18);
  EXPECT_TRUE(m.function_key_line_shown);
  EXPECT_EQ(h.standard_output_bytes(), "");  // the escape sequences act on the machine, they are not printed
}

TEST_F(ConsoleOutput, RestoreLeavesTheFunctionKeyLineHiddenWhenItWasHiddenAtStart) {
  // The line is hidden before the second console exists, so hidden is the state that console has
  // to bring back, although it showed the line in between.
  con.show_function_key_line(false);
  Console second(machine);
  second.console_init();
  second.show_function_key_line(true);
  second.console_restore();
  EXPECT_FALSE(machine.function_key_line_shown);
}

TEST_F(ConsoleOutput, LocateClampsToTheScreen) {
  struct Case {
    int x, y, column, row;
  } cases[] = {
      {0, 0, 1, 1}, {200, 100, 80, 25}, {-5, 3, 1, 3}, {40, 26, 40, 25}, {80, 25, 80, 25}, {12, 7, 12, 7},
  };
  // The expected columns and rows count from 1 like the arguments of locate, while the stored
  // positions count from 0, hence the - 1 in each check.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    con.locate(c.x, c.y);
    EXPECT_EQ(con.screen_cursor().column, c.column - 1);
    EXPECT_EQ(con.screen_cursor().row, c.row - 1);
    // The offset counts bytes at two per cell and 80 cells per row: for (12,7) it is (6 * 80 + 11)
    // * 2 = 982.
    EXPECT_EQ(con.screen_cursor().offset, ((c.row - 1) * 80 + c.column - 1) * 2);
    // The machine's cursor and the DOS cells must follow the console's own position on every move,
    // clamped moves included.
    EXPECT_EQ(machine.cursor.column, c.column - 1);
    EXPECT_EQ(machine.cursor.row, c.row - 1);
    EXPECT_EQ(machine.dos_console.cursor_column, c.column - 1);
    EXPECT_EQ(machine.dos_console.cursor_row, c.row - 1);
  }
}

TEST_F(ConsoleOutput, FullWidthCharacterFillsTwoCellsWithItsJisWords) {
  con.set_color(0x26);
  con.print_at(10, 3, "%s", "x" + HIRAGANA_A + "y");
  EXPECT_EQ(code(10, 3), 'x');
  EXPECT_EQ(code(11, 3), A_LEFT);
  EXPECT_EQ(code(12, 3), A_RIGHT);
  EXPECT_EQ(code(13, 3), 'y');
  for (int x = 10; x <= 13; ++x) EXPECT_EQ(attr(x, 3), 0xC5);
  // The text fills columns 10 to 13, so the cursor stands on column 14, which is 13 counted from
  // 0.
  EXPECT_EQ(con.screen_cursor().column, 13);

  // Every JIS row the program shows converts both ways, the vertical forms included.
  for (std::string s : {sj("漢"), sj("弌"), sj("ー"), std::string("\xEB\xD2"), std::string("\x81\x40")}) {
    con.locate(1, 5);
    con.put_string(s);
    // The last string, 8140h, is the full-width space: it must come back as those two bytes and
    // not as two single-byte spaces.
    EXPECT_EQ(con.read_screen_text(1, 5, 2), s);
  }
}

TEST_F(ConsoleOutput, LeadByteIsHeldAcrossCalls) {
  con.locate(5, 5);
  con.put_string("ab\x82");
  EXPECT_EQ(code(7, 5), 0x20);  // nothing yet for the lead byte
  EXPECT_EQ(con.screen_cursor().column, 6);
  EXPECT_EQ(con.screen_cursor().held_lead, 0x82);

  con.locate(20, 6);  // moving the cursor keeps the held byte
  con.put_char(0xA0);
  EXPECT_EQ(code(20, 6), A_LEFT);
  EXPECT_EQ(code(21, 6), A_RIGHT);
  EXPECT_EQ(con.screen_cursor().held_lead, 0);

  // Whatever follows a lead byte is its trail, a control byte too.
  con.locate(1, 8);
  con.put_string("\x82\n");
  // A nonzero high byte marks a full-width cell. 82h 0Ah was stored as one character, and the row
  // check below shows that no line feed was carried out.
  EXPECT_NE(code(1, 8) >> 8, 0);
  EXPECT_EQ(con.screen_cursor().row, 7);
}

TEST_F(ConsoleOutput, FullWidthCharacterStartedAtColumn80GoesToTheNextRow) {
  con.print_at(79, 5, "%s", "z");
  con.put_string(HIRAGANA_A);  // the cursor is at column 80
  EXPECT_EQ(code(79, 5), 'z');
  // A full-width character is never split over two rows, so the last cell stays blank and both
  // halves go to columns 1 and 2 of the next row.
  EXPECT_EQ(code(80, 5), 0x20);
  EXPECT_EQ(code(1, 6), A_LEFT);
  EXPECT_EQ(code(2, 6), A_RIGHT);
  EXPECT_EQ(con.screen_cursor().column, 2);
  EXPECT_EQ(con.screen_cursor().row, 5);

  // On the last row the screen scrolls first.
  con.print_at(1, 24, "%s", "top");
  con.locate(80, 25);
  con.put_string(HIRAGANA_A);
  // The character does not fit in column 80 of row 25, so everything moves up one row before it is
  // written, and "top" goes from row 24 to row 23.
  EXPECT_EQ(con.read_screen_text(1, 23, 3), "top");
  EXPECT_EQ(code(1, 25), A_LEFT);
  EXPECT_EQ(code(2, 25), A_RIGHT);
}

TEST_F(ConsoleOutput, FullWidthCharacterEndingAtColumn80WrapsTheCursor) {
  con.locate(79, 10);
  con.put_string(HIRAGANA_A);
  EXPECT_EQ(code(79, 10), A_LEFT);
  EXPECT_EQ(code(80, 10), A_RIGHT);
  EXPECT_EQ(con.screen_cursor().column, 0);
  EXPECT_EQ(con.screen_cursor().row, 10);
}

TEST_F(ConsoleOutput, LastCellOfTheLastRowScrollsOnlyWithTheNextOutput) {
  struct Case {
    const char* name;
    std::string next;
    int scrolls;      // rows the marker moved up
    bool pending;     // the scroll is still waiting
  } cases[] = {
      {"nothing more", "", 0, true},
      {"0Bh and 0Ch are dropped", "\x0B\x0C", 0, true},
      {"a held lead byte", "\x82", 0, true},
      {"a byte", "B", 1, false},
      {"a line feed scrolls twice", "\n", 2, false},
      {"a full-width character", HIRAGANA_A, 1, false},
      {"a carriage return", "\r", 1, false},
  };
  // Writing column 80 of row 25 only marks a scroll as pending. Output that needs the cursor
  // position carries it out first, so a line feed scrolls once for the pending mark and once for
  // itself: the marker goes from row 20 to 18.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new console for each case keeps a pending scroll or a held lead byte, as the 82h case
    // leaves behind, out of the next one.
    Console fresh(machine);
    fresh.console_init();
    fresh.clear_screen();
    fresh.print_at(1, 20, "%s", "marker");
    fresh.locate(80, 25);
    fresh.put_char('A');
    fresh.put_string(c.next);
    EXPECT_EQ(fresh.read_screen_text(1, 20 - c.scrolls, 6), "marker");
    EXPECT_EQ(code(80, 25 - c.scrolls), 'A');
    EXPECT_EQ(fresh.screen_cursor().pending_scroll, c.pending);
    if (c.scrolls > 0) {
      EXPECT_EQ(fresh.screen_cursor().row, 24);
    }
  }
}

TEST_F(ConsoleOutput, ScrollMovesEveryRowUpAndClearsTheLastWithTheCurrentAttribute) {
  // Row 25 gets only five characters, so it never reaches column 80 and leaves no pending scroll
  // to add to the line feed below.
  for (int y = 1; y <= 25; ++y) con.print_at(1, y, "row%d", y);
  // The colour changes only after the rows are printed, so yellow in row 25 must come from the
  // scroll itself.
  con.set_color(color::YELLOW);
  con.locate(5, 25);
  con.put_char('\n');
  // The width in "%-2d" pads one-digit numbers to the five cells read: row 1 now holds "row2 ".
  for (int y = 1; y <= 24; ++y) EXPECT_EQ(con.read_screen_text(1, y, 5), format_text("row%-2d", y + 1));
  for (int x = 1; x <= 80; ++x) {
    EXPECT_EQ(code(x, 25), 0x20);
    EXPECT_EQ(attr(x, 25), screen_attr(color::YELLOW));
  }
  EXPECT_EQ(con.screen_cursor().column, 0);
  EXPECT_EQ(con.screen_cursor().row, 24);
}

TEST_F(ConsoleOutput, WritingColumn80OfAnUpperRowMovesToTheNextRow) {
  con.locate(80, 3);
  con.put_string("AB");
  EXPECT_EQ(code(80, 3), 'A');
  EXPECT_EQ(code(1, 4), 'B');
  // Only the last row puts its scroll off; on an upper row the cursor moves on at once, with
  // nothing left pending.
  EXPECT_FALSE(con.screen_cursor().pending_scroll);
}

TEST_F(ConsoleOutput, TabsAdvanceToTheNextMultipleOfEight) {
  struct Case {
    int from, to;
  } cases[] = {{8, 9}, {9, 17}, {1, 9}, {16, 17}, {79, 81}};
  // Stops lie at columns 1, 9, 17 and so on. A tab on a stop goes to the next one, so 9 gives 17,
  // and from 79 the next stop would be 81, which is column 1 of the row below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    con.clear_screen();
    // The row is filled with marks because a tab writes spaces over the cells it passes; the cell
    // it stops at must keep its mark.
    con.print_at(1, 4, "%s", std::string(79, '#'));
    con.locate(c.from, 4);
    con.put_char('\t');
    for (int x = c.from; x < std::min(c.to, 81); ++x) EXPECT_EQ(code(x, 4), 0x20) << x;
    if (c.to <= 80) {
      EXPECT_EQ(con.screen_cursor().column, c.to - 1);
      EXPECT_EQ(code(c.to, 4), c.to <= 79 ? '#' : 0x20);
    } else {
      EXPECT_EQ(con.screen_cursor().row, 4);  // the tab wrapped to the next row
      EXPECT_EQ(con.screen_cursor().column, 0);
    }
  }
}

TEST_F(ConsoleOutput, ControlBytes) {
  con.print_at(1, 2, "%s", "abc");
  con.locate(1, 2);
  // A backspace in the first column stays there and does not climb to the end of the row above.
  con.put_char('\b');
  EXPECT_EQ(con.screen_cursor().column, 0);
  con.put_string("\x0B\x0C");
  EXPECT_EQ(con.screen_cursor().column, 0);
  EXPECT_EQ(con.read_screen_text(1, 2, 3), "abc");

  con.locate(3, 2);
  // From column 3 the backspace moves to column 2 without erasing, X replaces b, the carriage
  // return goes to column 1 and Y replaces a. The bell moves nothing.
  con.put_string("\bX\rY\a");
  EXPECT_EQ(con.read_screen_text(1, 2, 3), "YXc");
  EXPECT_EQ(host.beeps(), 1);

  // The cursor is on column 2 here, so the checks below show that a line feed also returns to the
  // first column.
  con.put_char('\n');
  EXPECT_EQ(con.screen_cursor().column, 0);
  EXPECT_EQ(con.screen_cursor().row, 2);

  // Other control bytes are characters of the machine (1Fh is the line-end arrow).
  con.put_char(0x1F);
  EXPECT_EQ(code(1, 3), 0x1F);
}

TEST_F(ConsoleOutput, PutSpacesAndPutStringStopAtNul) {
  con.print_at(1, 1, "%s", "abcdef");
  con.locate(2, 1);
  con.put_spaces(2);
  // A negative count prints nothing and leaves the cursor where it is, so X lands on column 4.
  con.put_spaces(-3);
  // The explicit length of 3 puts the NUL inside the view; output must stop there, and Y must not
  // overwrite e.
  con.put_string(std::string_view("X\0Y", 3));
  EXPECT_EQ(con.read_screen_text(1, 1, 6), "a  Xef");
}

TEST_F(ConsoleOutput, ColourValuesAndAttributes) {
  struct Case {
    ColorValue value;
    uint8_t screen;
    ColorValue read_back;
  } cases[] = {
      {0, 0x01, 0},        {8, 0x01, 8},       {7, 0xE1, 7},       {6, 0xC1, 6},
      {0x26, 0xC5, 0x26},  {0x27, 0xE5, 0x27}, {0x22, 0x45, 0x22}, {0x24, 0x85, 0x24},
      {0x17, 0xE3, 0x17},  {0x47, 0xE9, 0x47}, {0x87, 0xF1, 0x87}, {0x28, 0x05, 0x28},
      {0x0800 | 2, 0x41, 0x0800 | 2},
  };
  // The low three bits of a colour move up by 5, bits 10h to 80h move down by 3, and bit 0 is set:
  // 26h gives C0h + 04h + 01h = C5h. Bits 08h and 0800h do not reach the attribute.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    con.set_color(c.value);
    con.print_at(1, 1, "%s", "x");
    EXPECT_EQ(attr(1, 1), c.screen);
    // The colour is returned as it was set and cannot be worked out from the attribute: 0 and 8
    // both give 01h.
    EXPECT_EQ(con.get_color(), c.read_back);
  }
}

TEST_F(ConsoleOutput, ColorRectChangesAttributesOnlyAndNothingWhenEmpty) {
  con.print_at(1, 5, "%s", "abcdef");
  con.set_color(color::YELLOW);
  con.color_rect(4, 5, 3, 6, 0x22);  // x2 < x1
  con.color_rect(1, 6, 3, 5, 0x22);  // y2 < y1
  // An empty rectangle does not even change the current colour, while the real one below leaves
  // its own colour in force.
  EXPECT_EQ(con.get_color(), color::YELLOW);
  EXPECT_EQ(attr(3, 5), 0xE1);

  con.color_rect(2, 5, 3, 5, 0x22);
  EXPECT_EQ(con.get_color(), 0x22);
  EXPECT_EQ(con.read_screen_text(1, 5, 6), "abcdef");
  EXPECT_EQ(attr(1, 5), 0xE1);
  // Both edges belong to the rectangle: columns 2 and 3 change, 1 and 4 do not.
  EXPECT_EQ(attr(2, 5), 0x45);
  EXPECT_EQ(attr(3, 5), 0x45);
  EXPECT_EQ(attr(4, 5), 0xE1);
}

TEST_F(ConsoleOutput, ClearOperations) {
  // The 80th mark of row 25 leaves a scroll pending. The clears must not set it off, or row 25
  // would be blank where a mark is expected at column 77.
  for (int y = 1; y <= 25; ++y) con.print_at(1, y, "%s", std::string(80, '#'));
  con.set_color(0x24);
  con.clear_rect(5, 2, 4, 3);  // nothing
  EXPECT_EQ(code(5, 2), '#');
  con.clear_rect(3, 2, 4, 3);
  EXPECT_EQ(code(2, 2), '#');
  EXPECT_EQ(code(3, 2), 0x20);
  EXPECT_EQ(attr(4, 3), 0x85);
  EXPECT_EQ(code(5, 3), '#');
  EXPECT_EQ(code(3, 4), '#');

  // A rectangle that strays off the screen is cut to it.
  con.clear_rect(78, 24, 200, 40);
  EXPECT_EQ(code(80, 25), 0x20);
  EXPECT_EQ(code(77, 25), '#');

  con.locate(30, 10);
  con.set_color(color::CYAN);
  con.clear_screen();
  for (int y = 1; y <= 25; ++y) {
    EXPECT_EQ(code(1, y), 0x20);
    EXPECT_EQ(attr(80, y), screen_attr(color::CYAN));
  }
  EXPECT_EQ(con.screen_cursor().column, 0);
  EXPECT_EQ(con.screen_cursor().row, 0);

  con.print_at(1, 1, "%s", "x");
  // The column is set by hand so that the 0 checked below can only come from clear_area.
  con.context().column = 40;
  con.clear_area();
  EXPECT_EQ(code(1, 1), 0x20);
  EXPECT_EQ(con.context().column, 0);
}

TEST_F(ConsoleOutput, CursorMode) {
  struct Case {
    int mode, stored;
    bool shown, blink;
  } cases[] = {{2, 2, true, false}, {3, 3, true, true}, {1, 1, false, true}, {0, 0, false, true}, {6, 2, true, false}};
  // Bit 1 of the mode shows the cursor and bit 0 makes it blink. Higher bits are dropped, so 6 is
  // stored as 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    con.set_cursor_mode(c.mode);
    EXPECT_EQ(con.get_cursor_mode(), c.stored);
    EXPECT_EQ(machine.cursor.shown, c.shown);
    // Blinking is compared only for a visible cursor; the blink values listed for modes 0 and 1
    // are not checked.
    if (c.shown) {
      EXPECT_EQ(machine.cursor.blink, c.blink);
    }
  }
}

TEST_F(ConsoleOutput, ReadScreenTextTurnsCellsBackIntoShiftJis) {
  std::string text = sj("日本語") + "ab" + sj("かな");  // columns 1..6, 7..8, 9..12
  con.print_at(1, 7, "%s", text);
  struct Case {
    int x, n;
    std::string expected;
  } cases[] = {
      {1, 12, text},
      {2, 4, " " + sj("本") + " "},  // starts on a right half, cut at the end
      {2, 1, " "},
      {1, 1, " "},                   // a full-width character cut by the end is one space
      {7, 3, "ab "},
      {6, 4, " ab "},
      {9, 4, sj("かな")},
      {77, 10, "    "},              // stops at column 80
      {1, 0, ""},
      {81, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "+" << c.n);
    // The result has one byte for each cell read, a lone half counting as a space: columns 6 to 9
    // give the right half of 語, "ab" and the left half of か, so " ab ".
    EXPECT_EQ(con.read_screen_text(c.x, 7, c.n), c.expected);
  }
  EXPECT_EQ(con.read_screen_text(1, 26, 3), "");
}

TEST_F(ConsoleOutput, ReadScreenTextOfAHalfOverwrittenCharacterLosesNothingElse) {
  con.print_at(1, 3, "%s", sj("あい") + "z");
  con.print_at(1, 3, "%s", "q");  // over the left half of あ
  // The right half of あ is still in column 2 without its partner; it reads as one space, and い
  // after it keeps both its bytes.
  EXPECT_EQ(con.read_screen_text(1, 3, 5), "q " + sj("い") + "z");
}

TEST_F(ConsoleOutput, PrintAtFormatsAndReturnsTheLength) {
  EXPECT_EQ(con.print_at(5, 25, " Page  %3d /", 120), 12);
  EXPECT_EQ(con.print_at_color(18, 25, color::YELLOW, "%3d", 5), 3);
  // The first text ends at column 16 and the second starts at 18 with two padding spaces, so three
  // spaces stand before the 5.
  EXPECT_EQ(con.read_screen_text(5, 25, 16), " Page  120 /   5");
  EXPECT_EQ(attr(16, 25), 0xE1);
  EXPECT_EQ(attr(20, 25), screen_attr(color::YELLOW));
  EXPECT_EQ(con.get_color(), color::YELLOW);

  int n = con.print_at(1, 12, sj("%02d時%02d分"), 9, 5);
  // The length counts bytes, which equal cells here: four digits and two full-width characters
  // make 8.
  EXPECT_EQ(n, 8);
  EXPECT_EQ(row_utf8(12, 1, 8), "09時05分");
}

TEST_F(ConsoleOutput, FormattedOutputStaysUnder512BytesAndNeverEndsOnALeadByte) {
  std::string long_text = "a" + std::string(600, '\x88');  // a, then 300 double-byte characters
  // Every second byte becomes a trail byte, so the characters start at odd indexes, after the
  // single a.
  for (size_t i = 2; i < long_text.size(); i += 2) long_text[i] = '\x9F';
  con.clear_screen();
  int n = con.print_at(1, 1, "%s", long_text);
  EXPECT_EQ(n, 511);  // a, then 255 characters: the cut falls between two characters
  EXPECT_EQ(con.screen_cursor().held_lead, 0);

  std::string shifted = std::string(600, '\x88');
  for (size_t i = 1; i < shifted.size(); i += 2) shifted[i] = '\x9F';
  n = con.print_at(1, 1, "%s", shifted);
  EXPECT_EQ(n, 510);  // the 256th character would be cut in two: it is left out whole
  // A lead byte left at the cut would stay held and take the first byte of the next output as its
  // trail.
  EXPECT_EQ(con.screen_cursor().held_lead, 0);
}

}  // namespace
}  // namespace soran::test
