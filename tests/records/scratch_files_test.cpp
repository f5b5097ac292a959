// The scratch files through which the program rewrites its files, and links planted in the
// place of its files: nothing outside the program's own files is ever written or removed, and a
// file a person keeps as a link stays a link.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "records/clipping_file.h"
#include "records/history_file.h"
#include "records/phrase_file.h"
#include "records/settings_file.h"
#include "support/test_support.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::scratch_files_in;
using test::TempDir;
using test::write_file;

const std::string PAGE_ROW = std::string(73, ' ') + "\r\n";

class ScratchFiles : public ::testing::Test {
 public:  // the cases of a table name the actions below
  TempDir dir;
  fs::path work = dir / "WORK";
  fs::path sync = dir / "SYNC";          // a folder elsewhere where a person keeps a file
  fs::path victim = dir / "victim.txt";  // a file of the user's outside the program's folder
  DosServices dos{(fs::create_directories(dir / "WORK"), fs::create_directories(dir / "SYNC"), dir.path().string()),
                  {},
                  work.string()};

  ScratchFiles() { write_file(victim, "the user's file\r\n"); }

  BookIdentity book() const {
    BookIdentity b;
    b.book_path = "BOOK.SRN";
    b.book_title = "T";
    b.total_pages = 4;
    return b;
  }
  bool record() { return record_reading(dos, book(), 2); }
  bool save() { return save_settings(dos, Settings{}); }
  bool add_phrase() {
    PagePhrase phrase;
    phrase.page = 1;
    phrase.phrase = "P";
    return append_phrase(dos, load_phrase_index(dos, "BOOK.SRN"), phrase);
  }
  bool clip() { return append_clipping(dos, "BOOK.CUT", "clip\n") == ClippingAppend::Appended; }

  void empty_folders() {
    for (const fs::path& folder : {work, sync}) {
      for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
    }
  }
};

struct Action {
  const char* file;  // the file the action writes
  bool (ScratchFiles::*run)();
  const char* holds;  // what the file holds afterwards
};
const Action ACTIONS[] = {
    {"SORAN.DAT", &ScratchFiles::record, "  2,  4,BOOK.SRN,T\r\n"},
    {"SORAN.DEF", &ScratchFiles::save, "##########################\r\n"},
    {"BOOK.WRD", &ScratchFiles::add_phrase, "1,0,0,0\tP"},
    {"BOOK.CUT", &ScratchFiles::clip, "clip\r\n"},
};

TEST_F(ScratchFiles, ALinkAtAFilesOwnNameIsKeptAndTheFileItLeadsToIsWritten) {
  for (const Action& a : ACTIONS) {
    SCOPED_TRACE(a.file);
    empty_folders();
    fs::create_symlink(sync / "kept.txt", work / a.file);
    // A link that leads nowhere is left as it is, and nothing is made where it points.
    EXPECT_FALSE((this->*a.run)());
    EXPECT_FALSE(fs::exists(sync / "kept.txt"));
    EXPECT_TRUE(fs::is_symlink(work / a.file));

    write_file(sync / "kept.txt", "");
    EXPECT_TRUE((this->*a.run)());
    EXPECT_TRUE(fs::is_symlink(work / a.file));
    EXPECT_EQ(fs::read_symlink(work / a.file), sync / "kept.txt");
    EXPECT_NE(read_file(sync / "kept.txt").find(a.holds), std::string::npos) << read_file(sync / "kept.txt");
    // The scratch file went beside the file written, and is gone.
    EXPECT_TRUE(scratch_files_in(work).empty());
    EXPECT_TRUE(scratch_files_in(sync).empty());
    EXPECT_EQ(read_file(victim), "the user's file\r\n");
  }
}

TEST_F(ScratchFiles, WhatLiesAtAScratchNameIsNeverTouched) {
  ASSERT_TRUE(create_history_file(dos));
  const std::string history = read_file(work / "SORAN.DAT");
  // Files that begin as the program's own files begin, and links: none is a scratch file of
  // this run, so none is removed, followed or renamed.
  const std::pair<const char*, std::string> planted[] = {
      {"SORAN.$$$", ""},
      {"SR000000.$$$", history.substr(0, 60)},
      {"BOOK.$$$", PAGE_ROW + PAGE_ROW},
      {"NOTES.$$$", "3,10,4,9\tP\t\t\r\n"},
      {"OTHER.$$$", "##########################\r\n"},
  };
  for (const Action& a : ACTIONS) {
    SCOPED_TRACE(a.file);
    empty_folders();
    for (const auto& [name, content] : planted) write_file(work / name, content);
    fs::create_symlink(victim, work / "LINK.$$$");
    EXPECT_TRUE((this->*a.run)());
    EXPECT_NE(read_file(work / a.file).find(a.holds), std::string::npos);
    for (const auto& [name, content] : planted) EXPECT_EQ(read_file(work / name), content) << name;
    EXPECT_TRUE(fs::is_symlink(work / "LINK.$$$"));
    EXPECT_EQ(read_file(victim), "the user's file\r\n");
    EXPECT_EQ(scratch_files_in(work),
              (std::vector<std::string>{"BOOK.$$$", "LINK.$$$", "NOTES.$$$", "OTHER.$$$", "SORAN.$$$",
                                        "SR000000.$$$"}));
  }
}

// Traced by a test script: every rewrite puts its scratch file on the disk before the rename.
TEST_F(ScratchFiles, EachRewriteLeavesItsFileAndNothingElse) {
  ASSERT_TRUE(record());
  ASSERT_TRUE(save());
  ASSERT_TRUE(add_phrase());
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(work)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BOOK.WRD", "SORAN.DAT", "SORAN.DEF"}));
  EXPECT_TRUE(read_file(work / "BOOK.WRD").starts_with("1,0,0,0\tP"));
}

}  // namespace
}  // namespace soran
