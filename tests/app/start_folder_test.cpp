// The start-up folder: the user's data folder as the desktop's conventions name it, and a
// folder made when it is missing.
#include <unistd.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "app/start_folder.h"
#include "support/test_support.h"

namespace soran {
namespace {

TEST(StartFolder, UserDataFolder) {
  EXPECT_EQ(user_data_folder("/data/me", "/home/me"), std::filesystem::path("/data/me/soran"));
  EXPECT_EQ(user_data_folder(nullptr, "/home/me"), std::filesystem::path("/home/me/.local/share/soran"));
  EXPECT_EQ(user_data_folder("", "/home/me"), std::filesystem::path("/home/me/.local/share/soran"));
  // A relative XDG_DATA_HOME is to be ignored, as the conventions say.
  EXPECT_EQ(user_data_folder("data", "/home/me"), std::filesystem::path("/home/me/.local/share/soran"));
  EXPECT_EQ(user_data_folder(nullptr, nullptr), std::nullopt);
  EXPECT_EQ(user_data_folder("rel", "also/rel"), std::nullopt);
}

// With the user's data folder the chooser starts where the person's files are: the folder of the
// file opened, or the home folder.
TEST(StartFolder, UserChooserStart) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "home" / "hanako");
  DosServices dos(dir.path().string(), {}, dir.path().string());
  EXPECT_EQ(user_chooser_start(dos, "A:\\TEXT\\NOVEL.TXT", "/x"), "A:\\TEXT\\");
  EXPECT_EQ(user_chooser_start(dos, "", (dir / "home" / "hanako").c_str()), "A:\\HOME\\HANAKO");
  EXPECT_EQ(user_chooser_start(dos, "", nullptr), "");
  EXPECT_EQ(user_chooser_start(dos, "", "relative"), "");
  EXPECT_EQ(user_chooser_start(dos, "", "/not/on/the/drives"), "");
}

class EnterStartFolder : public ::testing::Test {
 protected:
  void SetUp() override { before_ = std::filesystem::current_path(); }
  void TearDown() override { std::filesystem::current_path(before_); }
  test::TempDir dir;
  std::filesystem::path before_;
};

TEST_F(EnterStartFolder, MakesAMissingFolderWithItsParentsAndStartsThere) {
  std::filesystem::path folder = dir / "a" / "b c";
  std::string error;
  ASSERT_TRUE(enter_start_folder(folder, error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder));
  // A folder that is there already is simply entered.
  std::filesystem::current_path(before_);
  EXPECT_TRUE(enter_start_folder(folder, error)) << error;
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder));
}

TEST_F(EnterStartFolder, AFileInTheWayIsReportedAndLeftAlone) {
  test::write_file(dir / "notes", "mine");
  std::string error;
  EXPECT_FALSE(enter_start_folder(dir / "notes", error));
  EXPECT_NE(error.find("notes"), std::string::npos) << error;
  EXPECT_FALSE(enter_start_folder(dir / "notes" / "sub", error));
  EXPECT_EQ(test::read_file(dir / "notes"), "mine");
  EXPECT_EQ(std::filesystem::current_path(), before_);
}

}  // namespace
}  // namespace soran
