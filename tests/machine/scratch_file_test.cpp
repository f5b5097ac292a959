// The scratch file of a text on its way to the composer: it reads back what was written, it is
// never seen in the temporary folder (not while it is written, not after a kill), and a write it
// cannot take makes it give nothing.
#include <gtest/gtest.h>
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
