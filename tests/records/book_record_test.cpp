// What makes a book the person's (a record, phrases, clippings), and the free name a new book of
// the same name takes instead.
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <string>

#include "records/book_record.h"
#include "support/test_support.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

// dir is the host's view of the folder and dos the program's view of the same one, so a file
// written through the first is seen by the second. dir stands first because dos is built from its
// path.
class BookRecord : public ::testing::Test {
 public:
  TempDir dir;
  DosServices dos{dir.path().string(), {}, dir.path().string()};
  // Makes a new history file, header included, and puts raw record lines after it; without the
  // header the first lines would be skipped in its place.
  void history(const std::string& records) {
    ASSERT_TRUE(create_history_file(dos));
    write_file(dir / "SORAN.DAT", test::read_file(dir / "SORAN.DAT") + records);
  }
};

TEST_F(BookRecord, ARecordPhrasesOrClippingsKeepTheName) {
  struct Case {
    const char* name;
    std::function<void(BookRecord&)> make;
    bool kept;
  } cases[] = {
      {"the book alone", [](BookRecord&) {}, false},
      {"an empty phrase file, as opening the book leaves it", [](BookRecord& t) { write_file(t.dir / "NOVEL.WRD", ""); },
       false},
      {"a record of another book", [](BookRecord& t) { t.history("  1,  1,OTHER.SRN,x\r\n"); }, false},
      {"its record", [](BookRecord& t) { t.history("  4,  9,NOVEL.SRN,x\r\n"); }, true},
      {"its record under its full path, in small letters",
       [](BookRecord& t) { t.history("  4,  9,a:\\NOVEL.SRN,x\r\n"); }, true},
      {"phrases", [](BookRecord& t) { write_file(t.dir / "NOVEL.WRD", "1,44,5,6\tx\ty\tz\r\n"); }, true},
      {"clippings", [](BookRecord& t) { write_file(t.dir / "NOVEL.CUT", "x\r\n"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so the history left by one would make the phrases case true
    // without its phrases. Removing a missing file is no error.
    for (const char* name : {"NOVEL.SRN", "NOVEL.WRD", "NOVEL.CUT", "SORAN.DAT"}) fs::remove(dir / name);
    write_file(dir / "NOVEL.SRN", "book");
    c.make(*this);
    EXPECT_EQ(book_has_record_or_notes(dos, "NOVEL.SRN"), c.kept);
  }
}

TEST_F(BookRecord, LookingForARecordMakesNoHistoryFile) {
  write_file(dir / "NOVEL.SRN", "book");
  EXPECT_FALSE(book_has_record_or_notes(dos, "NOVEL.SRN"));
  // load_history makes a missing SORAN.DAT, so merely loading the list to look would leave a file
  // behind.
  EXPECT_FALSE(fs::exists(dir / "SORAN.DAT"));
}

TEST_F(BookRecord, TheFreeNameIsTheFirstThatNoFileOrRecordUses) {
  write_file(dir / "NOVEL.SRN", "book");
  EXPECT_EQ(free_book_path(dos, "NOVEL.SRN"), "NOVEL1.SRN");
  // Each of a book's files, and a record of a book that has gone, takes a number.
  write_file(dir / "NOVEL1.SRN", "book");
  // An empty phrase file takes a number here, though it does not count as notes in the first test.
  write_file(dir / "NOVEL2.WRD", "");
  write_file(dir / "NOVEL3.CUT", "x");
  write_file(dir / "NOVEL4.RBY", "");
  history("  1,  1,A:\\NOVEL5.SRN,x\r\n");
  EXPECT_EQ(free_book_path(dos, "NOVEL.SRN"), "NOVEL6.SRN");
  // The answer keeps the form of the path asked about, with or without the drive.
  EXPECT_EQ(free_book_path(dos, "A:\\NOVEL.SRN"), "A:\\NOVEL6.SRN");
}

}  // namespace
}  // namespace soran
