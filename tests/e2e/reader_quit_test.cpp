// Leaving the reader: the quit question, the history record and the settings file, the window
// closed while a book is open, and the books that cannot be opened.
#include <gtest/gtest.h>

#include "program/page_background.h"
#include "reader/button_bar.h"
#include "reader/reader_fixture.h"
#include "records/history_file.h"
#include "records/settings_file.h"

namespace soran::test {
namespace {

// Each one moves the reader a page forward, also while the menu button is selected: two of them
// from page 2 end on page 4.
constexpr char ROLL_UP_KEY[] = "\xB3";

class ReaderQuit : public ReaderTest {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test goes on with a book of
    // another length.
    ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
    program.state.book_title = sj("吾輩");
  }

  // The history as the reader left it: the records after the four header lines.
  std::vector<std::string> history_records() const {
    // The bytes are cut at LF before they become UTF-8. That is sound because LF is never the
    // second byte of a Shift-JIS character. Each record keeps its CR LF, which the expected
    // strings therefore carry too.
    std::vector<std::string> records;
    std::string bytes = read_file(dir / "SORAN.DAT");
    size_t start = 0;
    for (int line = 0; start < bytes.size(); ++line) {
      size_t end = bytes.find('\n', start);
      // A last line without LF ends at the last byte: with 10 bytes and start at 7, end is 9,
      // three bytes are taken and start becomes 10, which ends the loop.
      if (end == std::string::npos) end = bytes.size() - 1;
      if (line >= 4) records.push_back(sjis_to_utf8(bytes.substr(start, end + 1 - start)));
      start = end + 1;
    }
    return records;
  }

  // Reads the file back into new Settings rather than looking at the program's own. The -1 is no
  // style the tests save, so a load that leaves bg_style alone cannot pass for a saved one.
  Settings saved_settings() {
    Settings loaded;
    loaded.bg_style = -1;
    load_settings(host.machine().dos, loaded);
    return loaded;
  }
};

TEST_F(ReaderQuit, QuittingRecordsThePageReachedAndSavesTheSettings) {
  // The record the conversion made, and another book's record that must stay as it is.
  program.state.total_pages = 5;
  // record_reading takes the path from the state and the page from its argument, so the path is
  // set before each call and the last one leaves NOVEL.SRN current.
  program.state.book_path = "OTHER.SRN";
  ASSERT_TRUE(record_reading(host.machine().dos, program.state, 7));
  program.state.book_path = "NOVEL.SRN";
  ASSERT_TRUE(record_reading(host.machine().dos, program.state, 1));

  program.settings.bg_style = MANUSCRIPT_STYLE;
  program.settings.bg_green = 3;
  program.state.selected_button = BUTTON_NEXT;
  EXPECT_EQ(read("NOVEL.SRN", 1, {{keys(std::string(ROLL_UP_KEY) + ROLL_UP_KEY)}}), READER_QUIT);
  // Two ROLL UPs from page 1 reach page 3. The record of page 1 is replaced, not joined by a
  // second one for the same book.
  EXPECT_EQ(history_records(),
            (std::vector<std::string>{"  7,  5,OTHER.SRN,吾輩\r\n", "  3,  5,NOVEL.SRN,吾輩\r\n"}));
  Settings saved = saved_settings();
  EXPECT_EQ(saved.bg_style, MANUSCRIPT_STYLE);
  EXPECT_EQ(saved.bg_green, 3);
}

TEST_F(ReaderQuit, CrAtOnceAnswersYesAndEscIsIgnored) {
  std::string asked, after_esc;
  program.state.selected_button = BUTTON_QUIT;
  EXPECT_EQ(read("NOVEL.SRN", 2,
                 {{keys("\r"), [&] { asked = host.row_text(25); }},
                  {keys("\x1B"), [&] { after_esc = host.row_text(25); }},
                  {keys("\r")}},
                 Ending::CloseWindow),
            READER_QUIT);
  EXPECT_NE(asked.find("終了しますか？"), std::string::npos) << asked;
  EXPECT_EQ(after_esc, asked);
  EXPECT_EQ(history_records(), (std::vector<std::string>{"  2,  5,NOVEL.SRN,吾輩\r\n"}));
}

TEST_F(ReaderQuit, NoRedrawsTheButtonsAndTheReaderGoesOn) {
  std::string bottom;
  int page = 0;
  program.state.selected_button = BUTTON_QUIT;
  read("NOVEL.SRN", 2,
       {{keys("\r\x0C\r"),
         [&] {
           bottom = host.row_text(25);
           EXPECT_FALSE(std::filesystem::exists(dir / "SORAN.DAT"));
         }},
        {keys(std::string("\x08") + ROLL_UP_KEY), [&] { page = page_shown(); }}});
  EXPECT_NE(bottom.find(" 終　了   機　能   前　頁   次　頁 "), std::string::npos) << bottom;
  EXPECT_EQ(page, 3);  // LEFT from quit wrapped to "次頁" for the ROLL UP that followed
  EXPECT_EQ(history_records(), (std::vector<std::string>{"  3,  5,NOVEL.SRN,吾輩\r\n"}));
}

TEST_F(ReaderQuit, ClosingTheWindowRecordsThePageAndSavesTheSettings) {
  struct Case {
    const char* what;
    std::string keys;  // from page 2 with the menu button selected
  };
  // The menu button is selected at the start, so CR alone opens the menu, while LEFT and CR reach
  // the quit button and ask the question. Both ROLL UPs come first, so every case ends on page 4.
  const Case cases[] = {
      {"while the page is shown", std::string(ROLL_UP_KEY) + ROLL_UP_KEY},
      {"while the function menu is open", std::string(ROLL_UP_KEY) + ROLL_UP_KEY + "\r"},
      {"while the quit question is asked", std::string(ROLL_UP_KEY) + ROLL_UP_KEY + "\x08\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the files of the case before could satisfy the checks. Removing a file that is
    // not there is no error.
    std::filesystem::remove(dir / "SORAN.DAT");
    std::filesystem::remove(dir / "SORAN.DEF");
    // A closed host ends its run for good in this test, so each case gets its own host and
    // program, working in the fixture's folder where the helpers read the results.
    HeadlessHost fresh_host;
    fresh_host.machine().dos = DosServices(dir.path().string(), {}, dir.path().string());
    Program fresh(fresh_host.machine());
    fresh.console.console_init();
    fresh.graphics.graphics_init(GRAPHICS_FAR_WORK_AREA);
    assign_roll_keys(fresh.console);
    fresh.state.book_path = "NOVEL.SRN";
    fresh.state.book_title = sj("吾輩");
    fresh.state.selected_button = BUTTON_MENU;
    fresh.settings.text_color = 5;
    fresh_host.type(c.keys);
    fresh_host.set_checkpoint([](HeadlessHost& h, CheckpointReason) { h.end_run(); });
    // The reader is left by an exception here, not by a return value, and the page and the
    // settings must still reach their files.
    EXPECT_THROW(run_reader(fresh, 2), HostClosed);
    EXPECT_EQ(history_records(), (std::vector<std::string>{"  4,  5,NOVEL.SRN,吾輩\r\n"}));
    EXPECT_EQ(saved_settings().text_color, 5);
  }
}

TEST_F(ReaderQuit, AStartPageBeyondTheBookIsRecordedAsTheLastPage) {
  // The script is empty, so no key turns a page: the 5 in the record comes from start page 40
  // being brought down to the last page.
  EXPECT_EQ(read("NOVEL.SRN", 40, {}), READER_QUIT);
  EXPECT_EQ(history_records(), (std::vector<std::string>{"  5,  5,NOVEL.SRN,吾輩\r\n"}));
}

class ReaderNotOpened : public ReaderQuit {
 protected:
  // The panel text of rows 11 to 14 while the reader waits for the key, and the result.
  int attempt(std::string_view book_path, std::vector<std::string>& panel) {
    // The step types nothing and only looks at the screen. Offset 46 is column 47, as long as the
    // columns to its left hold one byte each, as blanks do.
    return read(book_path, 1, {{{}, [&] {
                                  for (int row = 11; row <= 14; ++row)
                                    panel.push_back(host.row_text(row).substr(46));
                                }}});
  }
};

TEST_F(ReaderNotOpened, AMissingBookIsReported) {
  std::vector<std::string> panel;
  EXPECT_EQ(attempt("MISSING.SRN", panel), READER_NOT_OPENED);
  // Stops the test before panel is indexed if the step never ran and left it empty.
  ASSERT_EQ(panel.size(), 4u);
  EXPECT_TRUE(panel[0].starts_with("ファイル読込ができません")) << panel[0];
  EXPECT_TRUE(panel[2].starts_with("何かキーを押してください")) << panel[2];
  EXPECT_FALSE(std::filesystem::exists(dir / "SORAN.DAT"));
}

TEST_F(ReaderNotOpened, ABookWithoutACompletePageIsReported) {
  // Unlike a missing book, this file can be opened but holds no page, so it gets a message of its
  // own.
  write_file(dir / "EMPTY.SRN", "");
  std::vector<std::string> panel;
  EXPECT_EQ(attempt("EMPTY.SRN", panel), READER_NOT_OPENED);
  ASSERT_EQ(panel.size(), 4u);
  EXPECT_TRUE(panel[0].starts_with("表示できるページがありません")) << panel[0];
  EXPECT_TRUE(panel[2].starts_with("何かキーを押してください")) << panel[2];
  EXPECT_FALSE(std::filesystem::exists(dir / "SORAN.DAT"));
}

TEST_F(ReaderNotOpened, ADriveThatIsNotReadyIsReported) {
  std::filesystem::create_directories(dir / "volume");
  write_file(dir / "volume" / "NOVEL.SRN", read_file(dir / "NOVEL.SRN"));
  std::filesystem::create_directories(dir / "root");
  // The book is reachable only through drive B, as the root folder is empty. The drive is set up
  // while its folder exists, and the folder is removed afterwards, so the path names a known drive
  // with nothing behind it.
  host.machine().dos =
      DosServices((dir / "root").string(), {(dir / "volume").string()}, (dir / "root").string());
  std::filesystem::remove_all(dir / "volume");
  std::vector<std::string> panel;
  EXPECT_EQ(attempt("b:\\novel.srn", panel), READER_NOT_OPENED);
  ASSERT_EQ(panel.size(), 4u);
  EXPECT_TRUE(panel[0].starts_with("ドライブ  B が準備されて")) << panel[0];
  EXPECT_TRUE(panel[1].starts_with("いません！")) << panel[1];
  EXPECT_EQ(program.state.critical_error_code, 2);
}

}  // namespace
}  // namespace soran::test
