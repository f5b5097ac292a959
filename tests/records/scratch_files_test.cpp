// The scratch files through which the program rewrites its files, and links planted in the
// place of its files: nothing outside the program's own files is ever written or removed.
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <string>

#include "records/clipping_file.h"
#include "records/history_file.h"
#include "records/phrase_file.h"
#include "records/settings_file.h"
#include "support/test_support.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

const std::string PAGE_ROW = std::string(73, ' ') + "\r\n";

class ScratchFiles : public ::testing::Test {
 public:  // the cases of a table name the actions below
  TempDir dir;
  fs::path work = dir / "WORK";
  fs::path victim = dir / "victim.txt";  // a file of the user's outside the program's folder
  DosServices dos{(fs::create_directories(dir / "WORK"), dir.path().string()), {}, work.string()};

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
};

TEST_F(ScratchFiles, ALinkInThePlaceOfAFileIsNeverFollowed) {
  struct Case {
    const char* link;           // the name planted as a link to the victim
    bool (ScratchFiles::*run)();
    bool done;                  // whether the write goes ahead (through a file of its own)
    const char* written;        // the file that then holds the program's text, not a link
  };
  const Case cases[] = {
      {"SORAN.$$$", &ScratchFiles::record, true, "SORAN.DAT"},
      {"SORAN.$$$", &ScratchFiles::save, true, "SORAN.DEF"},
      {"SORAN.DAT", &ScratchFiles::record, true, "SORAN.DAT"},
      {"SORAN.DEF", &ScratchFiles::save, true, "SORAN.DEF"},
      {"BOOK.$$$", &ScratchFiles::add_phrase, true, "BOOK.WRD"},
      {"BOOK.WRD", &ScratchFiles::add_phrase, true, "BOOK.WRD"},
      // The clippings are added to the file in place: a link there is refused.
      {"BOOK.CUT", &ScratchFiles::clip, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    for (const auto& e : fs::directory_iterator(work)) fs::remove(e.path());
    fs::create_symlink(victim, work / c.link);
    EXPECT_EQ((this->*c.run)(), c.done);
    EXPECT_EQ(read_file(victim), "the user's file\r\n");
    if (c.written) {
      EXPECT_FALSE(fs::is_symlink(work / c.written));
      EXPECT_TRUE(fs::is_regular_file(work / c.written));
    }
    // No scratch file or link is left behind.
    for (const char* scratch : {"SORAN.$$$", "BOOK.$$$"}) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(work / scratch))) << scratch;
    }
  }
}

TEST_F(ScratchFiles, AFileAtAScratchNameGoesOnlyWhenTheProgramLeftItThere) {
  ASSERT_TRUE(create_history_file(dos));
  const std::string history = read_file(work / "SORAN.DAT");
  struct Case {
    const char* scratch;
    std::string content;
    bool (ScratchFiles::*run)();
    bool own;  // the file is a scratch file of the program's, left by a run that was killed
  };
  const Case cases[] = {
      {"SORAN.$$$", "", &ScratchFiles::record, true},
      {"SORAN.$$$", history.substr(0, 60), &ScratchFiles::record, true},
      {"SORAN.$$$", "##########################\r\n", &ScratchFiles::save, true},
      {"SORAN.$$$", "my notes\r\n", &ScratchFiles::record, false},
      {"SORAN.$$$", "my notes\r\n", &ScratchFiles::save, false},
      {"BOOK.$$$", PAGE_ROW + PAGE_ROW, &ScratchFiles::add_phrase, true},
      {"BOOK.$$$", "3,10,4,9\tP\t\t\r\n", &ScratchFiles::add_phrase, true},
      {"BOOK.$$$", "my notes\r\n", &ScratchFiles::add_phrase, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scratch + (": " + c.content.substr(0, 12)));
    write_file(work / "SORAN.DAT", history);
    fs::remove(work / "SORAN.DEF");
    fs::remove(work / "BOOK.WRD");
    write_file(work / c.scratch, c.content);
    EXPECT_EQ((this->*c.run)(), c.own);
    if (c.own) {
      EXPECT_FALSE(fs::exists(work / c.scratch));
    } else {
      EXPECT_EQ(read_file(work / c.scratch), c.content);
    }
    fs::remove(work / c.scratch);
  }
}

}  // namespace
}  // namespace soran
