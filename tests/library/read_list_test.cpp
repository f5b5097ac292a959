// Deleting a book from the list of books already read: which files go, and that nothing else
// ever does, whatever path a record holds.
#include <gtest/gtest.h>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "library/read_list.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

TEST(FilesOfBook, TheBookAndTheCompanionsNamedAfterItsLastNameCutAtItsFirstFullStop) {
  struct Case {
    const char* path;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"C:\\BOOKS\\NOVEL.SRN", {"C:\\BOOKS\\NOVEL.SRN", "C:\\BOOKS\\NOVEL.CUT", "C:\\BOOKS\\NOVEL.WRD", "C:\\BOOKS\\NOVEL.RBY"}},
      {"NOVEL.SRN", {"NOVEL.SRN", "NOVEL.CUT", "NOVEL.WRD", "NOVEL.RBY"}},
      {"c:\\books\\novel.srn", {"c:\\books\\novel.srn", "c:\\books\\novel.CUT", "c:\\books\\novel.WRD", "c:\\books\\novel.RBY"}},
      // A book in a folder whose name holds a full stop has companions of its own beside it.
      {"C:\\MY.DIR\\NOVEL.SRN", {"C:\\MY.DIR\\NOVEL.SRN", "C:\\MY.DIR\\NOVEL.CUT", "C:\\MY.DIR\\NOVEL.WRD", "C:\\MY.DIR\\NOVEL.RBY"}},
      {"..\\W3\\V\\KEEP.SRN", {"..\\W3\\V\\KEEP.SRN", "..\\W3\\V\\KEEP.CUT", "..\\W3\\V\\KEEP.WRD", "..\\W3\\V\\KEEP.RBY"}},
      // A path whose last name is no 8.3 name with the extension SRN names no book, and nothing
      // beside it is a book's: the program's own files, a source, a folder, another extension
      // that begins with SRN, a name DOS would cut to another book's, the hidden files of a folder.
      {"SORAN.DAT", {}},
      {"C:\\TEXT\\NOVEL.TXT", {}},
      {"C:\\BOOKS", {}},
      {"C:\\BOOKS.SRN\\", {}},
      {"NOVEL.SRNX", {}},
      {"NOVEL.SR", {}},
      {"LONGNAME1.SRN", {}},
      {"C:\\X\\.SRN", {}},
      {".SRN", {}},
      {"A.B.SRN", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files_of_book(c.path), c.files) << c.path;
  }
}

// A program on the headless host whose drive A: is a temporary folder, with the start-up folder
// A:\WORK holding a few books, their companions and the program's own files.
class DeleteBook : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path work = dir / "WORK";
  HeadlessHost host;
  Program program{host.machine()};
  HistoryList list;

  DeleteBook() {
    fs::create_directories(work / "SUB.DIR");
    fs::create_directories(work / "FOLDER.SRN");  // a folder is no book
    for (const char* name : {"NOVEL.SRN", "NOVEL.CUT", "NOVEL.WRD", "NOVEL.TXT", "OTHER.SRN", "OTHER.CUT", "SORAN.DEF",
                             "SUB.CUT", "SUB.WRD", "SUB.DIR/BOOK.SRN", "SUB.DIR/BOOK.CUT", "SUB.DIR/BOOK.WRD",
                             "NOVEL.SRNX", "LONGNAME.SRN", "LONGNAME.CUT", "LONGNAME.WRD", ".srn", ".cut", ".wrd",
                             "keep.cut", "keep.wrd", "FOLDER.CUT", "FOLDER.WRD"}) {
      write_file(work / name, "x\r\n");
    }
    use_drives({});
    program.console.console_init();
    program.graphics.graphics_init(GRAPHICS_FAR_WORK_AREA);
  }

  void use_drives(const std::vector<std::string>& volumes) {
    host.machine().dos = DosServices(dir.path().string(), volumes, work.string());
  }

  // SORAN.DAT with a record for each path, loaded into `list`.
  void history_of(const std::vector<std::string>& paths) {
    ASSERT_TRUE(create_history_file(host.machine().dos));
    std::string bytes = read_file(work / "SORAN.DAT");
    for (const std::string& p : paths) bytes += format_history_record(3, 9, p, "T " + p);
    write_file(work / "SORAN.DAT", bytes);
    ASSERT_EQ(load_history(host.machine().dos, list), static_cast<int>(paths.size()));
  }

  std::set<std::string> files_in_work() const {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(work)) {
      if (e.is_regular_file()) files.insert(fs::relative(e.path(), work).generic_string());
    }
    return files;
  }

  std::vector<std::string> record_paths() {
    HistoryList now;
    int n = load_history(host.machine().dos, now);
    std::vector<std::string> paths;
    for (int i = 1; i <= n; ++i) paths.push_back(now.slots[static_cast<size_t>(i)].book_path);
    return paths;
  }

  // Runs the deletion of slot `slot` with `keys` typed; looks at the screen when it waits with
  // nothing left to read (after the keys have run out) through `at_wait`.
  int delete_slot(int slot, std::string keys, std::function<void()> at_wait = {}) {
    host.type(keys);
    host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
      if (at_wait) {
        at_wait();
        at_wait = {};
        h.type(" ");
      } else {
        h.end_run();
      }
    });
    return confirm_and_delete_book(program, list, slot);
  }

  std::string text(int column, int row, int cells) const {
    return sjis_to_utf8(program.console.read_screen_text(column, row, cells));
  }
};

TEST_F(DeleteBook, OnlyTheFilesOfTheRecordGoWhateverPathItHolds) {
  const std::set<std::string> all = files_in_work();
  struct Case {
    const char* path;
    std::set<std::string> removed;
  };
  const Case cases[] = {
      {"NOVEL.SRN", {"NOVEL.SRN", "NOVEL.CUT", "NOVEL.WRD"}},
      {"A:\\WORK\\NOVEL.SRN", {"NOVEL.SRN", "NOVEL.CUT", "NOVEL.WRD"}},
      // Its notes lie beside it in SUB.DIR, not in SUB.CUT and SUB.WRD of the parent folder.
      {"A:\\WORK\\SUB.DIR\\BOOK.SRN", {"SUB.DIR/BOOK.SRN", "SUB.DIR/BOOK.CUT", "SUB.DIR/BOOK.WRD"}},
      // Hand-edited records: the program's own files and a source text stay.
      {"SORAN.DEF", {}},
      {"SORAN.DAT", {}},
      {"NOVEL.TXT", {}},
      {"*.SRN", {}},
      {"?????.*", {}},
      {"A:\\WORK", {}},
      {"SUB.DIR", {}},
      // Only a file whose whole name is the one recorded goes: not a longer extension, not the
      // book that the name cut to 8.3 would give, not a hidden file found by a name in capitals.
      {"NOVEL.SRNX", {}},
      {"LONGNAME1.SRN", {}},
      {".SRN", {}},
      {"A:\\WORK\\.SRN", {}},
      {"..\\WORK\\.SRN", {}},
      // A book that is gone takes only its own notes, found by their 8.3 names in any case.
      {"..\\WORK\\KEEP.SRN", {"keep.cut", "keep.wrd"}},
      {"LONGNAME.SRN", {"LONGNAME.SRN", "LONGNAME.CUT", "LONGNAME.WRD"}},
      // A folder at the book's name is no book: the notes beside it are not its own.
      {"FOLDER.SRN", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Every case starts from the same folder.
    for (const std::string& name : all) write_file(work / name, "x\r\n");
    history_of({"OTHER.SRN", c.path});
    EXPECT_EQ(delete_slot(2, "\r "), 1);
    std::set<std::string> expected;
    for (const std::string& name : all) {
      if (!c.removed.contains(name)) expected.insert(name);
    }
    expected.insert("SORAN.DAT");
    EXPECT_EQ(files_in_work(), expected);
    EXPECT_EQ(record_paths(), std::vector<std::string>{"OTHER.SRN"});
  }
}

TEST_F(DeleteBook, AskingShowsTheTitleAndDeletingSaysSo) {
  history_of({"NOVEL.SRN"});
  std::string done_title, done, key_line;
  EXPECT_EQ(delete_slot(1, "\r", [&] {
              done_title = text(48, 11, 13);
              done = text(47, 13, 14);
              key_line = text(47, 15, 24);
            }),
            1);
  EXPECT_EQ(done_title, "T NOVEL.SRN  ");
  EXPECT_EQ(done, "削除しました　");
  EXPECT_EQ(key_line, "何かキーを押してください");
  EXPECT_EQ(program.state.book_path, "NOVEL.SRN");
  // The panel is left clear for the list that follows.
  for (int row = 4; row <= 22; ++row) EXPECT_EQ(text(46, row, 28), std::string(28, ' ')) << row;
}

TEST_F(DeleteBook, TheMessageSaysWhatWent) {
  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"NOVEL.SRN", "削除しました　"},
      {"KEEP.SRN", "記録と付属ﾌｧｲﾙを削除"},  // the book was gone; its notes went
      {"GONE.SRN", "記録だけ削除しました"},
      {"FOLDER.SRN", "記録だけ削除しました"},
      {"NOVEL.TXT", "記録だけ削除しました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    history_of({c.path});
    std::string done;
    EXPECT_EQ(delete_slot(1, "\r", [&] { done = text(47, 13, 26); }), 1);
    EXPECT_EQ(done, c.message + std::string(26 - sj(c.message).size(), ' '));
  }
}

TEST_F(DeleteBook, TheArrowsSwitchTheAnswerAndOnlyCrEndsTheQuestion) {
  history_of({"NOVEL.SRN"});
  const std::set<std::string> before = files_in_work();
  uint8_t yes_attr = 0, no_attr = 0;
  std::string question;
  // ESC, a letter and the arrows: RIGHT to "いいえ", UP back to "は  い", DOWN to "いいえ" again.
  int result = delete_slot(1, "\x1B" "d\x0C\x0B\x0A", [&] {
    question = text(47, 13, 14);
    yes_attr = host.attr(52, 16);
    no_attr = host.attr(62, 16);
    host.type("\r");
  });
  EXPECT_EQ(question, "削除しますか？");
  EXPECT_EQ(yes_attr, color_to_attr(0x27) & 0xFF);
  EXPECT_EQ(no_attr, color_to_attr(0x26) & 0xFF);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(files_in_work(), before);
  EXPECT_EQ(record_paths(), std::vector<std::string>{"NOVEL.SRN"});
}

TEST_F(DeleteBook, ABookOnADriveThatIsNotReadyIsLeftAlone) {
  fs::path volume = dir / "VOLUME";
  fs::create_directories(volume);
  write_file(volume / "NOVEL.SRN", "x\r\n");
  write_file(volume / "NOVEL.WRD", "x\r\n");
  use_drives({volume.string()});
  history_of({"B:\\NOVEL.SRN", "b:\\novel.srn"});
  fs::rename(volume, dir / "AWAY");  // the disk is taken out

  for (int slot : {1, 2}) {
    std::string message;
    EXPECT_EQ(delete_slot(slot, "\r", [&] { message = text(47, 11, 24); }), 0);
    EXPECT_EQ(message, "ドライブ  B が準備されて");
  }
  fs::rename(dir / "AWAY", volume);
  EXPECT_TRUE(fs::exists(volume / "NOVEL.SRN"));
  EXPECT_TRUE(fs::exists(volume / "NOVEL.WRD"));
  EXPECT_EQ(record_paths(), (std::vector<std::string>{"B:\\NOVEL.SRN", "b:\\novel.srn"}));
}

// A book of one blank page, as the conversion writes it.
std::string blank_book() {
  std::string bytes;
  for (int row = 0; row < 21; ++row) bytes += std::string(73, ' ') + "\r\n";
  return bytes + "                            <<< Page   1 >>>                             \r\n";
}

TEST_F(DeleteBook, OpeningABookGivesUpTheListBeforeTheReaderStarts) {
  history_of({"OTHER.SRN", "NOVEL.SRN"});
  write_file(work / "NOVEL.SRN", blank_book());
  host.type("\x0A\r");  // the second book
  int count_in_reader = -1;
  std::string path_in_reader;
  host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
    count_in_reader = list.count;
    path_in_reader = program.state.book_path;
    h.end_run();  // the reader has the book
  });
  EXPECT_THROW(show_read_list(program, list), HostClosed);
  EXPECT_EQ(count_in_reader, 0);
  EXPECT_EQ(path_in_reader, "NOVEL.SRN");
}

// A record whose path leads to no book, or to a file that is not one (a book gone, a file found
// under a folder's alias that now names another folder), opens nothing and says it cannot read.
TEST_F(DeleteBook, ARecordThatLeadsToNoBookIsNotOpened) {
  write_file(work / "TEXT.SRN", "a text of the user's\r\n");
  write_file(work / "HALF.SRN", blank_book().substr(0, 21 * 75));
  for (const char* path : {"MISSING.SRN", "TEXT.SRN", "HALF.SRN", "A:\\GONE\\NOVEL.SRN"}) {
    SCOPED_TRACE(path);
    history_of({path});
    const std::string before = read_file(work / "SORAN.DAT");
    host.type("\r");
    std::string message;
    host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
      if (!message.empty()) {
        h.end_run();
        return;
      }
      message = text(47, 11, 28);
      h.type(" ");
    });
    EXPECT_EQ(show_read_list(program, list), LIST_RELOAD);
    EXPECT_TRUE(message.starts_with("ファイル読込ができません")) << message;
    EXPECT_EQ(read_file(work / "SORAN.DAT"), before);  // no reading is recorded
  }
  EXPECT_EQ(read_file(work / "TEXT.SRN"), "a text of the user's\r\n");
}

TEST_F(DeleteBook, WithoutRoomToKeepTheListUnderAWindowTheListIsDrawnAgain) {
  std::vector<std::string> paths;
  for (int n = 1; n <= 20; ++n) paths.push_back(test::numbered("B", n, ".SRN"));
  history_of(paths);
  program.console.save_buffer_limit = 0;  // no window can keep what it covers
  // "いいえ" to the deletion of book 2, then a title change of book 2 that keeps its title.
  host.type("\x0A" "d\x0C\r" "r\r");
  std::vector<std::string> rows;
  host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
    if (!rows.empty()) {
      h.end_run();
      return;
    }
    for (int row = 4; row <= 22; ++row) rows.push_back(text(46, row, 27));
    h.type("\x1B");
  });
  EXPECT_EQ(show_read_list(program, list), LIST_LEFT_ALONE);
  ASSERT_EQ(rows.size(), 19u);
  for (int n = 1; n <= 19; ++n) {
    std::string title = "T B" + std::to_string(n) + ".SRN";
    EXPECT_EQ(rows[static_cast<size_t>(n - 1)], title + std::string(27 - title.size(), ' ')) << n;
  }
  EXPECT_EQ(record_paths(), paths);
  EXPECT_EQ(list.count, 0);  // the entries are given up on leaving
}

}  // namespace
}  // namespace soran
