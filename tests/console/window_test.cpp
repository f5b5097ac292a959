// Pop-up windows and the rectangle primitives: what is drawn, what is saved, what comes back.
#include <gtest/gtest.h>
#include <vector>

#include "console/window.h"
#include "console_fixture.h"

namespace soran::test {
namespace {

// The tests take a snapshot of every cell, text and attribute, before a window opens and compare
// it after the close, so damage anywhere on the screen shows and not only damage under the window.
class Windows : public ConsoleTest {
 protected:
  // Every row gets its own text and colour, half-width and full-width mixed, so that a cell put
  // back in the wrong place shows.
  void fill_screen() {
    for (int y = 1; y <= 25; ++y) {
      con.set_color(static_cast<ColorValue>(1 + y % 7));
      // The mixed text is 38 bytes long and single-byte letters fill the rest, so the cut at 79
      // bytes cannot split a full-width character.
      std::string line = format_text("%02d", y) + sj("行の文字") + "abcdefghij" + sj("漢字かな") + "0123456789";
      while (line.size() < 80) line += static_cast<char>('A' + line.size() % 26);
      con.locate(1, y);
      con.put_string(line.substr(0, 79));  // column 80 stays blank: no scroll on the last row
    }
    // The loop leaves the colour of row 25 behind. Going back to white gives the tests a known
    // current colour.
    con.set_color(color::WHITE);
  }
  std::vector<TextCell> snapshot() const {
    std::vector<TextCell> cells;
    // Cells are stored row by row, so cell (x, y) is at index (y - 1) * 80 + x - 1. Tests that
    // look up a single cell depend on this order.
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) cells.push_back(cell(x, y));
    }
    return cells;
  }
};

TEST_F(Windows, BandWindowDrawsBorderAndBodyAndCloseBringsEverythingBack) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{30, 10, 40, 14}, {1, 5, 10, 9}, {70, 5, 80, 9}, {1, 1, 80, 25}, {2, 20, 79, 25}};
  // The rectangles include windows touching the left and right edges and one covering the whole
  // screen, where there is no cell outside an edge to save or blank.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
    fill_screen();
    auto before = snapshot();
    con.set_color(color::CYAN);
    Window w;
    ASSERT_EQ(open_window(con, w, c.x1, c.y1, c.x2, c.y2, WS_BAND, 0x27, 0x22), 0);
    for (int y = c.y1; y <= c.y2; ++y) {
      for (int x = c.x1; x <= c.x2; ++x) {
        bool border = y == c.y1 || y == c.y2 || x == c.x1 || x == c.x2;
        ASSERT_EQ(code(x, y), 0x20) << x << "," << y;
        ASSERT_EQ(attr(x, y), border ? 0x45 : 0xE5) << x << "," << y;
      }
    }
    EXPECT_EQ(con.get_color(), 0x27);  // the current colour is the body colour
    // For the window (30, 10)-(40, 14) this gives columns 30 to 38 and rows 10 to 12, counted from
    // 0. On the screen, counted from 1, those are columns 31 to 39 and rows 11 to 13.
    EXPECT_EQ(w.context.left, c.x1);   // the client area, 0-based, inside the band
    EXPECT_EQ(w.context.right, c.x2 - 2);
    EXPECT_EQ(w.context.top, c.y1);
    EXPECT_EQ(w.context.bottom, c.y2 - 2);
    EXPECT_EQ(w.context.attr, color_to_attr(0x27));
    if (c.x1 > 1) {
      // Only the attribute is compared, because opening a window may blank the text of this cell
      // where the edge cuts a full-width character. The index is that of cell (x1 - 1, y1 + 1) in
      // the snapshot.
      EXPECT_EQ(cell(c.x1 - 1, c.y1 + 1).attr, before[static_cast<size_t>(c.y1 * 80 + c.x1 - 2)].attr);
    }

    EXPECT_EQ(close_window(con, w), 0);
    // Closing drops both the flag and the saved cells, and this is what makes a second close
    // harmless: it cannot paint old cells over a screen that has changed since.
    EXPECT_FALSE(w.saved);
    EXPECT_TRUE(w.save.empty());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(close_window(con, w), 0);  // a second close does nothing
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(Windows, PlainWindowIsAllBodyAndItsClientAreaIsTheWholeRectangle) {
  Window w;
  ASSERT_EQ(open_window(con, w, 5, 5, 76, 15, WS_PLAIN, color::WHITE, 0x22), 0);
  // The frame colour 22h is passed but shows nowhere: even the outermost cells carry the body
  // colour, white, as E1h.
  for (int x : {5, 40, 76}) {
    EXPECT_EQ(attr(x, 5), 0xE1);
    EXPECT_EQ(attr(x, 15), 0xE1);
  }
  // Without a band the client area loses no cells, so its bounds are just the window's corners
  // counted from 0: 5 becomes 4 and 76 becomes 75.
  EXPECT_EQ(w.context.left, 4);
  EXPECT_EQ(w.context.top, 4);
  EXPECT_EQ(w.context.right, 75);
  EXPECT_EQ(w.context.bottom, 14);
  close_window(con, w);
}

TEST_F(Windows, FullWidthCharacterCutByAnEdgeIsBlankedWhileOpen) {
  struct Case {
    const char* name;
    int char_column;  // where the left half stands
    int x1, x2;
    int blanked;  // the cell outside the window that shows a space while it is open
  } cases[] = {
      {"right half under the left edge", 9, 10, 20, 9},
      {"left half under the right edge", 20, 10, 20, 21},
      {"whole character just left of the window", 8, 10, 20, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    con.clear_screen();
    // The character takes this column and the next. At column 9 its right half falls under the
    // window's left edge at 10; at column 20 its right half stands outside the right edge, at 21.
    con.print_at(c.char_column, 6, "%s", sj("漢"));
    auto before = snapshot();
    Window w;
    ASSERT_EQ(open_window(con, w, c.x1, 4, c.x2, 8, WS_BAND, 0x27, 0x22), 0);
    EXPECT_EQ(code(c.blanked, 6), 0x20);
    close_window(con, w);
    // The blanked cell lies outside the window yet must come back too, so the saved area has to
    // reach past the window's sides.
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(Windows, FullWidthCharacterWhollyOutsideTheRightEdgeIsKept) {
  // The character takes columns 21 and 22, directly beside the right edge. The two sides differ: a
  // whole character that ends next to the left edge loses its right half, while this one stays.
  con.print_at(21, 6, "%s", sj("漢"));
  Window w;
  ASSERT_EQ(open_window(con, w, 10, 4, 20, 8, WS_BAND, 0x27, 0x22), 0);
  EXPECT_EQ(con.read_screen_text(21, 6, 2), sj("漢"));
  close_window(con, w);
}

TEST_F(Windows, NestedWindowsClosedInnermostFirstLeaveTheScreenAsBefore) {
  fill_screen();
  auto before = snapshot();
  Window outer;
  Window inner;
  ASSERT_EQ(open_window(con, outer, 33, 12, 48, 21, WS_BAND, 0x27, 0x22), 0);
  window_put_string_at(con, outer, 2, 1, sj("　休　　憩"));
  auto with_outer = snapshot();
  // The inner window covers part of the outer one and runs beyond it, so its save holds cells of
  // both the outer window and the screen behind. Closing the outer window first would let the
  // inner one bring pieces of it back.
  ASSERT_EQ(open_window(con, inner, 39, 17, 66, 22, WS_BAND, 0x27, 0x22), 0);
  window_put_string_at(con, inner, 2, 1, sj("　指定ページへジャンプ　"));
  close_window(con, inner);
  EXPECT_EQ(snapshot(), with_outer);
  close_window(con, outer);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Windows, NarrowOrLowWindowIsSavedButDrawsNothing) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{10, 5, 11, 12}, {10, 5, 30, 6}, {10, 5, 10, 5}};
  // The band takes a row or column on each side, so a client area needs at least 3 by 3 cells.
  // These cases are two columns wide, two rows high and a single cell.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
    fill_screen();
    con.set_color(color::CYAN);
    auto before = snapshot();
    Window w;
    ASSERT_EQ(open_window(con, w, c.x1, c.y1, c.x2, c.y2, WS_BAND, 0x27, 0x22), 0);
    // The open still succeeds and keeps a save, so the caller closes such a window like any other.
    // The current colour is not switched to the body colour, unlike with a window that is drawn.
    EXPECT_TRUE(w.saved);
    EXPECT_EQ(w.context.left, c.x1);
    EXPECT_EQ(w.context.attr, color_to_attr(0x27));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(con.get_color(), color::CYAN);
    window_put_string_at(con, w, 1, 1, "xyz");  // no client area: nothing is written
    EXPECT_EQ(snapshot(), before);
    close_window(con, w);
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(Windows, ShortageOfMemoryReturnsMinusOneAndDrawsNothing) {
  fill_screen();
  auto before = snapshot();
  // 10 x 5 cells: 1 + 4 * 5 * (10 + 4) = 281 bytes.
  con.save_buffer_limit = 280;
  // The limit is one byte short of the need here and exactly equal to it further down, which fixes
  // the comparison: a save as large as the limit is allowed.
  Window w;
  EXPECT_EQ(open_window(con, w, 11, 3, 20, 7, WS_BAND, 0x27, 0x22), -1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(w.saved);
  // Closing a window whose opening failed returns 0 and changes nothing, so callers may close
  // without checking first.
  EXPECT_EQ(close_window(con, w), 0);
  EXPECT_EQ(snapshot(), before);
  con.save_buffer_limit = 281;
  EXPECT_EQ(open_window(con, w, 11, 3, 20, 7, WS_BAND, 0x27, 0x22), 0);
  close_window(con, w);

  EXPECT_EQ(open_window(con, w, 20, 3, 10, 7, WS_BAND, 0x27, 0x22), -1);  // an empty rectangle
  // This rectangle is also 10 by 5 and would fit the limit of 281 bytes, so the refusal comes from
  // its position and not from memory.
  EXPECT_EQ(open_window(con, w, 81, 3, 90, 7, WS_BAND, 0x27, 0x22), -1);  // off the screen
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Windows, TitleIsCentredOnTheFrameAndPrintedWhole) {
  struct Case {
    std::string text;
    int edge;
    int column;
  } cases[] = {
      {"ab", 0, 14},                    // (10 + 20 - 2 + 1) / 2
      {"abcdefghijklmno", 0, 11},       // placed as if 9 bytes long
      {sj("機能"), 1, 13},              // 4 bytes, on the bottom row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    con.clear_screen();
    Window w;
    ASSERT_EQ(open_window(con, w, 10, 5, 20, 9, WS_BAND, 0x27, 0x22), 0);
    // The text is centred by its byte length, counted as at most 9 here, the width between the
    // side bands. The long title starts at (10 + 20 - 9 + 1) / 2 = 11 and, printed whole, runs on
    // to column 25, past the window.
    window_title(con, w, c.edge, 0x24, c.text);
    int row = c.edge == 0 ? 5 : 9;
    EXPECT_EQ(con.read_screen_text(c.column, row, static_cast<int>(c.text.size())), c.text);
    // The cell before the title is still blank, so the text starts at exactly this column and not
    // earlier.
    EXPECT_EQ(code(c.column - 1, row), 0x20);
    EXPECT_EQ(attr(c.column, row), 0x85);
    EXPECT_EQ(con.get_color(), 0x24);
    close_window(con, w);
  }
}

TEST_F(Windows, OutputInsideTheClientArea) {
  Window w;
  ASSERT_EQ(open_window(con, w, 11, 3, 20, 7, WS_BAND, 0x27, 0x22), 0);  // client: columns 12..19, rows 4..6
  con.set_color(color::YELLOW);  // the screen's colour; the window writes in its own

  // The result counts the bytes written, including those that wrapped. Two letters land on the
  // second row, which leaves the cursor at column 13 and row 4, counted from 0.
  EXPECT_EQ(window_print_at(con, w, 1, 1, "%s", "abcdefghij"), 10);  // 8 fit, 2 wrap
  EXPECT_EQ(con.read_screen_text(12, 4, 8), "abcdefgh");
  EXPECT_EQ(con.read_screen_text(12, 5, 2), "ij");
  EXPECT_EQ(attr(12, 4), 0xE5);
  EXPECT_EQ(code(20, 4), 0x20);  // the band is not written
  EXPECT_EQ(con.get_color(), color::YELLOW);
  EXPECT_EQ(machine.cursor.column, 13);  // the cursors follow the window's cursor
  EXPECT_EQ(machine.cursor.row, 4);

  // A full-width character fits just before the right edge, but does not start on it.
  window_put_string_at(con, w, 7, 2, sj("漢"));
  EXPECT_EQ(con.read_screen_text(18, 5, 2), sj("漢"));
  uint16_t right_half = code(19, 5);
  // Window column 8 is the last one, with no room for two halves, so the output moves to the next
  // row and the cell keeps what it had.
  window_put_string_at(con, w, 8, 2, sj("漢字"));
  EXPECT_EQ(code(19, 5), right_half);  // nothing was started on the edge
  EXPECT_EQ(con.read_screen_text(12, 6, 4), sj("漢字"));
  // Eight characters overwrite the whole row, including what was left of the earlier full-width
  // character. The last one fills the edge cell without moving on, so nothing scrolls.
  window_put_string_at(con, w, 1, 2, "ij      ");

  // A line feed on the last client row scrolls the client area only.
  window_put_string_at(con, w, 1, 3, "xy\nz");
  EXPECT_EQ(con.read_screen_text(12, 4, 8), "ij      ");
  EXPECT_EQ(con.read_screen_text(12, 5, 2), "xy");
  EXPECT_EQ(con.read_screen_text(12, 6, 8), "z       ");
  EXPECT_EQ(attr(12, 6), 0xE5);
  EXPECT_EQ(attr(11, 6), 0x45);

  // Writing the last cell of the client area waits; the next byte scrolls.
  window_put_string_at(con, w, 8, 3, "Q");
  EXPECT_EQ(code(19, 6), 'Q');
  EXPECT_EQ(con.read_screen_text(12, 5, 2), "xy");
  window_put_string_at(con, w, 8, 3, "R");  // a locate clears the pending wrap
  EXPECT_EQ(con.read_screen_text(12, 5, 2), "xy");
  {
    // window_put_char takes no window and writes to the selected one, so the selection has to be
    // held while it is called. The block ends it before the window is closed.
    WindowSelection selected(con, w);
    window_put_char(con, 'S');
    window_put_char(con, 'T');
  }
  EXPECT_EQ(con.read_screen_text(12, 4, 2), "xy");
  // The wrap left pending by "R" happens when "S" arrives: the area scrolls, which takes "R" up to
  // row 5, and "S" starts the new row.
  EXPECT_EQ(code(19, 5), 'R');
  EXPECT_EQ(con.read_screen_text(12, 6, 8), "ST      ");
  close_window(con, w);
}

TEST_F(Windows, LocateInsideAWindow) {
  Window w;
  ASSERT_EQ(open_window(con, w, 11, 3, 20, 7, WS_BAND, 0x27, 0x22), 0);  // client 0-based 11..18, 3..5
  struct Case {
    int x, y, column, row;
  } cases[] = {{1, 1, 11, 3}, {-4, -1, 11, 3}, {0, 0, 10, 2}, {8, 3, 18, 5}, {50, 9, 18, 5}, {3, 2, 13, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    WindowSelection selected(con, w);
    window_locate(con, c.x, c.y);
    EXPECT_EQ(con.context().column, c.column);
    EXPECT_EQ(con.context().row, c.row);
    // The offset counts two bytes for each cell: (4 * 80 + 13) * 2 = 666 for the last case.
    EXPECT_EQ(con.context().offset, (c.row * 80 + c.column) * 2);
    EXPECT_EQ(con.screen_cursor().column, c.column);
    EXPECT_EQ(machine.cursor.row, c.row);
  }
  // A plain window at the screen's corner: the cell left of the client area is off the screen.
  Window corner;
  ASSERT_EQ(open_window(con, corner, 1, 1, 10, 5, WS_PLAIN, 7, 7), 0);
  WindowSelection selected(con, corner);
  // In this corner the cell before the client area would have column and row -1, so the position
  // stays at 0.
  window_locate(con, 0, 0);
  EXPECT_EQ(con.context().column, 0);
  EXPECT_EQ(con.context().row, 0);
}

TEST_F(Windows, TabsAndControlBytesInAWindow) {
  Window w;
  ASSERT_EQ(open_window(con, w, 1, 1, 40, 10, WS_BAND, 7, 7), 0);  // client from column 2
  WindowSelection selected(con, w);
  struct Case {
    int from;  // window column
    int to;
  } cases[] = {{1, 8}, {7, 8}, {8, 16}, {9, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    window_locate(con, c.from, 1);
    window_put_char(con, '\t');
    EXPECT_EQ(con.context().column - con.context().left + 1, c.to);
  }
  window_locate(con, 5, 2);
  // "ab" goes to window columns 5 and 6. The carriage return goes back to column 1 of the same
  // row, and the two backspaces stay there instead of moving to the row above, so "c" lands in
  // column 1.
  window_put_string(con, "ab\r\b\bc");
  EXPECT_EQ(con.read_screen_text(2, 3, 6), "c   ab");
}

TEST_F(Windows, ClearingAWindow) {
  Window w;
  ASSERT_EQ(open_window(con, w, 11, 3, 20, 7, WS_BAND, 0x27, 0x22), 0);
  // Seventeen letters fill two rows of eight and put one on the third, so each client row has
  // something to clear.
  window_put_string_at(con, w, 1, 1, "abcdefghijklmnopq");
  window_clear(con, w);
  for (int y = 4; y <= 6; ++y) EXPECT_EQ(con.read_screen_text(12, y, 8), "        ");
  EXPECT_EQ(attr(12, 4), 0xE5);
  // Clearing also sends the window's cursor back to the first client cell, (11, 3) counted from 0.
  EXPECT_EQ(w.context.column, 11);
  EXPECT_EQ(w.context.row, 3);
  close_window(con, w);
}

class Rectangles : public Windows {
 protected:
  // Each row starts with its two-digit number followed by 76 equal letters, so both its origin and
  // any sideways shift can be read from the text. Columns 79 and 80 stay blank.
  void SetUp() override {
    Windows::SetUp();
    for (int y = 1; y <= 25; ++y) con.print_at(1, y, "%02d%s", y, std::string(76, static_cast<char>('a' + y % 26)));
  }
  std::string row(int y) { return con.read_screen_text(1, y, 80); }
};

TEST_F(Rectangles, ScrollRectByOneRowBothWays) {
  struct Case {
    int n;
    int blank_row;
  } cases[] = {{1, 4}, {-1, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // The screen is filled again because the first pass has already scrolled it.
    SetUp();
    std::vector<std::string> before;
    for (int y = 1; y <= 25; ++y) before.push_back(row(y));
    con.set_color(color::GREEN);
    scroll_rect(con, 46, 4, 72, 22, c.n);
    for (int y = 1; y <= 25; ++y) {
      std::string r = row(y);
      std::string want = before[static_cast<size_t>(y - 1)];
      if (y >= 4 && y <= 22) {
        // A positive count moves the text down: with 1, row 5 receives the old row 4 and row 4
        // becomes blank. With -1, row 4 receives the old row 5 and row 22 becomes blank. Only the
        // 27 columns from 46 to 72 change.
        std::string moved = y == c.blank_row ? std::string(27, ' ') : before[static_cast<size_t>(y - 1 - c.n)].substr(45, 27);
        want.replace(45, 27, moved);
      }
      EXPECT_EQ(r, want) << y;
    }
    // The freed row takes the current colour, while column 45, just outside the rectangle, keeps
    // its white.
    EXPECT_EQ(attr(46, c.blank_row), screen_attr(color::GREEN));
    EXPECT_EQ(attr(45, c.blank_row), 0xE1);
  }
}

TEST_F(Rectangles, ScrollRectByTheWholeHeightOrMoreClearsOnlyTheRectangle) {
  std::string above = row(3);
  std::string below = row(9);
  // The rectangle has five rows and the count is seven. Nothing can survive the move, and the
  // surplus must not reach rows 3 and 9.
  scroll_rect(con, 1, 4, 80, 8, 7);
  for (int y = 4; y <= 8; ++y) EXPECT_EQ(row(y), std::string(80, ' '));
  EXPECT_EQ(row(3), above);
  EXPECT_EQ(row(9), below);
}

TEST_F(Rectangles, CopyRectKeepsOverlappingMovesIntact) {
  std::string r5 = row(5), r6 = row(6), r7 = row(7);
  // Copied from the top down, row 5 would overwrite row 6 before row 6 had been read, and all
  // three targets would show row 5. The copy back up has the same problem in the other direction.
  copy_rect(con, 1, 5, 80, 7, 1, 6);  // down one row, overlapping
  EXPECT_EQ(row(6), r5);
  EXPECT_EQ(row(7), r6);
  EXPECT_EQ(row(8), r7);
  copy_rect(con, 1, 6, 80, 8, 1, 5);  // and back up
  EXPECT_EQ(row(5), r5);
  EXPECT_EQ(row(6), r6);
  EXPECT_EQ(row(7), r7);

  con.print_at(1, 10, "%s", "0123456789");
  // Columns 3 to 10 hold "23456789" and go to columns 5 to 12, while columns 3 and 4 keep "23".
  // The "k" in column 13 is the row's own letter, so nothing was written too far.
  copy_rect(con, 3, 10, 10, 10, 5, 10);  // sideways within a row, overlapping
  EXPECT_EQ(con.read_screen_text(1, 10, 13), "012323456789k");
  copy_rect(con, 1, 12, 10, 12, 75, 12);  // the part beyond the screen is dropped
  // Six of the ten columns fit, 75 to 80. The next row still begins with its number, so the rest
  // did not run over into it.
  EXPECT_EQ(con.read_screen_text(75, 12, 6), "12mmmm");
  EXPECT_EQ(con.read_screen_text(1, 13, 2), "13");
}

TEST_F(Rectangles, SaveAndRestoreARectangle) {
  SavedCells saved = save_rect(con, 5, 3, 8, 4);
  // Each row is stored as its character codes followed by its attributes, which is why index 0 is
  // a letter and index 4 the first attribute of the same row.
  ASSERT_EQ(saved.size(), 16u);  // two rows of four characters, then four attributes
  EXPECT_EQ(saved[0], 'd');
  EXPECT_EQ(saved[4], 0xE1);
  con.clear_rect(1, 1, 80, 25);
  restore_rect(con, 5, 3, 8, 4, saved);
  EXPECT_EQ(con.read_screen_text(4, 3, 6), " dddd ");
  EXPECT_EQ(con.read_screen_text(4, 4, 6), " eeee ");
  // This rectangle is one column wider and would need 2 * 5 * 2 = 20 values. The 16 on hand do not
  // match, so it is left alone.
  restore_rect(con, 5, 3, 9, 4, saved);  // not this rectangle's cells: nothing happens
  EXPECT_EQ(code(9, 3), 0x20);
}

TEST_F(Rectangles, DrawBox) {
  con.set_color(color::YELLOW);
  EXPECT_EQ(draw_box(con, 46, 15, 72, 17), 0);
  EXPECT_EQ(code(46, 15), 0x9C);
  EXPECT_EQ(code(72, 15), 0x9D);
  EXPECT_EQ(code(46, 17), 0x9E);
  EXPECT_EQ(code(72, 17), 0x9F);
  EXPECT_EQ(code(47, 15), 0x95);
  EXPECT_EQ(code(71, 17), 0x95);
  EXPECT_EQ(code(46, 16), 0x96);
  EXPECT_EQ(code(72, 16), 0x96);
  EXPECT_EQ(code(47, 16), 'q');  // the inside is untouched
  EXPECT_EQ(attr(46, 15), screen_attr(color::YELLOW));

  std::string before = row(3);
  // A box needs at least three columns and three rows. These are two wide and two high, and both
  // would cross row 3, so an unchanged row 3 shows that nothing was drawn there.
  EXPECT_EQ(draw_box(con, 10, 2, 11, 6), -1);
  EXPECT_EQ(draw_box(con, 10, 2, 20, 3), -1);
  EXPECT_EQ(row(3), before);
}

}  // namespace
}  // namespace soran::test
