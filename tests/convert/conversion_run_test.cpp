// The conversion run's guards, on a program whose source has been chosen already.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/conversion_run.h"
#include "host/headless/headless_host.h"
#include "records/history_file.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

class ConversionRun : public ::testing::Test {
 protected:
  TempDir dir;
  HeadlessHost host;
  Program program{host.machine()};
  // The panel's message lines (rows 9 to 14 from column 47) at each wait for a key. A message
  // waits for a key; the reader polls for one, and there the run ends.
  std::vector<std::vector<std::string>> messages;
  std::vector<std::string> bottom_rows;  // row 25 at each of those waits

  ConversionRun() {
    host.machine().dos = DosServices(dir.path().string(), {}, dir.path().string());
    program.console.console_init();
    host.set_checkpoint([this](HeadlessHost& h, CheckpointReason reason) {
      if (reason == CheckpointReason::IdlePoll) {
        h.end_run();  // the reader has the book: this is as far as a run goes here
        return;
      }
      std::vector<std::string> rows;
      for (int row = 9; row <= 14; ++row) {
        std::string s = sjis_to_utf8(program.console.read_screen_text(47, row, 27));
        rows.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
      }
      messages.push_back(rows);
      bottom_rows.push_back(sjis_to_utf8(program.console.read_screen_text(1, 25, 80)));
      h.type(" ");
    });
  }

  int convert(std::string source_path) {
    program.state.source_path = std::move(source_path);
    program.state.book_title = "T";
    return convert_book(program);
  }
  bool no_history() {
    HistoryList list;
    return load_history(program.machine.dos, list) == 0;
  }
};

TEST_F(ConversionRun, SourceThatCannotBeReadIsReported) {
  EXPECT_EQ(convert("A:\\MISSING.TXT"), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0][2], "ファイル読込ができません");
  EXPECT_EQ(messages[0][4], "何かキーを押してください");
  EXPECT_FALSE(fs::exists(dir / "MISSING.SRN"));
  EXPECT_TRUE(no_history());
}

TEST_F(ConversionRun, BookIsNeverWrittenOverItsOwnSource) {
  // A book chosen as a source, in the folder books go to, would be emptied as it is read.
  std::string book = std::string(73, ' ') + "\r\n";
  write_file(dir / "NOVEL.SRN", book);
  EXPECT_EQ(convert("A:\\NOVEL.SRN"), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0][2], "ファイル書込ができません");
  EXPECT_EQ(read_file(dir / "NOVEL.SRN"), book);
  EXPECT_TRUE(no_history());
}

// The book is written under its scratch name NAME.$$$: that name is made anew each time, and
// only a link there or a scratch book that a killed run left behind is removed for it. A source
// or a user's file that has the name stays as it was, and the run says it cannot write.
TEST_F(ConversionRun, TheBooksScratchFileIsNeverAFileOfTheUsers) {
  program.graphics.graphics_init(GRAPHICS_FAR_WORK_AREA);
  const std::string text = "abc\r\n";
  const std::string row = std::string(73, ' ') + "\r\n";
  struct Case {
    const char* source;
    std::string scratch;  // NOTE.$$$ before the run
    bool link;            // NOTE.$$$ is a link to a file elsewhere instead
  };
  // Whatever lies at the name the book's scratch file once had, the source itself among them,
  // stays as it was: the run's scratch file has a name of its own.
  const Case cases[] = {
      {"NOTE.$$$", text, false},
      {"NOTE.TXT", "my notes\r\n", false},
      {"NOTE.TXT", "", true},
      {"NOTE.TXT", "", false},
      {"NOTE.TXT", row + row + row, false},  // the start of a book
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + (": " + c.scratch.substr(0, 10)));
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    messages.clear();
    fs::create_directory(dir / "ELSE");
    write_file(dir / "ELSE" / "victim.txt", "keep\r\n");
    if (c.link) {
      fs::create_symlink(dir / "ELSE" / "victim.txt", dir / "NOTE.$$$");
    } else {
      write_file(dir / "NOTE.$$$", c.scratch);
    }
    write_file(dir / c.source, text);
    EXPECT_THROW(convert(std::string("A:\\") + c.source), HostClosed);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(fs::file_size(dir / "NOTE.SRN"), 22u * 75u);
    EXPECT_EQ(fs::is_symlink(dir / "NOTE.$$$"), c.link);
    if (!c.link) {
      EXPECT_EQ(read_file(dir / "NOTE.$$$"), c.scratch);
    }
    EXPECT_EQ(test::scratch_files_in(dir.path()), std::vector<std::string>{"NOTE.$$$"});
    EXPECT_EQ(read_file(dir / c.source), text);
    EXPECT_EQ(read_file(dir / "ELSE" / "victim.txt"), "keep\r\n");
  }
}

TEST_F(ConversionRun, SourceThatFailsWhileItIsReadLeavesNoBookAndNoRecord) {
  std::string source;
  for (int i = 0; i < 2000; ++i) source += "line of the source text\r\n";  // several pages
  write_file(dir / "SOURCE.TXT", source);
  program.machine.dos.simulate_read_failure(1, 10000);  // the disk fails part-way through
  EXPECT_EQ(convert("A:\\SOURCE.TXT"), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0][2], "ファイル読込ができません");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"SOURCE.TXT"});  // no book, no scratch book, no history
  EXPECT_EQ(read_file(dir / "SOURCE.TXT"), source);
}

TEST_F(ConversionRun, BookPathBeyondItsFieldIsReported) {
  write_file(dir / "SOURCE.TXT", "text\r\n");
  program.settings.book_dir = "A:\\" + std::string(70, 'B') + "\\";  // 74 bytes + SOURCE.SRN
  EXPECT_EQ(convert("A:\\SOURCE.TXT"), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0][2], "ファイル書込ができません");
  EXPECT_TRUE(no_history());
}

TEST_F(ConversionRun, SpaceRuleCountsTheShiftJisFormOfAUtf8Source) {
  // 100 kanji: 300 bytes in UTF-8, 200 in Shift-JIS.
  std::string utf8;
  for (int i = 0; i < 100; ++i) utf8 += "字";
  write_file(dir / "SOURCE.TXT", utf8);
  program.machine.dos.simulate_free_space(1, 599);
  EXPECT_EQ(convert("A:\\SOURCE.TXT"), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0][0], "ディスク残容量が不足です");
  EXPECT_EQ(messages[0][2], "残容量   599 byte");
  EXPECT_EQ(messages[0][3], "必要容量 600 byte");
  EXPECT_TRUE(no_history());
}

TEST_F(ConversionRun, SpaceRuleAsksTheDiskOfTheBookFolder) {
  // The book folder is a small disk of its own; the drive's root has room enough.
  test::SmallDisk disk(dir / "BOOKS", 1 << 20);
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small disk here";
  std::string source;
  while (source.size() < 400'000) source += "line of the source text\r\n";  // needs 1.2 MB
  write_file(dir / "SOURCE.TXT", source);
  program.settings.book_dir = "A:\\BOOKS\\";
  EXPECT_EQ(convert("A:\\SOURCE.TXT"), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0][0], "ディスク残容量が不足です");
  EXPECT_EQ(messages[0][2], "残容量   1048576 byte");
  EXPECT_EQ(messages[0][3], "必要容量 " + std::to_string(3 * source.size()) + " byte");
  EXPECT_TRUE(fs::is_empty(dir / "BOOKS"));
  EXPECT_TRUE(no_history());
}

TEST_F(ConversionRun, AHistoryThatCannotBeWrittenIsToldAndTheBookStillOpens) {
  write_file(dir / "SOURCE.TXT", "abc\r\ndef\r\n");
  ASSERT_TRUE(create_history_file(program.machine.dos));
  const std::string history = read_file(dir / "SORAN.DAT");
  fs::permissions(dir / "SORAN.DAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  program.graphics.graphics_init(GRAPHICS_FAR_WORK_AREA);
  EXPECT_THROW(convert("A:\\SOURCE.TXT"), HostClosed);  // closed while the reader showed the book
  ASSERT_EQ(bottom_rows.size(), 1u);
  EXPECT_EQ(bottom_rows[0].substr(0, bottom_rows[0].find_last_not_of(' ') + 1),
            "　　　既読情報ファイルを書き込めません！　　　何かキーを押してください");
  EXPECT_EQ(read_file(dir / "SORAN.DAT"), history);
  EXPECT_EQ(fs::file_size(dir / "SOURCE.SRN"), 22u * 75u);
}

TEST_F(ConversionRun, SuccessfulRunFillsTheBookOfTheProgramState) {
  write_file(dir / "SOURCE.TXT", "abc\r\ndef\r\n");
  program.graphics.graphics_init(GRAPHICS_FAR_WORK_AREA);
  EXPECT_THROW(convert("A:\\SOURCE.TXT"), HostClosed);  // closed while the reader showed the book
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(program.state.book_path, "SOURCE.SRN");
  EXPECT_EQ(program.state.total_pages, 1);
  EXPECT_EQ(program.state.progress_count, 8u);  // the CRs are not text
  EXPECT_EQ(fs::file_size(dir / "SOURCE.SRN"), 22u * 75u);
  HistoryList list;
  ASSERT_EQ(load_history(program.machine.dos, list), 1);
  EXPECT_EQ(list.slots[1], (HistoryEntry{1, 1, "SOURCE.SRN", "T"}));
}

}  // namespace
}  // namespace soran
