// The program started on a file: a book opens in the reader at the page of its record, any
// other file goes through the title entry and the conversion, and the main menu follows; the
// window's title names the book while it is read.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "app/run_program.h"
#include "reader/button_bar.h"
#include "support/scripted_run.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;

constexpr char ROLL_UP_KEY[] = "\xB3";
constexpr char QUIT_AND_YES[] = "\x08\x08\x08\r\r";  // from the next-page button to quit, and yes

class StartOnFile : public ScriptedTest {
 protected:
  StartOnFile() { program.state.selected_button = BUTTON_NEXT; }
  int start_on(std::string_view dos_path, std::vector<Step> steps) {
    return run_steps([&] { return run_program(program, dos_path); }, std::move(steps), &all_ran);
  }
  bool reader_shown() const { return host.row_text(25).find(" Page ") != std::string::npos; }
  int page_shown() const { return std::stoi(host.row_text(25).substr(17, 5)); }
  // Ends the program from the main menu with its last item.
  void end_from_main_menu() {
    EXPECT_TRUE(main_menu_shown());
    EXPECT_EQ(host.book_title(), "");
    type("\x0B\r");  // UP wraps round to 終了
  }
  bool all_ran = false;
};

TEST_F(StartOnFile, ABookOpensAtThePageOfItsRecordAndTheMainMenuFollows) {
  ASSERT_EQ(make_book("NOVEL.SRN", source_of_lines(95)), 5);
  write_history({"  1,  2,OTHER.SRN,坊っちゃん", "  3,  5,NOVEL.SRN,吾輩は猫である"});
  int opened_at = 0;
  EXPECT_EQ(start_on("A:\\WORK\\NOVEL.SRN",
                     {
                         [&] {
                           ASSERT_TRUE(reader_shown());
                           opened_at = page_shown();
                           EXPECT_EQ(host.book_title(), "吾輩は猫である");
                           type(ROLL_UP_KEY);
                         },
                         [&] { type(QUIT_AND_YES); },
                         [&] { end_from_main_menu(); },
                     }),
            EXIT_NORMAL);
  EXPECT_TRUE(all_ran);
  EXPECT_FALSE(closed_by_harness);
  EXPECT_EQ(opened_at, 3);
  // The record as it stood, under the path it was recorded with, now at the page reached.
  EXPECT_EQ(history_records(),
            (std::vector<std::string>{"  1,  2,OTHER.SRN,坊っちゃん", "  4,  5,NOVEL.SRN,吾輩は猫である"}));
}

TEST_F(StartOnFile, ABookWithoutARecordStartsAtPageOneAndIsRecordedUnderItsFirstColumn) {
  fs::create_directories(dir / "BOOKS");
  ASSERT_EQ(make_book("NOVEL.SRN", source_of_lines(45)), 3);
  fs::rename(work / "NOVEL.SRN", dir / "BOOKS" / "novel.srn");
  EXPECT_EQ(start_on("A:\\BOOKS\\NOVEL.SRN",
                     {
                         [&] {
                           ASSERT_TRUE(reader_shown());
                           EXPECT_EQ(page_shown(), 1);
                           EXPECT_EQ(host.book_title(), "第1行。");
                           type(QUIT_AND_YES);
                         },
                         [&] { end_from_main_menu(); },
                     }),
            EXIT_NORMAL);
  EXPECT_TRUE(all_ran);
  EXPECT_EQ(history_records(), (std::vector<std::string>{"  1,  3,A:\\BOOKS\\NOVEL.SRN,第1行。"}));
}

TEST_F(StartOnFile, ABookWithNoPageIsReportedAndTheMainMenuFollows) {
  write_file(work / "EMPTY.SRN", "");
  EXPECT_EQ(start_on("A:\\WORK\\EMPTY.SRN",
                     {
                         [&] {
                           EXPECT_EQ(line(47, 11), "表示できるページがありません");
                           type("\r");
                         },
                         [&] { end_from_main_menu(); },
                     }),
            EXIT_NORMAL);
  EXPECT_TRUE(all_ran);
  EXPECT_TRUE(history_records().empty());
}

TEST_F(StartOnFile, AnyOtherFileGoesThroughTheTitleEntryAndTheConversion) {
  fs::create_directories(dir / "TEXT");
  write_file(dir / "TEXT" / "story.txt", source_of_lines(30));
  EXPECT_EQ(start_on("A:\\TEXT\\STORY.TXT",
                     {
                         [&] {
                           // The title entry on the panel of the opening screen.
                           EXPECT_EQ(line(47, 12), "タイトルを入れてください");
                           EXPECT_EQ(text(21, 11, 8), "そらん！");
                           type_title("物語");
                         },
                         [&] {
                           ASSERT_TRUE(reader_shown());
                           EXPECT_EQ(page_shown(), 1);
                           EXPECT_EQ(host.book_title(), "物語");
                           // The first row of the new book's first page.
                           std::string book = read_file(work / "STORY.SRN");
                           ASSERT_GT(book.size(), 73u);
                           EXPECT_NE(book.substr(0, 73), std::string(73, ' '));
                           EXPECT_EQ(program.console.read_screen_text(1, 3, 73), book.substr(0, 73));
                           type(QUIT_AND_YES);
                         },
                         [&] { end_from_main_menu(); },
                     }),
            EXIT_NORMAL);
  EXPECT_TRUE(all_ran);
  EXPECT_TRUE(fs::exists(work / "STORY.SRN"));
  EXPECT_EQ(history_records(), (std::vector<std::string>{"  1,  2,STORY.SRN,物語"}));
}

// What a person does who opens the same novel twice from the file manager: the first time the
// title entry offers the text's first line and RETURN takes it; the second time the book opens at
// the page where reading stopped, with nothing asked.
TEST_F(StartOnFile, OpeningATextAgainGoesBackToThePageWhereReadingStopped) {
  write_file(work / "story.txt", "\r\n" + sj_text("　　物語の題\r\n") + source_of_lines(60));
  EXPECT_EQ(start_on("A:\\WORK\\STORY.TXT",
                     {
                         [&] {
                           EXPECT_EQ(line(47, 5), "story.txt");
                           EXPECT_EQ(line(47, 16, 71), "物語の題");
                           type("\r");
                         },
                         [&] {
                           ASSERT_TRUE(reader_shown()) << line(1, 25);
                           EXPECT_EQ(host.book_title(), "物語の題");
                           type(ROLL_UP_KEY);
                         },
                         [&] { type(QUIT_AND_YES); },
                         [&] { end_from_main_menu(); },
                     }),
            EXIT_NORMAL);
  ASSERT_EQ(history_records(), (std::vector<std::string>{"  2,  4,STORY.SRN,物語の題"}));
  std::string book = read_file(work / "STORY.SRN");

  program.state.selected_button = BUTTON_NEXT;  // as a new start of the program has it
  EXPECT_EQ(start_on("A:\\WORK\\STORY.TXT",
                     {
                         [&] {
                           ASSERT_TRUE(reader_shown());
                           EXPECT_EQ(page_shown(), 2);
                           type(QUIT_AND_YES);
                         },
                         [&] { end_from_main_menu(); },
                     }),
            EXIT_NORMAL);
  EXPECT_TRUE(all_ran);
  EXPECT_EQ(read_file(work / "STORY.SRN"), book);
  EXPECT_EQ(history_records(), (std::vector<std::string>{"  2,  4,STORY.SRN,物語の題"}));
}

TEST_F(StartOnFile, ACancelledTitleEntryLeadsToTheMainMenu) {
  write_file(work / "STORY.TXT", source_of_lines(3));
  EXPECT_EQ(start_on("A:\\WORK\\STORY.TXT", {[&] { type("\x1B"); }, [&] { end_from_main_menu(); }}), EXIT_NORMAL);
  EXPECT_TRUE(all_ran);
  EXPECT_FALSE(fs::exists(work / "STORY.SRN"));
  EXPECT_TRUE(history_records().empty());
}

TEST_F(StartOnFile, ClosingTheWindowWhileReadingKeepsThePage) {
  ASSERT_EQ(make_book("NOVEL.SRN", source_of_lines(95)), 5);
  EXPECT_EQ(start_on("A:\\WORK\\NOVEL.SRN", {[&] { type(ROLL_UP_KEY); }, [&] { EXPECT_EQ(page_shown(), 2); }}),
            EXIT_NORMAL);
  EXPECT_TRUE(closed_by_harness);
  EXPECT_EQ(history_records(), (std::vector<std::string>{"  2,  5,A:\\WORK\\NOVEL.SRN,第1行。"}));
}

}  // namespace
}  // namespace soran::test
