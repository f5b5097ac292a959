// The phrase file: its lines byte for byte, the fields read back, the normalising copy at
// loading and the line added at the end, on a full disk too.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <optional>
#include <string>

#include "records/phrase_file.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

constexpr char BOOK[] = "A:\\NOVEL.SRN";

TEST(PhraseRecord, LineBytesAndFieldsReadBack) {
  PagePhrase phrase{12, 45, 3, 23, sj("「灯台」"), "", sj("二行目")};
  const std::string line = "12,45,3,23\t" + sj("「灯台」") + "\t\t" + sj("二行目") + "\n";
  EXPECT_EQ(format_phrase_record(phrase), line);
  EXPECT_EQ(parse_phrase_record(line), phrase);  // the empty first explanation stays empty

  PagePhrase only_first{1, 72, 5, 5, "A ", "one", ""};
  EXPECT_EQ(format_phrase_record(only_first), "1,72,5,5\tA \tone\t\n");
  EXPECT_EQ(parse_phrase_record("1,72,5,5\tA \tone\t\n"), only_first);
}

TEST(PhraseRecord, NoTextCanBreakTheLine) {
  struct Case {
    std::string text, field;
  };
  const Case cases[] = {
      {"a\tb", "a b"},
      {"a\nb\rc", "a b c"},
      {"a\x1A" "b", "a b"},      // would end the file at its next opening
      {"\x81\t", "  "},          // a lead byte whose "trail" is a tab
      {"x\x81", "x "},           // a lead byte left alone at the end
      {sj("語句"), sj("語句")},
      {"\xB1\xB2", "\xB1\xB2"},  // half-width katakana stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(phrase_field(c.text, EXPLANATION_WIDTH), c.field) << sjis_to_utf8(c.text);
    PagePhrase phrase{1, 9, 3, 4, c.text, c.text, c.text};
    std::string line = format_phrase_record(phrase);
    EXPECT_EQ(line, "1,9,3,4\t" + c.field + "\t" + c.field + "\t" + c.field + "\n");
  }
  // Texts are cut to their widths, never inside a double-byte character.
  std::string long_text;
  for (int i = 0; i < 40; ++i) long_text += sj("亜");
  EXPECT_EQ(phrase_field(long_text, PHRASE_WIDTH).size(), 42u);
  EXPECT_EQ(phrase_field("B" + long_text, PHRASE_WIDTH).size(), 41u);
  EXPECT_EQ(phrase_field("B" + long_text, EXPLANATION_WIDTH).size(), 59u);
}

TEST(PhraseRecord, HandEditedLinesReadAsFarAsTheyGo) {
  struct Case {
    std::string line;
    PagePhrase phrase;
  };
  const Case cases[] = {
      {"3,72,3,4\tP\tE1\tE2\tmore\n", {3, 72, 3, 4, "P", "E1", "E2 more"}},  // a tab too many
      {"3,72,3,4\tP\n", {3, 72, 3, 4, "P", "", ""}},
      {"3,72\tP\tE1\tE2", {3, 72, 0, 0, "P", "E1", "E2"}},
      {std::string("3,72,3,4\tP\tE") + '\0' + "X\tY\n", {3, 72, 3, 4, "P", "E", ""}},
      {"garbage\n", {0, 0, 0, 0, "", "", ""}},
      {"129196,72,3,4\tP\t\t\n", {129196, 72, 3, 4, "P", "", ""}},  // a page of a long book
      // Blanks before the page are passed over, as before any number.
      {"\t3,72,3,4\tP\tE1\tE2\n", {3, 72, 3, 4, "P", "E1", "E2"}},
      {" \t 3,72,3,4\tP\t\t\n", {3, 72, 3, 4, "P", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_phrase_record(c.line), c.phrase) << c.line;
}

class PhraseFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  DosServices dos{dir.path().string(), {}, dir.path().string()};
  std::filesystem::path wrd = dir / "NOVEL.WRD";
};

TEST_F(PhraseFileTest, AMissingFileIsCreatedEmpty) {
  PhraseIndex index = load_phrase_index(dos, BOOK);
  EXPECT_EQ(index.file_path, "A:\\NOVEL.WRD");
  EXPECT_TRUE(index.lines.empty());
  ASSERT_TRUE(std::filesystem::exists(wrd));
  EXPECT_EQ(std::filesystem::file_size(wrd), 0u);
  // A book path that names no companions has no phrases and no file.
  EXPECT_TRUE(load_phrase_index(dos, "A:\\.SRN").file_path.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / ".WRD"));
}

TEST_F(PhraseFileTest, LoadingCleansTheFileAndIndexesItsLines) {
  // A 1Ah byte ends the text: the line after it is not indexed, but it is kept as it stands.
  const std::string after_text = "\x1A" "9,9,9,9\tkept\r\r\t\t\r\n";
  write_file(wrd, "2,72,3,3\tA\r\r\tx\t\r\n5,9,4,6\tB\t\ty\n2,45,3,3\tC\t\t\r\n" + after_text);
  PhraseIndex index = load_phrase_index(dos, BOOK);
  const std::string clean = "2,72,3,3\tA\tx\t\r\n5,9,4,6\tB\t\ty\r\n2,45,3,3\tC\t\t\r\n";
  EXPECT_EQ(read_file(wrd), clean + after_text);
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
  ASSERT_EQ(index.lines.size(), 3u);
  EXPECT_EQ(index.lines[1].page, 5);
  EXPECT_EQ(index.lines[1].position, 15);
  EXPECT_EQ(index.lines[2].position, 29);

  std::vector<PagePhrase> page2 = build_page_phrases(dos, index, 2);
  ASSERT_EQ(page2.size(), 2u);
  EXPECT_EQ(page2[0], (PagePhrase{2, 72, 3, 3, "A", "x", ""}));
  EXPECT_EQ(page2[1], (PagePhrase{2, 45, 3, 3, "C", "", ""}));
  EXPECT_TRUE(build_page_phrases(dos, index, 3).empty());
}

TEST_F(PhraseFileTest, PhrasesOfPagesBeyond32767AreFoundOnTheirPage) {
  write_file(wrd, "40000,72,3,3\tA\t\t\r\n32767,72,3,3\tB\t\t\r\n");
  PhraseIndex index = load_phrase_index(dos, BOOK);
  std::vector<PagePhrase> found = build_page_phrases(dos, index, 40000);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].phrase, "A");
}

TEST_F(PhraseFileTest, AFullDiskLeavesTheOldFileWholeAndIndexed) {
  const std::string dirty = "1,72,3,3\tA\r\r\t\t\r\n1,69,3,3\tB\t\t\r\n\x1A" "junk";
  const std::string clean = "1,72,3,3\tA\t\t\r\n1,69,3,3\tB\t\t\r\n\x1A" "junk";
  for (uint64_t room : {uint64_t{0}, uint64_t{1}, uint64_t{clean.size() / 2}, uint64_t{clean.size() - 1}}) {
    SCOPED_TRACE(room);
    write_file(wrd, dirty);
    dos.simulate_free_space(1, room);
    PhraseIndex index = load_phrase_index(dos, BOOK);
    EXPECT_EQ(read_file(wrd), dirty);
    EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
    std::vector<PagePhrase> phrases = build_page_phrases(dos, index, 1);
    ASSERT_EQ(phrases.size(), 2u);  // read in text mode, the old file shows the same phrases
    EXPECT_EQ(phrases[0].phrase, "A");
    EXPECT_EQ(phrases[1].phrase, "B");

    // Nor can a line be added: the file stays as it was.
    EXPECT_FALSE(append_phrase(dos, index, PagePhrase{1, 66, 3, 3, "C", "", ""}));
    EXPECT_EQ(read_file(wrd), dirty);
  }
  dos.simulate_free_space(1, clean.size());
  load_phrase_index(dos, BOOK);
  EXPECT_EQ(read_file(wrd), clean);
}

TEST_F(PhraseFileTest, AddedLinesGoAtTheEndEachOnALineOfItsOwn) {
  // A file edited by hand whose last line has no line end.
  write_file(wrd, "1,72,3,3\tA\t\t");
  PhraseIndex index = load_phrase_index(dos, BOOK);
  EXPECT_EQ(read_file(wrd), "1,72,3,3\tA\t\t");
  ASSERT_TRUE(append_phrase(dos, index, PagePhrase{1, 69, 3, 4, "BC", "e\t1", "e2"}));
  ASSERT_TRUE(append_phrase(dos, index, PagePhrase{2, 9, 23, 23, "D", "", ""}));
  EXPECT_EQ(read_file(wrd), "1,72,3,3\tA\t\t\r\n1,69,3,4\tBC\te 1\te2\r\n2,9,23,23\tD\t\t\r\n");
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
  index = load_phrase_index(dos, BOOK);
  EXPECT_EQ(build_page_phrases(dos, index, 1).size(), 2u);
  EXPECT_EQ(build_page_phrases(dos, index, 2).size(), 1u);
}

TEST_F(PhraseFileTest, ALineThatBeginsWithATabIsListedOnThePageItIsIndexedUnder) {
  write_file(wrd, "\t5,9,3,3\tP\tE\t\r\n");
  PhraseIndex index = load_phrase_index(dos, BOOK);
  ASSERT_EQ(index.lines.size(), 1u);
  EXPECT_EQ(index.lines[0].page, 5);
  std::vector<PagePhrase> found = build_page_phrases(dos, index, 5);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], (PagePhrase{5, 9, 3, 3, "P", "E", ""}));
}

TEST_F(PhraseFileTest, AnAddedLineGoesBeforeAnEndOfFileMarkAndWhatFollowsItStays) {
  const std::string after_mark = std::string("\x1A") + "2,9,3,3\thidden\t\t\r\n";
  write_file(wrd, "1,72,3,3\tA\t\t" + after_mark);
  PhraseIndex index = load_phrase_index(dos, BOOK);
  ASSERT_TRUE(append_phrase(dos, index, PagePhrase{1, 69, 3, 3, "B", "", ""}));
  EXPECT_EQ(read_file(wrd), "1,72,3,3\tA\t\t\r\n1,69,3,3\tB\t\t\r\n" + after_mark);
  index = load_phrase_index(dos, BOOK);
  EXPECT_EQ(index.lines.size(), 2u);
  EXPECT_EQ(build_page_phrases(dos, index, 1).size(), 2u);
  EXPECT_TRUE(build_page_phrases(dos, index, 2).empty());
}

TEST_F(PhraseFileTest, AReadErrorWhileTheFileIsCopiedForAnAddedPhraseLeavesItAsItWas) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += "1,72,3,3\tPHRASE " + std::to_string(i) + "\t\t\r\n";
  write_file(wrd, bytes);
  PhraseIndex index = load_phrase_index(dos, BOOK);
  dos.simulate_read_failure(1, bytes.size() / 2);
  EXPECT_FALSE(append_phrase(dos, index, PagePhrase{1, 69, 3, 3, "B", "", ""}));
  dos.simulate_read_failure(1, std::nullopt);
  EXPECT_EQ(read_file(wrd), bytes);
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
}

// A phrase file that exists but cannot be read is never truncated, neither when the book is
// opened nor when a phrase is added. Permissions bind only an unprivileged user: run as root,
// the check runs in a child that has become nobody.
TEST(PhraseFileUnreadable, AnExistingFileThatCannotBeReadIsNeverTruncated) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    int failures = 0;
    {
      TempDir dir;
      DosServices dos(dir.path().string(), {}, dir.path().string());
      const std::filesystem::path wrd = dir / "NOVEL.WRD";
      const std::string line = "1,72,3,3\tA\t\t\r\n";
      write_file(wrd, line);
      std::filesystem::permissions(wrd, std::filesystem::perms::owner_write);
      PhraseIndex index = load_phrase_index(dos, BOOK);
      if (!index.lines.empty()) ++failures;
      if (append_phrase(dos, index, PagePhrase{1, 69, 3, 3, "B", "", ""})) ++failures;
      if (std::filesystem::file_size(wrd) != line.size()) ++failures;
      if (!test::scratch_files_in(dir.path()).empty()) ++failures;
    }
    _exit(failures == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace soran
