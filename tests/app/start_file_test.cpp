// The check of a file named on the command line, before anything is made: what is refused, in
// one line, and the DOS path of what is taken.
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "app/start_file.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran {
namespace {

namespace fs = std::filesystem;

class StartFileCheck : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir / "TEXT"); }
  DosServices dos() const { return DosServices(dir.path().string(), {}, dir.path().string()); }
  // The error for `path`, or "" when the file is taken.
  std::string refusal(const fs::path& path) {
    std::string error;
    std::optional<std::string> taken = start_file_dos_path(dos(), path, error);
    if (taken) return "";
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    return error;
  }
  test::TempDir dir;
};

TEST_F(StartFileCheck, WhatCannotBeOpenedIsRefusedWithItsReason) {
  test::write_file(dir / "TEXT" / "locked.txt", "x");
  chmod((dir / "TEXT" / "locked.txt").c_str(), 0);  // no read bit: refused for the administrator too
  ASSERT_EQ(mkfifo((dir / "TEXT" / "pipe").c_str(), 0644), 0);
  const std::pair<fs::path, const char*> cases[] = {
      {dir / "TEXT" / "missing.txt", "there is no file"},
      {dir / "NOFOLDER" / "missing.txt", "there is no file"},
      {dir / "TEXT", "is a folder"},
      {dir / "TEXT" / "locked.txt", "cannot read"},
      {dir / "TEXT" / "pipe", "not a plain file"},
  };
  for (const auto& [path, reason] : cases) {
    std::string error = refusal(path);
    EXPECT_NE(error.find(reason), std::string::npos) << path << ": " << error;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  }
}

TEST_F(StartFileCheck, AFileTakesItsDosPathOnTheDrives) {
  test::write_file(dir / "TEXT" / "story.txt", "x");
  test::write_file(dir / "TEXT" / "a long name.srn", "x");
  std::string error;
  EXPECT_EQ(start_file_dos_path(dos(), dir / "TEXT" / "story.txt", error), "A:\\TEXT\\STORY.TXT") << error;
  // A relative name is taken from the current folder of the process.
  fs::path before = fs::current_path();
  fs::current_path(dir / "TEXT");
  EXPECT_EQ(start_file_dos_path(dos(), "story.txt", error), "A:\\TEXT\\STORY.TXT") << error;
  fs::current_path(before);
  std::optional<std::string> alias = start_file_dos_path(dos(), dir / "TEXT" / "a long name.srn", error);
  ASSERT_TRUE(alias) << error;
  EXPECT_TRUE(alias->starts_with("A:\\TEXT\\") && alias->ends_with(".SRN")) << *alias;
  EXPECT_EQ(dos().host_path(*alias), (dir / "TEXT" / "a long name.srn").string());
  // Outside every drive nothing leads to it.
  DosServices elsewhere((dir / "TEXT").string(), {}, (dir / "TEXT").string());
  test::write_file(dir / "outside.txt", "x");
  EXPECT_FALSE(start_file_dos_path(elsewhere, dir / "outside.txt", error));
  EXPECT_NE(error.find("drives"), std::string::npos) << error;
}

TEST_F(StartFileCheck, ABookWhosePathTheHistoryCannotKeepIsRefused) {
  // 80 bytes is what the reading history keeps of a book's path.
  fs::path deep = dir.path();
  std::string dos_path = "A:";
  while (dos_path.size() < 80) {
    deep /= "FOLDER12";
    dos_path += "\\FOLDER12";
  }
  fs::create_directories(deep);
  test::write_file(deep / "BOOK.SRN", "x");
  test::write_file(deep / "BOOK.TXT", "x");
  EXPECT_NE(refusal(deep / "BOOK.SRN").find("longer than the reading history keeps"), std::string::npos);
  EXPECT_EQ(refusal(deep / "BOOK.TXT"), "");  // a source names only its book, which goes elsewhere
}

TEST(StartFile, BooksAreKnownByTheirExtensionInAnyCase) {
  for (const char* path : {"A:\\NOVEL.SRN", "A:\\X\\novel.srn", "A:\\X.Y\\B.Srn"}) EXPECT_TRUE(names_book(path)) << path;
  for (const char* path : {"A:\\NOVEL.TXT", "A:\\SRN", "A:\\X.SRN\\BOOK", "A:\\BOOK.SRN.TXT"}) {
    EXPECT_FALSE(names_book(path)) << path;
  }
}

}  // namespace
}  // namespace soran
