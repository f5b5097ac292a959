#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "records/page_look_file.h"
#include "support/test_support.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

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
  EXPECT_FALSE(fs::exists(dir / "SORAN.VW$"));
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
  // Written, the choice takes the name as a file of its own: nothing is written into the pipe.
  EXPECT_TRUE(save_page_look(dos, PageLook::AsTheMachineDrew));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  EXPECT_EQ(load_page_look(dos), PageLook::AsTheMachineDrew);
}

TEST_F(PageLookFileTest, AFullDiskKeepsTheOldChoice) {
  ASSERT_TRUE(save_page_look(dos, PageLook::AsTheMachineDrew));
  dos.simulate_free_space(1, 4);
  EXPECT_FALSE(save_page_look(dos, PageLook::Printed));
  EXPECT_EQ(read_file(file), "page=machine\r\n");
  EXPECT_FALSE(fs::exists(dir / "SORAN.VW$"));
}

// A scratch file that a killed run left behind is the program's own and goes; a user's file
// at that name stays, and the choice is not written.
TEST_F(PageLookFileTest, AScratchFileLeftBehind) {
  write_file(dir / "SORAN.VW$", "page=printed\r\n");
  EXPECT_TRUE(save_page_look(dos, PageLook::AsTheMachineDrew));
  EXPECT_EQ(read_file(file), "page=machine\r\n");
  write_file(dir / "SORAN.VW$", "a letter\r\n");
  EXPECT_FALSE(save_page_look(dos, PageLook::Printed));
  EXPECT_EQ(read_file(dir / "SORAN.VW$"), "a letter\r\n");
  EXPECT_EQ(read_file(file), "page=machine\r\n");
}

}  // namespace
}  // namespace soran
