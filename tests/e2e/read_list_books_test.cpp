// What the list of books already read does with a book: opening it in the reader at its last
// page and showing the list again with the page reached, changing its title, and deleting it with
// its files.
#include <set>

#include "e2e/library_run.h"
#include "reader/button_bar.h"

namespace soran::test {
namespace {

constexpr char ROLL_UP_KEY[] = "\xB3";  // the next page in the reader
constexpr char CTRL_Y[] = "\x19";       // empties a line input

class ReadListBooks : public LibraryRun {
 protected:
  std::vector<std::string> list_rows(int last_row) const {
    std::vector<std::string> rows;
    for (int row = 4; row <= last_row; ++row) rows.push_back(line(46, row, 72));
    return rows;
  }
  int page_shown() const { return std::stoi(host.row_text(25).substr(17, 5)); }
  bool reader_shown() const { return host.row_text(25).find(" Page ") != std::string::npos; }
  std::set<std::string> files_in_work() const {
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(work)) files.insert(e.path().filename().string());
    return files;
  }
};

TEST_F(ReadListBooks, ABookOpensAtItsLastPageAndTheListShowsThePageReachedAfterwards) {
  ASSERT_EQ(make_book("NOVEL.SRN", source_of_lines(95)), 5);
  write_history({"  1,  2,OTHER.SRN,坊っちゃん", "  3,  5,NOVEL.SRN,吾輩は猫である"});
  program.state.selected_button = BUTTON_NEXT;
  int opened_at = 0, quit_at = 0;

  EXPECT_TRUE(run({
      [&] { type(TO_READ_LIST); },
      [&] { type("\x0A\r"); },  // the second book
      [&] {
        ASSERT_TRUE(reader_shown());
        opened_at = page_shown();
        type(ROLL_UP_KEY);
      },
      [&] {
        quit_at = page_shown();
        type("\x0C\r\r");  // to the quit button, and "yes" to the question
      },
      [&] {
        // The list again on a fresh opening screen, with the same books and the bar on the
        // first; the settings file was not read for it.
        EXPECT_EQ(list_rows(6), (std::vector<std::string>{"坊っちゃん", "吾輩は猫である", ""}));
        EXPECT_TRUE(cells_have(4, 46, 72, 0x26));
        EXPECT_EQ(text(15, 9, 20), "縦書き変換読書ソフト");
        EXPECT_EQ(text(21, 11, 8), "そらん！");
        EXPECT_EQ(history_records(),
                  (std::vector<std::string>{"  1,  2,OTHER.SRN,坊っちゃん", "  4,  5,NOVEL.SRN,吾輩は猫である"}));
        type("\x0A\r");  // the same book again opens at the page reached
      },
      [&] {
        EXPECT_EQ(page_shown(), 4);
        type("\r\r");  // the quit button is still the one selected
      },
      [&] { type("\x1B"); },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
  EXPECT_EQ(opened_at, 3);
  EXPECT_EQ(quit_at, 4);
  EXPECT_EQ(program.state.book_path, "NOVEL.SRN");
  EXPECT_EQ(program.state.book_title, sj_text("吾輩は猫である"));
}

TEST_F(ReadListBooks, ABookThatCannotBeOpenedBringsTheListBack) {
  write_history({"  2,  5,GONE.SRN,なくした本"});
  EXPECT_TRUE(run({
      [&] { type(TO_READ_LIST); },
      [&] { type("\r"); },
      [&] {
        // The reader said why and waits for a key; then the list comes back as it was.
        EXPECT_FALSE(reader_shown());
        type(" ");
      },
      [&] {
        EXPECT_EQ(list_rows(5), (std::vector<std::string>{"なくした本", ""}));
        EXPECT_EQ(history_records(), std::vector<std::string>{"  2,  5,GONE.SRN,なくした本"});
        type("\x1B");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
}

TEST_F(ReadListBooks, ATitleChangedTo24BytesIsWrittenAndReplacesTheWholeRow) {
  // Fourteen books, so that the title window lies over the titles of books 12 to 14; the second
  // has a title of 26 bytes, as only a hand-edited history can hold.
  std::vector<std::string> records;
  std::vector<std::string> titles;
  for (int n = 1; n <= 14; ++n) {
    std::string title = n == 2 ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "本" + std::to_string(n);
    titles.push_back(title);
    records.push_back("  1,  9,B" + std::to_string(n) + ".SRN," + title);
  }
  write_history(records);
  const std::string new_title = "新しい題名は十二文字です";  // 24 bytes
  std::vector<std::string> expected_records = records;
  expected_records[1] = "  1,  9,B2.SRN," + new_title;
  std::vector<std::string> expected_rows = titles;
  expected_rows[1] = new_title;

  EXPECT_TRUE(run({
      [&] { type(TO_READ_LIST); },
      [&] { type("\x0Ar"); },
      [&] {
        // The old title in a box over rows 15 to 17, the cursor at its start.
        std::string bar;
        for (int i = 0; i < 25; ++i) bar += "─";
        EXPECT_EQ(host.row_text(15), std::string(45, ' ') + "╭" + bar + "╮" + std::string(8, ' '));
        EXPECT_EQ(host.row_text(17), std::string(45, ' ') + "╰" + bar + "╯" + std::string(8, ' '));
        EXPECT_EQ(text(47, 16, 25), "ABCDEFGHIJKLMNOPQRSTUVWX ");  // cut to the 24 bytes typed at most
        EXPECT_TRUE(host.machine().cursor.shown);
        type(std::string(CTRL_Y) + sj_text(new_title));  // the 24th byte ends the input
      },
      [&] {
        EXPECT_FALSE(host.machine().cursor.shown);
        EXPECT_EQ(text(46, 5, 27), new_title + "   ");
        EXPECT_EQ(list_rows(17), expected_rows);  // the window is gone
        EXPECT_TRUE(cells_have(5, 46, 72, 0x26));  // and the bar still on the book
        EXPECT_EQ(history_records(), expected_records);
        type("\x1B");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
  // The title lives in the history alone: no file was made or renamed for it.
  EXPECT_EQ(files_in_work(), (std::set<std::string>{"SORAN.DAT", "SORAN.DEF"}));
}

TEST_F(ReadListBooks, DeletingTheOnlyBookRemovesItsFilesAndRecordAndEscIsIgnoredInTheQuestion) {
  ASSERT_GT(make_book("NOVEL.SRN", source_of_lines(40)), 0);
  write_file(work / "NOVEL.CUT", "clip\r\n");
  write_file(work / "NOVEL.WRD", "phrase\r\n");
  write_file(work / "NOVEL.RBY", "R 1 71 0 0 a\r\n");
  write_file(work / "NOVEL.TXT", "source\r\n");
  write_history({"  2,  2,NOVEL.SRN,吾輩は猫である"});

  EXPECT_TRUE(run({
      [&] { type(TO_READ_LIST); },
      [&] { type("D"); },
      [&] {
        EXPECT_EQ(text(48, 11, 14), "吾輩は猫である");
        EXPECT_EQ(text(47, 13, 14), "削除しますか？");
        EXPECT_TRUE(cells_have(16, 52, 57, 0x26));  // "は  い" chosen
        EXPECT_TRUE(cells_have(16, 62, 67, 0x27));
        type("\x1B");
      },
      [&] {
        // ESC does not leave the question.
        EXPECT_EQ(text(47, 13, 14), "削除しますか？");
        EXPECT_TRUE(std::filesystem::exists(work / "NOVEL.SRN"));
        type("\r");
      },
      [&] {
        EXPECT_EQ(text(47, 13, 14), "削除しました　");
        EXPECT_TRUE(cells_have(13, 47, 60, color::YELLOW));
        EXPECT_EQ(text(47, 15, 24), "何かキーを押してください");
        EXPECT_EQ(files_in_work(), (std::set<std::string>{"NOVEL.TXT", "SORAN.DAT", "SORAN.DEF"}));
        EXPECT_EQ(history_records(), std::vector<std::string>{});
        type(" ");
      },
      [&] {
        EXPECT_EQ(text(47, 11, 24), "既読ファイルがありません");
        type(" ");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
}

TEST_F(ReadListBooks, NoInTheQuestionBringsTheListBackAsItWas) {
  write_history({"  1,  9,A.SRN,一の巻", "  1,  9,B.SRN,二の巻"});
  write_file(work / "B.SRN", "x\r\n");
  EXPECT_TRUE(run({
      [&] { type(TO_READ_LIST); },
      [&] { type("\x0A" "d\x0C\r"); },
      [&] {
        EXPECT_EQ(list_rows(6), (std::vector<std::string>{"一の巻", "二の巻", ""}));
        EXPECT_TRUE(cells_have(5, 46, 72, 0x26));
        type("\x1B");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
  EXPECT_TRUE(std::filesystem::exists(work / "B.SRN"));
  EXPECT_EQ(history_records().size(), 2u);
}

TEST_F(ReadListBooks, ABookOnADriveThatIsNotReadyIsLeftAlone) {
  const std::filesystem::path volume = dir / "DISK";
  std::filesystem::create_directories(volume);
  write_file(volume / "NOVEL.SRN", "x\r\n");
  write_file(volume / "NOVEL.CUT", "x\r\n");
  use_drives({volume});
  write_history({"  1,  9,B:\\NOVEL.SRN,外の本"});

  EXPECT_TRUE(run({
      [&] { type(TO_READ_LIST); },
      [&] {
        std::filesystem::rename(volume, dir / "AWAY");  // the disk is taken out
        type("d\r");
      },
      [&] {
        EXPECT_EQ(text(47, 11, 24), "ドライブ  B が準備されて");
        type(" ");
      },
      [&] {
        EXPECT_EQ(list_rows(5), (std::vector<std::string>{"外の本", ""}));
        std::filesystem::rename(dir / "AWAY", volume);
        type("\x1B");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
  EXPECT_TRUE(std::filesystem::exists(volume / "NOVEL.SRN"));
  EXPECT_TRUE(std::filesystem::exists(volume / "NOVEL.CUT"));
  EXPECT_EQ(history_records(), std::vector<std::string>{"  1,  9,B:\\NOVEL.SRN,外の本"});
}

// A full disk: a title change and a deletion that cannot be written to the history say so on
// row 25 and change nothing, neither the list nor the files.
TEST_F(ReadListBooks, WhatCannotBeWrittenToTheHistoryIsToldAndChangesNothing) {
  write_file(work / "NOVEL.SRN", "x\r\n");
  write_file(work / "NOVEL.WRD", "x\r\n");
  const std::vector<std::string> records = {"  1,  9,OTHER.SRN,一の巻", "  2,  9,NOVEL.SRN,二の巻"};
  write_history(records);
  const std::string history_message = "既読情報ファイルを書き込めません！";
  EXPECT_TRUE(run({
      [&] { type(TO_READ_LIST); },
      [&] {
        dos().simulate_free_space(1, 0);
        type("\x0Ar" + std::string(CTRL_Y) + "Z\r");  // the second book retitled "Z"
      },
      [&] {
        EXPECT_NE(host.row_text(25).find(history_message), std::string::npos) << host.row_text(25);
        std::filesystem::create_directories(build_dir() / "screenshots");
        EXPECT_TRUE(host.save_png(build_dir() / "screenshots" / "read_list_history_not_written.png"));
        type(" ");
      },
      [&] {
        EXPECT_EQ(list_rows(6), (std::vector<std::string>{"一の巻", "二の巻", ""}));
        EXPECT_TRUE(cells_have(5, 46, 72, 0x26));
        EXPECT_EQ(host.row_text(25), std::string(80, ' '));
        type("d\r");  // and deleted
      },
      [&] {
        EXPECT_NE(host.row_text(25).find(history_message), std::string::npos) << host.row_text(25);
        type(" ");
      },
      [&] {
        EXPECT_EQ(list_rows(6), (std::vector<std::string>{"一の巻", "二の巻", ""}));
        type("\x1B");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
  EXPECT_EQ(history_records(), records);
  EXPECT_TRUE(std::filesystem::exists(work / "NOVEL.SRN"));
  EXPECT_TRUE(std::filesystem::exists(work / "NOVEL.WRD"));
}

}  // namespace
}  // namespace soran::test
