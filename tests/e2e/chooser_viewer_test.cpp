// The text viewer, opened with SPACE on a file of the chooser.
#include <gtest/gtest.h>
#include <array>
#include <string>
#include <vector>

#include "e2e/chooser_fixture.h"
#include "program/page_background.h"

namespace soran::test {
namespace {

constexpr uint16_t LINE_END_MARK = 0x1F;

// `count` lines "line 1", "line 2", ... each with CR LF.
std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

struct ScreenSnapshot {
  std::vector<TextCell> cells;
  std::array<uint16_t, 16> palette{};
};

// Where the cells of two snapshots differ, for the failure message.
std::string differences(const ScreenSnapshot& a, const ScreenSnapshot& b) {
  std::string out;
  for (size_t i = 0; i < a.cells.size() && i < b.cells.size(); ++i) {
    if (a.cells[i] == b.cells[i]) continue;
    out += " cell " + std::to_string(i % TEXT_COLUMNS + 1) + "," + std::to_string(i / TEXT_COLUMNS + 1);
    if (out.size() > 200) break;
  }
  return out;
}

class ChooserViewer : public ChooserRun {
 protected:
  // The one TXT file of the start-up folder, on slot 3 of the listing.
  void make_source(std::string_view bytes) {
    write_file(work / "SOURCE.TXT", bytes);
    settings.source_ext = "TXT";
  }
  // Steps: move the bar to the file and press SPACE; then `viewing`; the last of them leaves the
  // viewer with CR, after which the chooser is left with ESC.
  bool view(std::vector<Step> viewing) {
    std::vector<Step> steps;
    steps.push_back([&] {
      press(EditKey::Down);
      press(EditKey::Down);
    });
    steps.push_back([&] {
      before = snapshot();
      type(" ");
    });
    for (Step& s : viewing) steps.push_back(std::move(s));
    steps.push_back([&] {
      after = snapshot();
      type("\x1B");
    });
    return run(std::move(steps));
  }

  ScreenSnapshot snapshot() const {
    ScreenSnapshot s;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < TEXT_COLUMNS; ++column) s.cells.push_back(host.machine().text.cell(column, row));
    }
    for (int e = 0; e < 16; ++e) s.palette[static_cast<size_t>(e)] = host.palette_entry(e);
    return s;
  }

  bool marked(int row, int column) const {
    TextCell c = host.cell(column, row);
    return c.code == LINE_END_MARK && c.attr == attr_of(color::YELLOW);
  }
  // Text row `k` (0 to 21) of the viewer, without its mark or the spaces after it.
  std::string shown(int k) const {
    std::string s = text(1, 3 + k, TEXT_COLUMNS);
    size_t end = s.find_last_not_of(" \x1F");
    return end == std::string::npos ? "" : s.substr(0, end + 1);
  }

  ScreenSnapshot before;
  ScreenSnapshot after;
};

TEST_F(ChooserViewer, TenLinesShowWithTheirMarksAndAnEmptyEleventh) {
  make_source(numbered_lines(10));
  bool done = view({
      [&] {
        EXPECT_EQ(text(27, 1, 26), "★ファイルビュアー実行中★");
        EXPECT_EQ(line(1, 2), "ﾌｧｲﾙ名：A:\\WORK\\SOURCE.TXT");
        EXPECT_TRUE(cells_have(1, 1, 80, 0x24) && cells_have(2, 1, 80, 0x24) && cells_have(25, 1, 80, 0x24));
        EXPECT_EQ(line(12, 25), "Rup/Rdown：1画面ｽｸﾛｰﾙ       ↑↓：1行ｽｸﾛｰﾙ     　CR：戻る");
        for (int k = 0; k < 10; ++k) {
          EXPECT_EQ(shown(k), "line " + std::to_string(k + 1));
          EXPECT_TRUE(marked(3 + k, static_cast<int>(shown(k).size()) + 1)) << "line " << k;
        }
        EXPECT_EQ(line(1, 13), "");  // the empty line after the last line end, with no mark
        EXPECT_EQ(line(1, 14), "");
        for (int e = 0; e < 16; ++e) EXPECT_EQ(host.palette_entry(e), 0) << "entry " << e;
        press(EditKey::Down);
        press(EditKey::RollUp);
      },
      [&] {
        EXPECT_EQ(shown(0), "line 1");  // neither moved: line 22 is beyond the last line
        type("\r");
      },
  });
  EXPECT_TRUE(done);
  // The chooser came back exactly, its bar and status line included, and the pictures with it.
  EXPECT_TRUE(before.cells == after.cells) << differences(before, after);
  // The pictures show again in the standard palette, with the paper colour of the settings.
  for (int e = 0; e < 16; ++e) {
    PaletteColor expected = e == PAPER_ENTRY ? paper_colour(program.settings) : STANDARD_PALETTE[static_cast<size_t>(e)];
    EXPECT_EQ(after.palette[static_cast<size_t>(e)], expected) << "entry " << e;
  }
}

TEST_F(ChooserViewer, ThirtyLinesScrollByLineAndByScreen) {
  make_source(numbered_lines(30));
  bool done = view({
      [&] {
        EXPECT_EQ(shown(21), "line 22");
        for (int i = 0; i < 10; ++i) press(EditKey::Down);  // one more than there is room for
      },
      [&] {
        EXPECT_EQ(shown(0), "line 10");  // top_line 9
        EXPECT_EQ(shown(20), "line 30");
        EXPECT_EQ(line(1, 24), "");  // the empty line 30
        press(EditKey::Up);
      },
      [&] {
        EXPECT_EQ(shown(0), "line 9");
        EXPECT_EQ(shown(21), "line 30");
        EXPECT_TRUE(marked(24, 8));
        press(EditKey::RollDown);  // from top_line 8 to 0
      },
      [&] {
        EXPECT_EQ(shown(0), "line 1");
        press(EditKey::RollUp);
      },
      [&] {
        EXPECT_EQ(shown(0), "line 23");  // the page from line 22
        EXPECT_EQ(shown(7), "line 30");
        EXPECT_EQ(line(1, 11), "");
        EXPECT_EQ(line(1, 12), "");  // cleared, not left over from the page before
        press(EditKey::RollUp);
        press(EditKey::Down);
      },
      [&] {
        EXPECT_EQ(shown(0), "line 23");  // no further
        type("\r");
      },
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(before.cells == after.cells) << differences(before, after);
}

TEST_F(ChooserViewer, SpaceSwitchesTheMarks) {
  make_source("first\r\nsecond\r\n");
  bool done = view({
      [&] {
        EXPECT_TRUE(marked(3, 6));
        EXPECT_TRUE(marked(4, 7));
        type(" ");
      },
      [&] {
        EXPECT_EQ(host.cell(6, 3).code, ' ');
        EXPECT_EQ(host.cell(7, 4).code, ' ');
        EXPECT_EQ(shown(0), "first");
        type(" ");
      },
      [&] {
        EXPECT_TRUE(marked(3, 6));
        EXPECT_TRUE(marked(4, 7));
        type("\r");
      },
  });
  EXPECT_TRUE(done);
}

TEST_F(ChooserViewer, LongLinesShowInPiecesOfEightyBytes) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>('0' + i % 10);
  make_source(hundred + "\r\nnext\r\n");
  bool done = view({[&] {
    EXPECT_EQ(text(1, 3, 80), hundred.substr(0, 80));  // no room and no mark
    EXPECT_EQ(shown(1), hundred.substr(80));
    EXPECT_TRUE(marked(4, 21));
    EXPECT_EQ(shown(2), "next");
    type("\r");
  }});
  EXPECT_TRUE(done);
}

TEST_F(ChooserViewer, EmptyFileShowsOneEmptyLineWithoutAMark) {
  make_source("");
  bool done = view({[&] {
    EXPECT_EQ(line(1, 3), "");
    EXPECT_NE(host.cell(1, 3).code, LINE_END_MARK);
    type("\r");
  }});
  EXPECT_TRUE(done);
}

TEST_F(ChooserViewer, LoneLineEndShowsAMarkAndAnEmptySecondLine) {
  make_source("\r\n");
  bool done = view({[&] {
    EXPECT_TRUE(marked(3, 1));
    EXPECT_EQ(line(1, 4), "");
    type("\r");
  }});
  EXPECT_TRUE(done);
}

TEST_F(ChooserViewer, TabsAndCutCharactersStayOnTheirRow) {
  // Ten tabs would take the line past the last column; a double-byte character cut by the
  // 80-byte piece must not spill onto the next row.
  std::string tabs = "a\t\t\t\t\t\t\t\t\t\tend\r\n";
  std::string cut = std::string(79, 'x') + sj("漢") + "\r\n";
  make_source(tabs + cut + "last\r\n");
  bool done = view({[&] {
    EXPECT_EQ(text(1, 3, 80), "a" + std::string(79, ' '));
    EXPECT_EQ(text(1, 4, 80), std::string(79, 'x') + " ");
    EXPECT_EQ(shown(3), "last");  // the piece holding the rest of 漢 is on row 5
    EXPECT_EQ(line(12, 25), "Rup/Rdown：1画面ｽｸﾛｰﾙ       ↑↓：1行ｽｸﾛｰﾙ     　CR：戻る");
    type("\r");
  }});
  EXPECT_TRUE(done);
}

TEST_F(ChooserViewer, Utf8FileShowsAsItWillBeConverted) {
  make_source("\xEF\xBB\xBF" "吾輩は猫である。\r\n");
  bool done = view({[&] {
    EXPECT_EQ(shown(0), "吾輩は猫である。");
    type("\r");
  }});
  EXPECT_TRUE(done);
}

// Shift-JIS half-width katakana that happen to form valid UTF-8 (C8 BA) show as katakana.
TEST_F(ChooserViewer, ShiftJisFileThatIsAlsoValidUtf8ShowsAsShiftJis) {
  make_source("Neko: \xC8\xBA\r\n");
  bool done = view({[&] {
    EXPECT_EQ(shown(0), "Neko: ﾈｺ");
    type("\r");
  }});
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace soran::test
