/*
 * Checks how the paths of a book's phrase, clipping and annotation files are derived from the
 * book's own path, as plain text and without a file on disk.
 */
#include <gtest/gtest.h>

#include "records/companion_files.h"
#include "text/system_text.h"

namespace soran {
namespace {

TEST(CompanionFiles, NamedAfterTheLastNameCutAtItsFirstFullStop) {
  struct Case {
    std::string book, base;
    bool companions;
  };
  const Case cases[] = {
      {"A:\\BOOKS\\NOVEL.SRN", "A:\\BOOKS\\NOVEL", true},
      {"A:\\BOOKS\\MY.DIR\\NOVEL.SRN", "A:\\BOOKS\\MY.DIR\\NOVEL", true},
      {"NOVEL.SRN", "NOVEL", true},
      {"A:NOVEL.X.SRN", "A:NOVEL", true},
      {"A:\\BOOKS\\NOVEL", "A:\\BOOKS\\NOVEL", true},
      {"..\\W3\\V\\KEEP.SRN", "..\\W3\\V\\KEEP", true},
      // 表 is 95 5C: its second byte is no separator, so the last name is the whole 表紙.
      {"A:\\" + sj("表紙") + ".SRN", "A:\\" + sj("表紙"), true},
      {"A:\\BOOKS.SRN\\", "A:\\BOOKS.SRN\\", false},
      {"A:\\X\\.SRN", "A:\\X\\", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(companion_base(c.book), c.base) << c.book;
    // The answer is false where the base ends in a separator: in A:\X\.SRN the last name is cut to
    // nothing, which leaves no name to put an ending on.
    EXPECT_EQ(names_companions(c.book), c.companions) << c.book;
  }
  EXPECT_EQ(phrase_file_path("A:\\MY.DIR\\NOVEL.SRN"), "A:\\MY.DIR\\NOVEL.WRD");
  EXPECT_EQ(clipping_file_path("A:\\MY.DIR\\NOVEL.SRN"), "A:\\MY.DIR\\NOVEL.CUT");
  EXPECT_EQ(annotation_file_path("A:\\MY.DIR\\NOVEL.SRN"), "A:\\MY.DIR\\NOVEL.RBY");
}

}  // namespace
}  // namespace soran
