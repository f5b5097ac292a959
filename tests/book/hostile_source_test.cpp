// Sources that are not regular files: a pipe, a device and a folder are refused at once, never
// waited on or read for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "book/source_encoding.h"
#include "support/test_support.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(HostileSource, PipesDevicesAndFoldersAreRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "PIPE.TXT").c_str(), 0600), 0);  // nobody writes: a plain open waits
  fs::create_symlink("/dev/zero", dir / "ZERO.TXT");       // a device that never ends
  fs::create_directory(dir / "FOLDER.TXT");
  for (const char* name : {"PIPE.TXT", "ZERO.TXT", "FOLDER.TXT"}) {
    SCOPED_TRACE(name);
    const std::string path = (dir / name).string();
    auto opened = std::make_shared<std::atomic<bool>>(true);
    ASSERT_TRUE(finishes_within(5s, [path, opened] { *opened = open_source_text(path).file != nullptr; }))
        << "opening the source hangs";
    EXPECT_FALSE(*opened);
  }
}

}  // namespace
}  // namespace soran::test
