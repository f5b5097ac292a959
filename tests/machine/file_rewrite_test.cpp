// Where a rewrite puts its result, the names of its scratch files, the lock of a folder within one
// process, and a rewrite that is not committed.
#include <gtest/gtest.h>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "machine/file_rewrite.h"
#include "support/test_support.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::scratch_files_in;
using test::TempDir;
using test::write_file;

class FileRewriteTest : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path work = dir / "WORK";
  fs::path elsewhere = dir / "ELSE";
  // The comma expression makes both folders while the arguments are being evaluated, because WORK
  // has to exist when the services start in it. The only drive is A:, with WORK as its current
  // directory.
  DosServices dos{(fs::create_directories(dir / "WORK"), fs::create_directories(dir / "ELSE"), dir.path().string()),
                  {},
                  work.string()};
};

TEST_F(FileRewriteTest, TheFileReplacedIsTheOneAtTheNameOrTheOneItsLinkLeadsTo) {
  write_file(work / "PLAIN.DAT", "x");
  write_file(elsewhere / "target.dat", "x");
  fs::create_symlink(elsewhere / "target.dat", work / "LINKED.DAT");
  fs::create_symlink(elsewhere / "missing.dat", work / "DANGLING.DAT");
  fs::create_directory(work / "FOLDER.DAT");
  fs::create_symlink(elsewhere, work / "TOFOLDER.DAT");

  auto place = dos.rewrite_place("PLAIN.DAT");
  ASSERT_TRUE(place);
  EXPECT_EQ(place->host_file, (work / "PLAIN.DAT").string());
  EXPECT_EQ(place->host_folder, work.string());
  // The link is followed here, unlike in replace_file, so the new text reaches the target and the
  // link stays. The expected paths are canonical because the temporary folder may itself lie
  // behind a link.
  place = dos.rewrite_place("LINKED.DAT");
  ASSERT_TRUE(place);
  EXPECT_EQ(place->host_file, fs::canonical(elsewhere / "target.dat").string());
  EXPECT_EQ(place->host_folder, fs::canonical(elsewhere).string());
  place = dos.rewrite_place("NEW.DAT");
  ASSERT_TRUE(place);
  EXPECT_EQ(place->host_file, (work / "NEW.DAT").string());
  // No file can be put in place for a link to nothing, a folder, a link to a folder or a pattern.
  for (const char* refused : {"DANGLING.DAT", "FOLDER.DAT", "TOFOLDER.DAT", "*.DAT"}) {
    EXPECT_FALSE(dos.rewrite_place(refused)) << refused;
  }
}

TEST_F(FileRewriteTest, ScratchNamesAreNewEightThreeNamesTheDosLayerFinds) {
  std::set<std::string> names;
  // Keeps every scratch file open, so that all fifty exist side by side; a name given twice would
  // leave the set below short of 50.
  std::vector<std::unique_ptr<TextFile>> open;
  for (int i = 0; i < 50; ++i) {
    std::string name;
    open.push_back(create_unique_scratch(work.string(), name));
    ASSERT_TRUE(open.back());
    // SR and six more characters fill the eight places, so the name needs no alias and DOS finds
    // it as it stands.
    EXPECT_TRUE(std::regex_match(name, std::regex("SR[0-9A-Z]{6}\\.\\$\\$\\$"))) << name;
    EXPECT_EQ(dos.entry_kind(name), DosServices::EntryKind::File) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 50u);

  // The scratch goes into the folder of the file it is made for, not the current one; BOOK.SRN
  // itself need not exist.
  DosServices::NewScratch beside = dos.create_scratch_beside("A:\\ELSE\\BOOK.SRN");
  ASSERT_TRUE(beside.file);
  EXPECT_TRUE(beside.path.starts_with("A:\\ELSE\\SR")) << beside.path;
  EXPECT_EQ(dos.entry_kind(beside.path), DosServices::EntryKind::File);
}

TEST_F(FileRewriteTest, ARewriteNotCommittedLeavesTheFileAndNoScratch) {
  write_file(work / "KEEP.DAT", "old\r\n");
  {
    // Leaving this block destroys the rewrite without a commit, which must remove the scratch. The
    // text went there and not to KEEP.DAT, so the old file is whole.
    auto rewrite = FileRewrite::begin(dos, "KEEP.DAT");
    ASSERT_TRUE(rewrite);
    ASSERT_TRUE(rewrite->out().write("new\n"));
    EXPECT_EQ(scratch_files_in(work).size(), 1u);
  }
  EXPECT_EQ(read_file(work / "KEEP.DAT"), "old\r\n");
  EXPECT_TRUE(scratch_files_in(work).empty());

  auto rewrite = FileRewrite::begin(dos, "KEEP.DAT");
  ASSERT_TRUE(rewrite);
  ASSERT_TRUE(rewrite->out().write("new\n"));
  EXPECT_TRUE(rewrite->commit());
  EXPECT_EQ(read_file(work / "KEEP.DAT"), "new\r\n");
  EXPECT_TRUE(scratch_files_in(work).empty());
}

TEST_F(FileRewriteTest, AFolderHeldInThisProcessIsHeldAgainAtOnce) {
  // Stays held to the end of the test, so begin() meets a lock its own thread already has; one
  // that could not be taken twice would hang.
  FolderLock outer(work.string());
  ASSERT_TRUE(outer.held());
  // A rewrite inside another, of a file of the same folder, does not wait for itself.
  auto rewrite = FileRewrite::begin(dos, "INNER.DAT");
  ASSERT_TRUE(rewrite);
  ASSERT_TRUE(rewrite->out().write("x"));
  EXPECT_TRUE(rewrite->commit());
  EXPECT_EQ(read_file(work / "INNER.DAT"), "x");
}

TEST_F(FileRewriteTest, ThreadsOfOneProcessTakeTurnsAtAFolder) {
  // Each thread adds one to a count, again and again, through rewrites of one file: a rewrite
  // that read the count while another thread's was under way would lose that one's addition.
  constexpr int THREADS = 6, ROUNDS = 20;
  write_file(work / "COUNT.DAT", "0");
  std::vector<std::thread> threads;
  for (int n = 0; n < THREADS; ++n) {
    threads.emplace_back([this] {
      // Each thread has its own services, so the folder's lock is what keeps them apart.
      DosServices own{dir.path().string(), {}, work.string()};
      for (int round = 0; round < ROUNDS; ++round) {
        auto rewrite = FileRewrite::begin(own, "COUNT.DAT");
        // A failed assertion ends only this thread's function; the total at the end then falls
        // short as well.
        ASSERT_TRUE(rewrite);
        // The count must be read after begin(): two threads that both read 7 before it would both
        // write 8, and one addition would be lost.
        int count = std::stoi(read_file(work / "COUNT.DAT"));
        ASSERT_TRUE(rewrite->out().write(std::to_string(count + 1)));
        ASSERT_TRUE(rewrite->commit());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(read_file(work / "COUNT.DAT"), std::to_string(THREADS * ROUNDS));
}

}  // namespace
}  // namespace soran
