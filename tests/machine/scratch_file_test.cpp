// The scratch file of a text on its way to the composer: it reads back what was written, it is
// never seen in the temporary folder (not while it is written, not after a kill), and a write it
// cannot take makes it give nothing.
#include <gtest/gtest.h>
#include <cstring>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "machine/scratch_file.h"
#include "support/test_support.h"

namespace soran {
namespace {

using test::TempDir;
using test::TemporaryFolder;

std::string read_all(TextFile& file) {
  std::string text, line;
  while (file.gets(line, 1 << 16)) text += line;
  return text;
}

TEST(ScratchFile, ReadsBackWhatWasWrittenAndIsNeverSeenInTheFolder) {
  TempDir folder;
  TemporaryFolder tmp(folder.path());
  ScratchFile scratch;
  EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "nothing is made before the first bytes";
  std::string big(200 * 1024, 'x');
  ASSERT_TRUE(scratch.write("first line\r\n"));
  ASSERT_TRUE(scratch.write(""));
  ASSERT_TRUE(scratch.write(big + "\n"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  EXPECT_EQ(scratch.size(), 12 + big.size() + 1);
  auto text = scratch.read_back();
  ASSERT_TRUE(text);
  EXPECT_EQ(read_all(*text), "first line\n" + big + "\n");  // read as a text: the CR goes
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  EXPECT_FALSE(scratch.write("more")) << "the file is the reader's once handed over";

  ScratchFile empty;
  auto nothing = empty.read_back();
  ASSERT_TRUE(nothing);
  EXPECT_EQ(read_all(*nothing), "");
}

TEST(ScratchFile, AWriteItCannotTakeMakesItGiveNothing) {
  TempDir folder;
  {
    // A full disk: no file of this process may grow past 4 KB for the while.
    TemporaryFolder tmp(folder.path());
    ScratchFile scratch;
    bool first = false, second = false;
    test::with_file_size_limit(4096, [&] {
      first = scratch.write(std::string(3000, 'a'));
      second = scratch.write(std::string(3000, 'b'));
    });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(scratch.write("c")) << "once a write failed the text has a hole";
    EXPECT_FALSE(scratch.read_back());
  }
  {
    // No temporary folder at all.
    TemporaryFolder tmp(folder / "gone");
    ScratchFile scratch;
    EXPECT_FALSE(scratch.write("a"));
    EXPECT_FALSE(scratch.read_back());
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(ScratchFile, KeepsASmallTextInMemoryAndALargerOneInItsFile) {
  TempDir folder;
  TemporaryFolder tmp(folder.path());
  {
    // Within the allowance nothing reaches the disk: a full disk does not matter.
    ScratchFile scratch(1000, 10);
    bool wrote = false;
    test::with_file_size_limit(0, [&] { wrote = scratch.write("line\r\n") && scratch.write(std::string(994, 'k')); });
    EXPECT_TRUE(wrote);
    EXPECT_EQ(scratch.size(), 1000u);
    auto text = scratch.read_back();
    ASSERT_TRUE(text);
    EXPECT_EQ(read_all(*text), "line\n" + std::string(994, 'k'));
    EXPECT_FALSE(scratch.write("more")) << "the text is the reader's once handed over";
  }
  {
    // The write that outgrows it takes what was kept to the file, in its order.
    ScratchFile scratch(1000);
    std::string big(3000, 'b');
    ASSERT_TRUE(scratch.write("first\n"));
    ASSERT_TRUE(scratch.write(big));
    ASSERT_TRUE(scratch.write("\nlast"));
    EXPECT_EQ(scratch.size(), 6 + big.size() + 5);
    auto text = scratch.read_back();
    ASSERT_TRUE(text);
    EXPECT_EQ(read_all(*text), "first\n" + big + "\nlast");
  }
  {
    // A full disk then fails it, as any scratch file.
    ScratchFile scratch(1000);
    bool wrote = true;
    test::with_file_size_limit(4096, [&] { wrote = scratch.write(std::string(800, 'a')) && scratch.write(std::string(8000, 'b')); });
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(scratch.read_back());
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// A writer that makes its bytes in place (a conversion) gets room while the text is in memory,
// takes what it filled of it, and writes as usual once the room would outgrow the allowance.
TEST(ScratchFile, RoomInMemoryIsFilledInPlaceUntilTheTextOutgrowsIt) {
  TempDir folder;
  TemporaryFolder tmp(folder.path());
  ScratchFile scratch(100);
  char* at = scratch.room(40);
  ASSERT_NE(at, nullptr);
  std::memcpy(at, "made in place", 13);
  scratch.commit(13);  // less than the room asked for
  ASSERT_TRUE(scratch.write("|written|"));
  EXPECT_EQ(scratch.room(79), nullptr) << "13 + 9 bytes kept: 78 fit, 79 do not";
  ASSERT_TRUE(scratch.write(std::string(100, 'x')));  // to the file, with what was kept
  EXPECT_EQ(scratch.room(1), nullptr) << "no room once the text is in its file";
  EXPECT_EQ(scratch.size(), 13u + 9u + 100u);
  auto text = scratch.read_back();
  ASSERT_TRUE(text);
  EXPECT_EQ(read_all(*text), "made in place|written|" + std::string(100, 'x'));
}

TEST(ScratchFile, AKilledWriterLeavesNothingBehind) {
  TempDir folder;
  TemporaryFolder tmp(folder.path());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ScratchFile scratch;
    bool wrote = scratch.write(std::string(64 * 1024, 'x'));
    char byte = wrote ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    for (;;) pause();  // killed here, the file still open and being written
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(byte, 'y');
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace soran
