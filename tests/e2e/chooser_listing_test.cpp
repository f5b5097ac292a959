// The file chooser's listing, paging, scrolling and folder walking, from the main menu.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/chooser_fixture.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;

constexpr char ESC_KEY[] = "\x1B";

// F01.TXT, F02.TXT, ...
std::string numbered_name(int i) { return (i < 10 ? "F0" : "F") + std::to_string(i) + ".TXT"; }

class ChooserListing : public ChooserRun {
 protected:
  // `count` files F01.TXT, F02.TXT, ... in the start-up folder.
  void make_numbered_files(int count) {
    for (int i = 1; i <= count; ++i) write_file(work / numbered_name(i), "x");
  }
  // The name shown on a list row: the file name of a file line, the whole text of any other.
  std::string entry_on(int row) const {
    std::string s = line(46, row);
    return s.substr(0, s.find(' '));
  }
  void press_n(EditKey key, int n) {
    for (int i = 0; i < n; ++i) press(key);
  }
};

TEST_F(ChooserListing, SubdirectoryShowsItsOwnEntriesThenFoldersThenFiles) {
  fs::create_directories(work / "BOOKS");
  fs::create_directories(work / "TEXT");
  fs::create_directories(work / ".config");  // hidden
  write_file(work / "NOVEL.TXT", std::string(12345, 'a'));
  write_file(work / "MEMO.DOC", "seven b");
  write_file(work / ".hidden.txt", "not listed");
  bool done = run({[&] {
    uint64_t settings_size = fs::file_size(work / "SORAN.DEF");
    char settings_line[40];
    std::snprintf(settings_line, sizeof settings_line, "SORAN.DEF    %9llu byte",
                  static_cast<unsigned long long>(settings_size));
    EXPECT_EQ(line(46, 4), "このﾃﾞｨﾚｸﾄﾘ");
    EXPECT_EQ(line(46, 5), "親  ﾃﾞｨﾚｸﾄﾘ");
    EXPECT_EQ(line(46, 6), "<DIR> BOOKS");
    EXPECT_EQ(line(46, 7), "<DIR> TEXT");
    EXPECT_EQ(line(46, 8), "MEMO.DOC             7 byte");
    EXPECT_EQ(line(46, 9), "NOVEL.TXT        12345 byte");
    EXPECT_EQ(line(46, 10), settings_line);
    EXPECT_EQ(line(46, 11), "");  // hidden files and folders stay out
    // Directories in cyan, files in white, the bar on the first entry.
    EXPECT_EQ(bar_row(), 4);
    EXPECT_TRUE(cells_have(5, 46, 71, color::CYAN));
    EXPECT_TRUE(cells_have(8, 46, 71, color::WHITE));
    EXPECT_EQ(text(9, 20, 29), " Rup/Rdown ↑ ↓ ：選択      ");
    EXPECT_EQ(text(9, 21, 29), " CR ：決定  SPACE：ﾌｧｨﾙ閲覧  ");
    EXPECT_EQ(text(9, 22, 29), " ESC：中止  D    ：ﾄﾞﾗｲﾌﾞ変更");
    EXPECT_EQ(attr(9, 20), attr_of(color::GREEN));
    EXPECT_EQ(line(1, 25), "    PATH A:\\WORK\\");
    type(ESC_KEY);
  }});
  EXPECT_TRUE(done);
}

TEST_F(ChooserListing, SourceExtensionChoosesTheFiles) {
  fs::create_directories(work / "DIR.TXT");
  write_file(work / "A.TXT", "1");
  write_file(work / "B.DOC", "2");
  settings.source_ext = "TXT";
  run({[&] {
    EXPECT_EQ(entry_on(6), "<DIR>");
    EXPECT_EQ(line(46, 6), "<DIR> DIR.TXT");
    EXPECT_EQ(entry_on(7), "A.TXT");
    EXPECT_EQ(line(46, 8), "");  // neither B.DOC nor SORAN.DEF
    type(ESC_KEY);
  }});

  settings.source_ext = "*";
  run({[&] {
    EXPECT_EQ(entry_on(7), "A.TXT");
    EXPECT_EQ(entry_on(8), "B.DOC");
    EXPECT_EQ(entry_on(9), "SORAN.DEF");
    type(ESC_KEY);
  }});
}

// Entry n of a folder of numbered files is F(n - 2), after "." and "..".
std::string numbered_entry(int n) { return numbered_name(n - 2); }

TEST_F(ChooserListing, RollKeysPageThroughFortyFiveEntries) {
  make_numbered_files(43);
  settings.source_ext = "TXT";
  auto page_from = [&](int first, int last) {
    EXPECT_EQ(bar_row(), 4);
    EXPECT_EQ(entry_on(4), numbered_entry(first));
    int shown_last = std::min(last, first + 18);
    EXPECT_EQ(entry_on(4 + shown_last - first), numbered_entry(shown_last));
    if (shown_last - first < 18) {
      EXPECT_EQ(line(46, 5 + shown_last - first), "");
    }
  };
  bool done = run({
      [&] { press(EditKey::RollUp); },
      [&] { page_from(20, 45); press(EditKey::RollUp); },
      [&] { page_from(39, 45); press(EditKey::RollUp); },
      [&] { page_from(39, 45); press(EditKey::RollDown); },  // entry 58 does not exist
      [&] { page_from(20, 45); press(EditKey::RollDown); },
      [&] {
        EXPECT_EQ(line(46, 4), "このﾃﾞｨﾚｸﾄﾘ");
        EXPECT_EQ(bar_row(), 4);
        press(EditKey::RollDown);  // nothing on slot 1
      },
      [&] {
        EXPECT_EQ(line(46, 4), "このﾃﾞｨﾚｸﾄﾘ");
        type(ESC_KEY);
      },
  });
  EXPECT_TRUE(done);
}

TEST_F(ChooserListing, WithThirtyEightEntriesTheSecondPageIsTheLast) {
  make_numbered_files(36);
  settings.source_ext = "TXT";
  run({
      [&] { press(EditKey::RollUp); },
      [&] {
        EXPECT_EQ(entry_on(4), numbered_entry(20));
        EXPECT_EQ(entry_on(22), numbered_entry(38));
        press(EditKey::RollUp);
      },
      [&] {
        EXPECT_EQ(entry_on(4), numbered_entry(20));
        EXPECT_EQ(bar_row(), 4);
        type(ESC_KEY);
      },
  });
}

TEST_F(ChooserListing, ArrowsScrollAtTheEdgesAndNeverWrap) {
  make_numbered_files(43);
  settings.source_ext = "TXT";
  bool done = run({
      [&] { press(EditKey::Up); },  // nothing on slot 1
      [&] {
        EXPECT_EQ(bar_row(), 4);
        EXPECT_EQ(line(46, 4), "このﾃﾞｨﾚｸﾄﾘ");
        press_n(EditKey::Down, 18);
      },
      [&] {
        EXPECT_EQ(bar_row(), 22);
        EXPECT_EQ(entry_on(22), numbered_entry(19));
        press(EditKey::Down);
      },
      [&] {
        // The list moved up one line; the bar stays on row 22, on entry 20.
        EXPECT_EQ(bar_row(), 22);
        EXPECT_EQ(line(46, 4), "親  ﾃﾞｨﾚｸﾄﾘ");
        EXPECT_EQ(entry_on(21), numbered_entry(19));
        EXPECT_EQ(entry_on(22), numbered_entry(20));
        EXPECT_TRUE(cells_have(21, 46, 72, color::WHITE));
        press_n(EditKey::Up, 18);
      },
      [&] {
        EXPECT_EQ(bar_row(), 4);
        EXPECT_EQ(line(46, 4), "親  ﾃﾞｨﾚｸﾄﾘ");
        press(EditKey::Up);
      },
      [&] {
        EXPECT_EQ(bar_row(), 4);
        EXPECT_EQ(line(46, 4), "このﾃﾞｨﾚｸﾄﾘ");
        EXPECT_EQ(line(46, 5), "親  ﾃﾞｨﾚｸﾄﾘ");
        EXPECT_EQ(entry_on(22), numbered_entry(19));
        press(EditKey::RollUp);
        press(EditKey::RollUp);
        press_n(EditKey::Down, 7);  // one more than there are entries below
      },
      [&] {
        EXPECT_EQ(bar_row(), 10);
        EXPECT_EQ(entry_on(10), numbered_entry(45));
        type(ESC_KEY);
      },
  });
  EXPECT_TRUE(done);
}

TEST_F(ChooserListing, WalksIntoAChildAndBackUpWithoutMovingTheCurrentDirectory) {
  fs::create_directories(work / "TEXT" / "SUB");
  write_file(work / "TEXT" / "STORY.TXT", "abc");
  fs::path process_directory = fs::current_path();
  bool done = run({
      [&] {
        press_n(EditKey::Down, 2);
        type("\r");  // <DIR> TEXT
      },
      [&] {
        EXPECT_EQ(line(1, 25), "    PATH A:\\WORK\\TEXT\\");
        EXPECT_EQ(line(46, 6), "<DIR> SUB");
        EXPECT_EQ(entry_on(7), "STORY.TXT");
        EXPECT_EQ(bar_row(), 4);
        press_n(EditKey::Down, 2);
        type("\r");  // into SUB
      },
      [&] {
        EXPECT_EQ(line(1, 25), "    PATH A:\\WORK\\TEXT\\SUB\\");
        EXPECT_EQ(line(46, 5), "親  ﾃﾞｨﾚｸﾄﾘ");
        EXPECT_EQ(line(46, 6), "");  // an empty folder holds only its own two entries
        press(EditKey::Down);
        type("\r");  // 親  ﾃﾞｨﾚｸﾄﾘ
      },
      [&] {
        EXPECT_EQ(line(1, 25), "    PATH A:\\WORK\\TEXT\\");
        press(EditKey::Down);
        type("\r");  // up again
      },
      [&] {
        EXPECT_EQ(line(1, 25), "    PATH A:\\WORK\\");
        press_n(EditKey::Down, 2);
        press_n(EditKey::Up, 2);
        type("\r");  // このﾃﾞｨﾚｸﾄﾘ
      },
      [&] {
        EXPECT_EQ(line(1, 25), "    PATH A:\\WORK\\");
        EXPECT_EQ(line(46, 6), "<DIR> TEXT");
        EXPECT_EQ(bar_row(), 4);
        press(EditKey::Down);
        type("\r");  // to the root of the drive
      },
      [&] {
        EXPECT_EQ(line(1, 25), "    PATH A:\\");
        EXPECT_EQ(line(46, 4), "<DIR> WORK");  // a root has no entries of its own
        type(ESC_KEY);
      },
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(fs::current_path(), process_directory);
  EXPECT_EQ(dos().current_path(), "A:\\WORK\\");
}

// The list shows 8.3 names (an alias for a long one); the row under the panel names the selected
// entry as the host has it, in Shift-JIS where it can be and cut to fit.
TEST_F(ChooserListing, TheSelectedEntrysWholeNameIsShownUnderThePanel) {
  fs::path text = dir / "TEXT";
  fs::create_directories(text / "long folder name");
  write_file(text / "novel-utf8.txt", "x");
  write_file(text / "吾輩は猫である.txt", "x");
  write_file(text / "\xC3\xA9\xE2\x82\xAC.txt", "x");  // é and €: no Shift-JIS forms
  write_file(text / (std::string(90, 'n') + ".txt"), "x");
  write_file(text / "NOTE.TXT", "x");
  settings.source_ext = "TXT";
  program.state.chooser_start = "A:\\TEXT";
  std::vector<std::string> names;
  auto note_name = [&] { names.push_back(line(1, 24)); };
  std::vector<Step> steps = {[&] {
    EXPECT_EQ(line(1, 25), "    PATH A:\\TEXT\\") << "the chooser starts in the folder it is given";
    note_name();
    press(EditKey::Down);
  }};
  for (int i = 0; i < 7; ++i) {
    steps.push_back([&] {
      note_name();
      press(EditKey::Down);
    });
  }
  steps.push_back([&] {
    screenshot("chooser_whole_name.png");
    type(ESC_KEY);
  });
  steps.push_back([&] { EXPECT_EQ(line(1, 24), ""); });
  EXPECT_TRUE(run(std::move(steps)));
  const std::string cut = "    NAME " + std::string(65, 'n');
  EXPECT_EQ(names, (std::vector<std::string>{"", "", "    NAME long folder name", "    NAME NOTE.TXT", cut,
                                             "    NAME novel-utf8.txt", "    NAME __.txt",
                                             "    NAME 吾輩は猫である.txt"}));
}

}  // namespace
}  // namespace soran::test
