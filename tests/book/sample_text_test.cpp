// The demo story is kept twice: as written (UTF-8) and as the program reads it (Shift-JIS with
// CR LF). The two must say the same, and the story must show what it is there to show.
#include <gtest/gtest.h>

#include "convert_test_helpers.h"

namespace soran::test {
namespace {

TEST(SampleText, TheShiftJisFileIsTheUtf8StoryWithCrLf) {
  std::string utf8 = read_file(source_dir() / "data/demo/SAMPLE.utf8.txt");
  std::string sjis = read_file(source_dir() / "data/demo/SAMPLE.TXT");
  ASSERT_FALSE(utf8.empty());
  std::string converted;
  ASSERT_TRUE(utf8_to_sjis(utf8, converted, "?")) << "the story uses a character outside CP932";
  std::string with_crlf;
  for (char c : converted) {
    if (c == '\n') with_crlf += '\r';
    with_crlf += c;
  }
  EXPECT_EQ(sjis, with_crlf) << "regenerate SAMPLE.TXT from SAMPLE.utf8.txt";
}

TEST(SampleText, ShowsBracketsDigitsHalfWidthKanaAndAnIndentedDialogue) {
  std::string sjis = read_file(source_dir() / "data/demo/SAMPLE.TXT");
  EXPECT_NE(sjis.find(sj("「")), std::string::npos);
  EXPECT_NE(sjis.find(sj("『")), std::string::npos);
  EXPECT_NE(sjis.find(sj("（")), std::string::npos);
  EXPECT_NE(sjis.find(sj("……")), std::string::npos);
  EXPECT_NE(sjis.find("128"), std::string::npos);
  EXPECT_NE(sjis.find(sj("２")), std::string::npos);
  EXPECT_NE(sjis.find("\xCA\xDF"), std::string::npos) << "a half-width kana with its mark";
  EXPECT_NE(sjis.find("\n" + sj("　　「")), std::string::npos) << "an indented dialogue";
  Composed composed = compose_all(sjis);
  EXPECT_GE(composed.pages.size(), 3u);
}

}  // namespace
}  // namespace soran::test
