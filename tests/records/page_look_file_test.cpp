#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "records/page_look_file.h"
#include "support/test_support.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// The names in a folder, sorted.
std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PageLookFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  DosServices dos{dir.path().string(), {}, dir.path().string()};
  fs::path file = dir / "SORAN.VEW";
};

TEST_F(PageLookFileTest, KeepsTheChoiceInOneLine) {
  EXPECT_EQ(load_page_look(dos), PageLook::Printed) << "no file: printed";
  ASSERT_TRUE(save_page_look(dos, PageLook::AsTheMachineDrew));
  EXPECT_EQ(read_file(file), "page=machine\r\n");
  EXPECT_EQ(load_page_look(dos), PageLook::AsTheMachineDrew);
  ASSERT_TRUE(save_page_look(dos, PageLook::Printed));
  EXPECT_EQ(read_file(file), "page=printed\r\n");
  EXPECT_EQ(load_page_look(dos), PageLook::Printed);
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"SORAN.VEW"}) << "no scratch file stays";
}

// What is not one of the two lines reads as printed, and the reading takes no more than a line.
TEST_F(PageLookFileTest, AnyOtherContentIsPrinted) {
  const std::string contents[] = {
      "page=machine",                          // no line end: still the machine's look
      "",
      "page=machine and more\r\n",
      std::string(10'000'000, 'x'),
      std::string("page=mach\0ine\r\n", 15),
  };
  for (const std::string& c : contents) {
    write_file(file, c);
    EXPECT_EQ(load_page_look(dos), c == "page=machine" ? PageLook::AsTheMachineDrew : PageLook::Printed)
        << c.substr(0, 30);
  }
}

TEST_F(PageLookFileTest, APipeIsNotWaitedOn) {
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(load_page_look(dos), PageLook::Printed);
  // Nor written into, nor put aside: the choice is not kept, and the pipe stays.
  EXPECT_FALSE(save_page_look(dos, PageLook::AsTheMachineDrew));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(file)));
}

TEST_F(PageLookFileTest, AFullDiskKeepsTheOldChoice) {
  ASSERT_TRUE(save_page_look(dos, PageLook::AsTheMachineDrew));
  dos.simulate_free_space(1, 4);
  EXPECT_FALSE(save_page_look(dos, PageLook::Printed));
  EXPECT_EQ(read_file(file), "page=machine\r\n");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"SORAN.VEW"});
}

// A folder where the file would be: nothing to read, nothing written, the folder stays.
TEST_F(PageLookFileTest, AFolderInTheWay) {
  fs::create_directory(file);
  EXPECT_EQ(load_page_look(dos), PageLook::Printed);
  EXPECT_FALSE(save_page_look(dos, PageLook::AsTheMachineDrew));
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"SORAN.VEW"});
}

}  // namespace
}  // namespace soran
