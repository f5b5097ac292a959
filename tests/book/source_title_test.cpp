// The title a source gives itself: its first line that holds text, as the title entry offers it.
#include <gtest/gtest.h>
#include <string>

#include "book/source_title.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran {
namespace {

using test::TempDir;
using test::write_file;

TEST(SourceTitle, TheFirstLineThatHoldsTextWithoutTheSpacesAroundIt) {
  struct Case {
    const char* name;
    std::string text;
    // The width is in bytes of Shift-JIS, where each of these kanji takes two. The thirteen kanji
    // cut to 24 make 26 bytes, so twelve stay. With a width of 5, two kanji fill 4 bytes and the
    // third would end at byte 6, so the title is one byte short of the field.
    size_t width;
    std::string title;
  } cases[] = {
      {"a library text's title line", sj("吾輩は猫である\r\n夏目漱石\r\n"), 24, sj("吾輩は猫である")},
      {"blank and space-only lines skipped", "\r\n  \t\r\n" + sj("　　第一章　") + " \r\n", 24, sj("第一章")},
      {"cut to the field, never inside a character", sj("一二三四五六七八九十壱弐参"), 24,
       sj("一二三四五六七八九十壱弐")},
      {"an odd width leaves the character out", sj("一二三"), 5, sj("一二")},
      {"control bytes left out", "ab\x01" "c\r\n", 24, "abc"},
      {"no line holds text", "\r\n\r\n" + sj("　") + "\r\n", 24, ""},
      {"an empty text", "", 24, ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file. The handle from the case before is already gone, because
    // it lives inside the loop body.
    write_file(dir / "S.TXT", c.text);
    auto source = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
    ASSERT_TRUE(source);
    EXPECT_EQ(source_title(*source, c.width), c.title);
    EXPECT_EQ(source->tell(), 0) << "put back at its start for the composer";
  }
}

}  // namespace
}  // namespace soran
