/*
 * Checks the functions that take Shift-JIS DOS paths apart as text, using characters whose second
 * byte equals a backslash to catch any scan that goes byte by byte.
 */
#include <gtest/gtest.h>
#include <string>

#include "machine/dos_paths.h"
#include "text/system_text.h"

namespace soran {
namespace {

// 表 is 95h 5Ch and ソ 83h 5Ch: their second byte is no separator.
const std::string HYO = sj("表");

TEST(DosPaths, TheLastNameBeginsAfterTheLastBackslashThatIsACharacterOfItsOwn) {
  struct Case {
    std::string path, last_name;
  };
  const Case cases[] = {
      {"A:\\TEXT\\NOVEL.TXT", "NOVEL.TXT"},
      {"A:NOVEL.TXT", "NOVEL.TXT"},
      {"NOVEL.TXT", "NOVEL.TXT"},
      {"A:\\TEXT\\", ""},
      {"..\\UP/DOWN.TXT", "DOWN.TXT"},
      {"A:\\TEXT\\" + HYO + sj("紙") + ".TXT", HYO + sj("紙") + ".TXT"},
      {"A:\\" + HYO + "\\" + sj("ソ") + ".TXT", sj("ソ") + ".TXT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.path.substr(dos_last_name_start(c.path)), c.last_name) << sjis_to_utf8(c.path);
  }
  // The lower-case drive letter counts like its capital, A being 1 and B 2, and the 5Ch inside 表
  // does not split the first name in two.
  DosPath parsed = parse_dos_path("b:\\" + HYO + "\\X.TXT");
  EXPECT_EQ(parsed.drive, 2);
  EXPECT_TRUE(parsed.from_root);
  EXPECT_EQ(parsed.names, (std::vector<std::string>{HYO, "X.TXT"}));
}

TEST(DosPaths, FinalBackslashAndDrive) {
  EXPECT_TRUE(ends_with_backslash("A:\\"));
  EXPECT_TRUE(ends_with_backslash("A:\\TEXT\\"));
  EXPECT_FALSE(ends_with_backslash("A:\\TEXT"));
  EXPECT_FALSE(ends_with_backslash(""));
  std::string hyo = "A:\\" + HYO;
  // The last byte is 5Ch but belongs to 表, so the path still needs a separator of its own.
  EXPECT_FALSE(ends_with_backslash(hyo));
  EXPECT_EQ(with_final_backslash(hyo), hyo + "\\");
  EXPECT_EQ(with_final_backslash("A:\\TEXT\\"), "A:\\TEXT\\");
  EXPECT_EQ(with_final_backslash("A:"), "A:\\");
  // An empty path stays empty, because a lone backslash would name the root instead of the current
  // directory.
  EXPECT_EQ(with_final_backslash(""), "");

  EXPECT_EQ(drive_of_path("A:\\X"), 1);
  EXPECT_EQ(drive_of_path("c:X"), 3);
  EXPECT_EQ(drive_of_path("X.SRN"), 0);
  EXPECT_EQ(drive_of_path("1:\\X"), 0);
  EXPECT_EQ(drive_of_path(":"), 0);
}

}  // namespace
}  // namespace soran
