#include <gtest/gtest.h>
#include <stdlib.h>
#include <filesystem>
#include <string>

#include "book/source_encoding.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran {
namespace {

using test::TempDir;
using test::write_file;

struct DetectCase {
  const char* what;
  std::string bytes;
  bool utf8;
};

TEST(SourceEncoding, TellsUtf8FromShiftJis) {
  const DetectCase cases[] = {
      {"byte-order mark alone", "\xEF\xBB\xBF", true},
      {"byte-order mark before ASCII", "\xEF\xBB\xBF" "abc\r\n", true},
      {"byte-order mark before bytes that are no UTF-8", "\xEF\xBB\xBF\x82\xA0", true},
      {"Japanese in UTF-8", "吾輩は猫である。\r\n名前はまだ無い。\r\n", true},
      {"one kana among Latin letters", "caf\xC3\xA9 \xE3\x81\x82\n", true},
      {"a Japanese mark alone", "\xE3\x80\x82", true},
      {"a half-width katakana in UTF-8", "\xEF\xBD\xB1", true},
      {"a compatibility kanji", "\xEF\xA8\x8E", true},
      // Shift-JIS that happens to be valid UTF-8: a kanji lead byte and a half-width katakana.
      {"Shift-JIS katakana that read as a two-byte sequence", "Neko: \xC8\xBA\r\n", false},
      {"only two-byte sequences", "caf\xC3\xA9\n", false},
      {"a four-byte sequence", "\xF0\x9F\x98\x80", false},
      {"a three-byte sequence outside Japanese", "\xE2\x82\xAC 100", false},
      {"ASCII only", "plain text\r\n", false},
      {"empty", "", false},
      {"Shift-JIS kanji and kana", "\x8C\xE1\x94\x79\x82\xCD\x94\x4C\x82\xC5\x82\xA0\x82\xE9", false},
      {"sequence cut at the end, nothing Japanese before it", "ab\xE3\x81", false},
      // A file cut short in its last character is still the UTF-8 text it was.
      {"Japanese, then a sequence cut at the end", "\xE5\x90\xBE\xE8\xBC\xA9\xE3\x81", true},
      {"Japanese, then a four-byte sequence cut at the end", "\xE3\x81\x82\xF0\x9F\x98", true},
      {"Japanese, then a bad byte before the end", "\xE3\x81\x82\xE3\x81" "a", false},
      {"overlong form of '/'", "\xC0\xAF", false},
      {"overlong three-byte form", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"stray continuation byte", "a\x80z", false},
  };
  for (const DetectCase& c : cases) {
    EXPECT_EQ(is_utf8_source(c.bytes), c.utf8) << c.what;
  }
}

TEST(SourceEncoding, ScannerFollowsSequencesSplitAcrossPieces) {
  std::string text = "こんにちは";  // 3-byte sequences
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    Utf8Scanner scanner;
    scanner.feed(std::string_view(text).substr(0, cut));
    scanner.feed(std::string_view(text).substr(cut));
    EXPECT_TRUE(scanner.valid()) << "cut at " << cut;
    EXPECT_TRUE(scanner.has_japanese()) << "cut at " << cut;
  }
  // A sequence left unfinished at the end is the end of a file cut short: it does not count.
  Utf8Scanner unfinished;
  unfinished.feed("\xE3\x81");
  EXPECT_TRUE(unfinished.valid());
  EXPECT_FALSE(unfinished.failed());
  unfinished.feed("a");
  EXPECT_TRUE(unfinished.failed());  // followed by anything else it is not UTF-8
}

TEST(SourceEncoding, ConvertsToShiftJisKeepingLineEnds) {
  EXPECT_EQ(utf8_source_to_sjis("\xEF\xBB\xBF" "あ\r\nい\n"), "\x82\xA0\r\n\x82\xA2\n");
  // A character with no Shift-JIS form becomes the geta mark; the text goes on after it.
  EXPECT_EQ(utf8_source_to_sjis("a\xF0\x9F\x98\x80" "b"), "a\x81\xAC" "b");
  // The JIS forms of the wave dash and the minus that other converters give map to CP932.
  EXPECT_EQ(utf8_source_to_sjis("\xE3\x80\x9C\xE2\x88\x92"), "\x81\x60\x81\x7C");
  // Half-width katakana stay half-width.
  EXPECT_EQ(utf8_source_to_sjis("ｱｲ"), "\xB1\xB2");
}

TEST(SourceEncoding, OpensShiftJisFilesAsTheyAre) {
  TempDir dir;
  std::string sjis = "\x82\xA0\x82\xA2\r\nabc\r\n";
  write_file(dir / "s.txt", sjis);
  SourceText source = open_source_text((dir / "s.txt").string());
  ASSERT_TRUE(source.file);
  EXPECT_FALSE(source.converted);
  EXPECT_EQ(source.size, sjis.size());
  std::string line;
  ASSERT_TRUE(source.file->gets(line, 80));
  EXPECT_EQ(line, "\x82\xA0\x82\xA2\n");
}

TEST(SourceEncoding, OpensUtf8FilesInTheirShiftJisForm) {
  TempDir dir;
  TempDir scratch;
  std::string utf8 = "\xEF\xBB\xBF" "一行目\r\n二行目\r\n";
  write_file(dir / "u.txt", utf8);

  SourceText source;
  {
    test::TemporaryFolder tmp(scratch.path());
    source = open_source_text((dir / "u.txt").string());
  }

  ASSERT_TRUE(source.file);
  EXPECT_TRUE(source.converted);
  std::string expected = sj("一行目") + "\r\n" + sj("二行目") + "\r\n";
  EXPECT_EQ(source.size, expected.size());
  // The converted text leaves no file behind.
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));

  std::string line;
  ASSERT_TRUE(source.file->gets(line, 80));
  EXPECT_EQ(line, sj("一行目") + "\n");
  int64_t second = source.file->tell();
  ASSERT_TRUE(source.file->gets(line, 80));
  EXPECT_EQ(line, sj("二行目") + "\n");
  // Positions are those of the converted text, so a viewer can come back to a line.
  ASSERT_TRUE(source.file->seek(second));
  ASSERT_TRUE(source.file->gets(line, 80));
  EXPECT_EQ(line, sj("二行目") + "\n");
  EXPECT_EQ(std::string(test::read_file(dir / "u.txt")), utf8);  // the source is left alone
}

// A UTF-8 text cut off in its last character (a download broken off, a file cut to a size) is
// read as the UTF-8 it is, with 〓 for the fragment, not as Shift-JIS.
TEST(SourceEncoding, ReadsAUtf8FileCutInItsLastCharacterAsUtf8) {
  TempDir dir;
  std::string utf8;
  for (int i = 0; i < 20000; ++i) utf8 += "吾輩は猫である。\r\n";  // past the first piece read
  utf8 += "\xE5\x90";  // the first two bytes of 吾
  write_file(dir / "cut.txt", utf8);
  SourceText source = open_source_text((dir / "cut.txt").string());
  ASSERT_TRUE(source.file);
  EXPECT_TRUE(source.converted);
  std::string last;
  std::string line;
  while (source.file->gets(line, 1024)) last = line;
  EXPECT_EQ(last, "\x81\xAC");
}

// The byte-order mark alone makes a file UTF-8, through the path every source is read by: one
// with nothing Japanese in it, and one with a byte that is not UTF-8 (which becomes 〓).
TEST(SourceEncoding, AByteOrderMarkMakesAFileUtf8WhateverFollows) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string bytes, text;
  };
  const Case cases[] = {
      {"no Japanese", "\xEF\xBB\xBF" "plain ASCII\r\n", "plain ASCII\n"},
      {"a byte that is not UTF-8", "\xEF\xBB\xBF" "a\x82" "b\r\n", "a\x81\xAC" "b\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir / "bom.txt", c.bytes);
    SourceText source = open_source_text((dir / "bom.txt").string());
    ASSERT_TRUE(source.file);
    EXPECT_TRUE(source.converted);
    std::string line;
    ASSERT_TRUE(source.file->gets(line, 80));
    EXPECT_EQ(line, c.text);
    EXPECT_FALSE(source.file->gets(line, 80));
  }
}

TEST(SourceEncoding, MissingFileOrFolderCannotBeOpened) {
  TempDir dir;
  EXPECT_FALSE(open_source_text((dir / "none.txt").string()).file);
  EXPECT_FALSE(open_source_text(dir.path().string()).file);
}

}  // namespace
}  // namespace soran
