/*
 * Pins down how a DOS path is cut into drive, directory, base and extension, how a book's path is
 * formed from a folder and a source name, and how a number is worked into such a path. Paths are
 * Shift JIS bytes, so many cases use characters whose second byte equals a backslash or a small
 * letter, which must not be taken for one. The other cases sit on the length limits, where a part
 * is cut or the whole path is refused with nullopt.
 */
#include <gtest/gtest.h>

#include "book/book_path.h"
#include "text/system_text.h"

namespace soran {
namespace {

TEST(SplitPath, TheMsDosWay) {
  struct Case {
    std::string path;
    PathParts parts;
  };
  const std::string hyou = "\x95\x5C";  // 表: its trail byte is a backslash
  const std::string tsu = "\x83\x63";   // ツ
  // Expected parts stand in the order drive, dir, base, ext. Leading spaces are dropped, the
  // extension keeps its dot, and a last "." or ".." belongs to the directory. The base holds 8
  // bytes and the extension 4 with its dot: seven letters and ツ make 9, so ツ goes whole.
  std::vector<Case> cases = {
      {"C:\\TEXT\\NOVEL.TXT", {"C:", "\\TEXT\\", "NOVEL", ".TXT"}},
      {"NOVEL.TXT", {"", "", "NOVEL", ".TXT"}},
      {"   A:\\B\\C.D", {"A:", "\\B\\", "C", ".D"}},
      {"c:novel", {"c:", "", "novel", ""}},
      {"C:\\", {"C:", "\\", "", ""}},
      {"\\A.B\\FILE", {"", "\\A.B\\", "FILE", ""}},
      {"A.B.C", {"", "", "A.B", ".C"}},
      {"NOTE.", {"", "", "NOTE", "."}},
      {"C:\\DIR\\..", {"C:", "\\DIR\\..", "", ""}},
      {".", {"", ".", "", ""}},
      {"LONGFILENAME.TEXT", {"", "", "LONGFILE", ".TEX"}},
      {"C:\\" + hyou + ".TXT", {"C:", "\\", hyou, ".TXT"}},
      {"C:\\" + hyou + "\\" + tsu + ".TXT", {"C:", "\\" + hyou + "\\", tsu, ".TXT"}},
      {"ABCDEFG" + tsu + ".TXT", {"", "", "ABCDEFG", ".TXT"}},  // a character is not cut in two
      {"", {"", "", "", ""}},
      {"   ", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PathParts got = split_path(c.path);
    EXPECT_EQ(got.drive, c.parts.drive);
    EXPECT_EQ(got.dir, c.parts.dir);
    EXPECT_EQ(got.base, c.parts.base);
    EXPECT_EQ(got.ext, c.parts.ext);
  }
}

TEST(SplitPath, LooksAtEightyBytesAndCutsTheDirectory) {
  std::string dir = "C:\\" + std::string(70, 'D') + "\\";
  PathParts parts = split_path(dir + "FILE.TXT");  // 82 bytes, of which 80 reach ".T"
  // The offset 2 skips "C:", which is returned as the drive.
  EXPECT_EQ(parts.dir, dir.substr(2, PATH_DIR_BYTES));
  EXPECT_EQ(parts.base, "FILE");
  EXPECT_EQ(parts.ext, ".T");
}

TEST(BookFilePath, BookDirInCapitalsAndTheSourceBaseName) {
  struct Case {
    std::string book_dir, source, book;
  };
  const std::string tsu = "\x83\x63";  // ツ: its trail byte is a small c
  const std::string hyoshi = "\x95\x5C\x8E\x86";  // 表紙
  // Only the source's base is used; its drive and folder are dropped. Raising the folder to
  // capitals must pass over the 63h in ツ, or it would become another character.
  std::vector<Case> cases = {
      {"a:\\books\\", "C:\\TEXT\\NOVEL.TXT", "A:\\BOOKS\\NOVEL.SRN"},
      {"", "C:\\TEXT\\NOVEL.TXT", "NOVEL.SRN"},
      {"", "C:\\TEXT\\LONGFILENAME.TXT", "LONGFILE.SRN"},
      {"", "README", "README.SRN"},
      {"c:\\" + tsu + "\\", "A:\\X.TXT", "C:\\" + tsu + "\\X.SRN"},
      // 表 is 95h 5Ch: its second byte is not the backslash before 紙.
      {"", "A:\\TEXT\\" + hyoshi + ".TXT", hyoshi + ".SRN"},
      {"A:\\", hyoshi + ".TXT", "A:\\" + hyoshi + ".SRN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book);
    EXPECT_EQ(book_file_path(c.book_dir, c.source), c.book);
  }
}

TEST(BookFilePath, APathBeyondEightyOneBytesIsRefused) {
  std::string dir = "A:\\" + std::string(64, 'D') + "\\";  // 68 bytes
  // 68 bytes and the 12 of ABCDEFGH.SRN make 80. The folder is joined as it stands, so each added
  // letter lengthens the path by one byte, and 82 is refused.
  EXPECT_EQ(book_file_path(dir, "C:\\ABCDEFGH.TXT")->size(), 80u);
  EXPECT_EQ(book_file_path(dir + "X", "C:\\ABCDEFGH.TXT")->size(), 81u);
  EXPECT_EQ(book_file_path(dir + "XY", "C:\\ABCDEFGH.TXT"), std::nullopt);
}

TEST(NumberedBookPath, TheNumberFollowsTheBaseWithinEightBytes) {
  const std::string hyoshi = "\x95\x5C\x8E\x86";  // 表紙, whose first trail byte is 5Ch
  struct Case {
    std::string book;
    int n;
    std::optional<std::string> numbered;
  } cases[] = {
      {"NOVEL.SRN", 1, "NOVEL1.SRN"},
      {"A:\\BOOKS\\NOVEL.SRN", 12, "A:\\BOOKS\\NOVEL12.SRN"},
      {"LONGNAME.SRN", 1, "LONGNAM1.SRN"},
      {"LONGNAME.SRN", 10, "LONGNA10.SRN"},
      {"A:\\MY.DIR\\NOVEL.SRN", 2, "A:\\MY.DIR\\NOVEL2.SRN"},
      // A double-byte character that the digits would split goes whole.
      {hyoshi + hyoshi + ".SRN", 1, hyoshi + "\x95\x5C" + "1.SRN"},
      {"A:\\" + hyoshi + ".SRN", 3, "A:\\" + hyoshi + "3.SRN"},
      {"NOVEL.SRN", 1234567, "N1234567.SRN"},
      {"NOVEL.SRN", 12345678, std::nullopt},
      {"NOVEL.SRN", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book + " " + std::to_string(c.n));
    EXPECT_EQ(numbered_book_path(c.book, c.n), c.numbered);
  }
}

}  // namespace
}  // namespace soran
