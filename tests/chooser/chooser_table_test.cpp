/*
 * Builds a small folder tree on disk and checks the list that read_chooser_entries makes of it.
 * Directories take the slots from 1 up and files follow from first_file to last, each group in
 * name order. The fixture makes the tree anew for every test, and tests that need an empty or a
 * large folder add it themselves. Paths are given in DOS form, with A: standing for the temporary
 * folder.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

#include "chooser/chooser_table.h"
#include "support/test_support.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

// Slot 0 holds no entry, so the names are taken from slot 1 up to and including last.
std::vector<std::string> names(const ChooserList& list) {
  std::vector<std::string> out;
  for (int slot = 1; slot <= list.last; ++slot) out.push_back(list[slot].name);
  return out;
}

class ChooserTable : public ::testing::Test {
 protected:
  // Must stay declared before dos, whose initialiser uses its path: members are initialised in the
  // order of their declaration.
  TempDir dir;
  DosServices dos{dir.path().string(), {}, dir.path().string()};

  void SetUp() override {
    fs::create_directories(dir / "WORK" / "SUB");
    // A folder with an extension, to show that the extension filter leaves directories in the
    // list.
    fs::create_directories(dir / "WORK" / "CHILD.DIR");
    fs::create_directories(dir / "WORK" / ".cache");
    write_file(dir / "WORK" / "NOVEL.TXT", "12345");
    // Written after NOVEL.TXT but expected before it, so the order of the list cannot come from
    // the order of creation.
    write_file(dir / "WORK" / "NOTES.DOC", "1");
    write_file(dir / "WORK" / ".hidden.txt", "secret");
    write_file(dir / "ROOT.TXT", "");
    dos = DosServices(dir.path().string(), {}, dir.path().string());
  }
};

TEST_F(ChooserTable, DirectoriesComeFirstThenTheFilesWithTheirSizes) {
  ChooserList list = read_chooser_entries(dos, "A:\\WORK\\", "*");
  // The names that begin with a dot, .cache and .hidden.txt, are left out, while "." and ".."
  // stay.
  EXPECT_EQ(names(list), (std::vector<std::string>{".", "..", "CHILD.DIR", "SUB", "NOTES.DOC", "NOVEL.TXT"}));
  EXPECT_EQ(list.first_file, 5);
  EXPECT_EQ(list.last, 6);
  EXPECT_TRUE(list.is_directory(4));
  EXPECT_FALSE(list.is_directory(5));
  EXPECT_EQ(list[6].size, 5u);
  EXPECT_EQ(list[3].size, 0u);
}

TEST_F(ChooserTable, SourceExtensionChoosesFilesButNeverDirectories) {
  ChooserList list = read_chooser_entries(dos, "A:\\WORK\\", "TXT");
  EXPECT_EQ(names(list), (std::vector<std::string>{".", "..", "CHILD.DIR", "SUB", "NOVEL.TXT"}));
  // An extension no file has leaves the directories.
  EXPECT_EQ(read_chooser_entries(dos, "A:\\WORK\\", "XYZ").last, 4);
  // An empty extension lists every file, as "*" does.
  EXPECT_EQ(read_chooser_entries(dos, "A:\\WORK\\", "").last, 6);
}

TEST_F(ChooserTable, RootHasNoDotEntries) {
  ChooserList list = read_chooser_entries(dos, "A:\\", "*");
  EXPECT_EQ(names(list), (std::vector<std::string>{"WORK", "ROOT.TXT"}));
  // WORK is the only directory and takes slot 1, so the files begin at slot 2.
  EXPECT_EQ(list.first_file, 2);
}

TEST_F(ChooserTable, EmptyFolderAndMissingFolderGiveNothing) {
  fs::create_directories(dir / "EMPTY");
  ChooserList empty = read_chooser_entries(dos, "A:\\EMPTY\\", "*");
  EXPECT_EQ(names(empty), (std::vector<std::string>{".", ".."}));
  ChooserList missing = read_chooser_entries(dos, "A:\\NONE\\", "*");
  EXPECT_EQ(missing.last, 0);
  // With last at 0 and first_file at 1, the range of files is empty and a loop from first_file to
  // last does nothing.
  EXPECT_EQ(missing.first_file, 1);
  ASSERT_GE(missing.slots.size(), 2u);  // slot 1 is there for the placeholder
}

TEST_F(ChooserTable, EveryEntryOfALargeFolderIsListed) {
  fs::create_directories(dir / "MANY");
  for (int i = 0; i < 10; ++i) fs::create_directories(dir / "MANY" / test::numbered("D", i));
  // Starting at 10000 gives every name five digits, so name order is also number order and the
  // first and last names can be foretold.
  for (int i = 0; i < 5000; ++i) write_file(dir / "MANY" / test::numbered("F", 10000 + i, ".TXT"), "x");
  ChooserList list = read_chooser_entries(dos, "A:\\MANY\\", "*");
  EXPECT_EQ(list.first_file, 13);  // ".", "..", D0..D9
  ASSERT_EQ(list.last, 12 + 5000);
  EXPECT_EQ(list[13].name, "F10000.TXT");
  EXPECT_EQ(list[list.last].name, "F14999.TXT");
  // One more than last, for the unused slot 0: 12 directories and 5000 files need 5013 slots.
  EXPECT_EQ(list.slots.size(), static_cast<size_t>(list.last) + 1);
}

}  // namespace
}  // namespace soran
