// The batch converter on a source that fails while it is read: the book it would have made is
// incomplete, so an earlier book of that name must stay as it was.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;

TEST(BatchConversion, SourceThatFailsWhileReadLeavesTheEarlierBook) {
  // Reading this process image from its start fails with an I/O error, although the system
  // calls it a regular file: the one source at hand that opens and then cannot be read.
  const fs::path unreadable = "/proc/self/mem";
  if (!fs::exists(unreadable)) GTEST_SKIP() << "no " << unreadable;
  TempDir dir;
  const std::string earlier = std::string(73, 'x') + "\r\n";
  write_file(dir / "BOOK.SRN", earlier);
  std::string command = soran_convert_command({unreadable.string(), (dir / "BOOK.SRN").string()});
  command += ">/dev/null 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_EQ(read_file(dir / "BOOK.SRN"), earlier);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1) << "a scratch file was left beside the book";
}

}  // namespace
}  // namespace soran::test
