/*
 * Drives the reading history through its calls and compares SORAN.DAT byte for byte. The file is a
 * header of four lines, then one line per book: last page, total pages, path and title, parted by
 * commas. record_reading finds a book by its path, while load_history fills a list whose slots,
 * counted from 1, give the numbers that rewrite_history_entry and delete_history_entry take. A
 * change goes through a copy of the file, so the tests also check that records outside the list
 * come through, and that a failed change leaves the old bytes.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "records/history_file.h"
#include "support/test_support.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// The literals are split before the C because a hex escape takes in every hex digit that follows:
// \x83C would be read as one escape, not as a byte and a letter.
const std::string HEADER =
    "####################################\r\n"
    "    \x81u\x82\xBB\x82\xE7\x82\xF1\x81I\x81v   \x8A\xF9\x93\xC7\x8F\xEE\x95\xF1\xCC\xA7\xB2\xD9"
    "     \r\n"
    " \x8A\xF9\x93\xC7\xCD\xDF\xB0\xBC\xDE,\x91\x8D\xCD\xDF\xB0\xBC\xDE\x90\x94,\xCC\xA7\xB2\xD9"
    "\x96\xBC,\x83^\x83"
    "C\x83g\x83\x8B\r\n"
    "####################################\r\n";
// Seven double-byte characters, so 14 bytes; the tests of the title width count on this.
const std::string NEKO = "\x8C\xE1\x94y\x82\xCD\x94L\x82\xC5\x82\xA0\x82\xE9";  // 吾輩は猫である

// Record n of a long test history, as it stands on disk.
std::string record(int n) {
  char line[64];
  // Record 7, for example, has page 7 % 7 + 1 = 1 and 17 pages in all. The numbers are padded to
  // three places but grow when they need more.
  std::snprintf(line, sizeof line, "%3d,%3d,A:\\BOOKS\\B%03d.SRN,Title %d\r\n", n % 7 + 1, n + 10,
                n, n);
  return line;
}

// Records are numbered from 1, so the default skip of 0 leaves none out.
std::string records(int from, int to, int skip = 0) {
  std::string out;
  for (int n = from; n <= to; ++n) {
    if (n != skip) out += record(n);
  }
  return out;
}

// put and dat go to the host file directly, so the expected bytes do not depend on the code under
// test. dir must stay ahead of dos, which is built from its path.
class HistoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override { state.book_title = NEKO; }
  BookIdentity book(const std::string& path, int pages) {
    BookIdentity s = state;
    s.book_path = path;
    s.total_pages = pages;
    return s;
  }
  std::string dat() { return read_file(dir / "SORAN.DAT"); }
  void put(const std::string& bytes) { write_file(dir / "SORAN.DAT", bytes); }

  TempDir dir;
  DosServices dos{dir.path().string(), {}, dir.path().string()};
  BookIdentity state;
  HistoryList list;
};

TEST_F(HistoryFileTest, TheHeaderIsWrittenWhenTheFileIsMissing) {
  ASSERT_TRUE(create_history_file(dos));
  EXPECT_EQ(dat(), HEADER);
  // Creating starts the file afresh even when one is there, so whatever records it held are lost.
  put("old content\r\n");
  ASSERT_TRUE(create_history_file(dos));
  EXPECT_EQ(dat(), HEADER);

  fs::remove(dir / "SORAN.DAT");
  // Loading makes a missing file, header and all, and reports no records. Slot 0 stays an empty
  // entry, since the first record goes into slot 1.
  EXPECT_EQ(load_history(dos, list), 0);
  EXPECT_EQ(dat(), HEADER);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.slots[0], HistoryEntry{});

  fs::remove(dir / "SORAN.DAT");
  ASSERT_TRUE(record_reading(dos, book("NOVEL.SRN", 12), 1));
  EXPECT_EQ(dat(), HEADER + "  1, 12,NOVEL.SRN," + NEKO + "\r\n");
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
}

TEST_F(HistoryFileTest, RecordingAppendsNewBooksAndReplacesKnownOnesInPlace) {
  ASSERT_TRUE(record_reading(dos, book("A:\\BOOKS\\NOVEL.SRN", 120), 5));
  ASSERT_TRUE(record_reading(dos, book("A:\\BOOKS\\OTHER.SRN", 30), 1));
  EXPECT_EQ(dat(), HEADER + "  5,120,A:\\BOOKS\\NOVEL.SRN," + NEKO + "\r\n" +
                       "  1, 30,A:\\BOOKS\\OTHER.SRN," + NEKO + "\r\n");
  // The new record differs in length from the old one, with four-digit numbers and a title of one
  // byte, so the record after it has to move and must come through unchanged.
  BookIdentity big = book("A:\\BOOKS\\NOVEL.SRN", 2000);
  big.book_title = "T";
  ASSERT_TRUE(record_reading(dos, big, 1234));
  EXPECT_EQ(dat(), HEADER + "1234,2000,A:\\BOOKS\\NOVEL.SRN,T\r\n" +
                       "  1, 30,A:\\BOOKS\\OTHER.SRN," + NEKO + "\r\n");
  ASSERT_EQ(load_history(dos, list), 2);
  EXPECT_EQ(list.slots[1], (HistoryEntry{1234, 2000, "A:\\BOOKS\\NOVEL.SRN", "T"}));
  EXPECT_EQ(list.slots[2], (HistoryEntry{1, 30, "A:\\BOOKS\\OTHER.SRN", NEKO}));
}

// 129196 does not fit in 16 bits, and the 40000 below does not fit in a signed 16-bit number; both
// must come back as they were.
TEST_F(HistoryFileTest, PageNumbersOfMoreThanFiveDigitsAreKeptWhole) {
  BookIdentity huge = book("A:\\BOOKS\\HUGE.SRN", 129196);
  huge.book_title = "T";
  ASSERT_TRUE(record_reading(dos, huge, 129196));
  EXPECT_EQ(dat(), HEADER + "129196,129196,A:\\BOOKS\\HUGE.SRN,T\r\n");
  ASSERT_EQ(load_history(dos, list), 1);
  EXPECT_EQ(list.slots[1], (HistoryEntry{129196, 129196, "A:\\BOOKS\\HUGE.SRN", "T"}));
  list.slots[1].last_page = 40000;
  ASSERT_TRUE(rewrite_history_entry(dos, list, 1));
  EXPECT_EQ(dat(), HEADER + "40000,129196,A:\\BOOKS\\HUGE.SRN,T\r\n");
}

TEST_F(HistoryFileTest, RecordingReplacesOnlyTheRecordOfTheSameBookPath) {
  const std::string others = "  4, 10,ROBIN.SRN,first\r\n"
                             "  2,  8,A:\\ONE\\BIN.SRN,second\r\n"
                             "  6,  9,C.SRN,title BIN.SRN\r\n"
                             "  5,  7,A:\\\x83\x41\\BIN.SRN,katakana\r\n";
  // A book whose name ends another's, a book of that name in another folder, a title that holds
  // the name, and a folder whose double-byte name differs only in a trail byte that would be a
  // letter's other case (ア 83 41 and ヂ 83 61) are other books: the record is added after them.
  for (const char* path : {"BIN.SRN", "A:\\TWO\\BIN.SRN", "A:\\ONE\\BIN.SR",
                           "A:\\\x83\x61\\BIN.SRN"}) {
    SCOPED_TRACE(path);
    // The file is put back for each path, since the record added for the one before would still be
    // there.
    put(HEADER + others);
    ASSERT_TRUE(record_reading(dos, book(path, 3), 1));
    EXPECT_EQ(dat(), HEADER + others + "  1,  3," + path + "," + NEKO + "\r\n");
  }
  // The same path, its letters in any case, replaces the record in its place.
  for (const char* path : {"A:\\ONE\\BIN.SRN", "a:\\one\\bin.srn"}) {
    SCOPED_TRACE(path);
    put(HEADER + others);
    // The record takes on the path as the caller spells it: after a:\one\bin.srn the line holds
    // the small letters.
    ASSERT_TRUE(record_reading(dos, book(path, 3), 1));
    EXPECT_EQ(dat(), HEADER + "  4, 10,ROBIN.SRN,first\r\n" + "  1,  3," + path + "," + NEKO +
                         "\r\n" + "  6,  9,C.SRN,title BIN.SRN\r\n" +
                         "  5,  7,A:\\\x83\x41\\BIN.SRN,katakana\r\n");
  }
  // A header line is never a record, whatever it holds.
  put("####\r\nX.SRN\r\n,,X.SRN\r\n####\r\n");
  ASSERT_TRUE(record_reading(dos, book("X.SRN", 3), 1));
  EXPECT_EQ(dat(), "####\r\nX.SRN\r\n,,X.SRN\r\n####\r\n  1,  3,X.SRN," + NEKO + "\r\n");
}

TEST_F(HistoryFileTest, RecordsBeyondTheHundredthSurviveEveryRewrite) {
  put(HEADER + records(1, 150));
  // The list holds 100 records, but the file may hold more. The rest are not loaded, so a rewrite
  // has to copy them from the file and not from the list.
  ASSERT_EQ(load_history(dos, list), 100);
  EXPECT_EQ(list.slots[100], (HistoryEntry{100 % 7 + 1, 110, "A:\\BOOKS\\B100.SRN", "Title 100"}));

  list.slots[7].title = "new title, with a comma";
  ASSERT_TRUE(rewrite_history_entry(dos, list, 7));
  std::string seventh = "  1, 17,A:\\BOOKS\\B007.SRN,new title, with a comma\r\n";
  EXPECT_EQ(dat(), HEADER + records(1, 6) + seventh + records(8, 150));

  // The records after the third move up by one, but the call is given no list to correct: slot 7
  // now stands for the sixth record. Load again before using a slot number for another change.
  ASSERT_TRUE(delete_history_entry(dos, 3));
  EXPECT_EQ(dat(), HEADER + records(1, 2) + records(4, 6) + seventh + records(8, 150));

  // A book past the loaded ones is still found and replaced where it stands.
  ASSERT_TRUE(record_reading(dos, book("A:\\BOOKS\\B140.SRN", 150), 77));
  EXPECT_EQ(dat(), HEADER + records(1, 2) + records(4, 6) + seventh + records(8, 139) +
                       " 77,150,A:\\BOOKS\\B140.SRN," + NEKO + "\r\n" + records(141, 150));
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
}

TEST_F(HistoryFileTest, ATitleWithCommasSurvivesALoadAndARewrite) {
  // The path ends at the first comma after it, and just that one comma is dropped. The rest of the
  // line is the title, further commas and the space at the end included, so the rewrite gives back
  // the same bytes.
  std::string bytes = HEADER + "  3, 10,X.SRN,,a,b,,c, \r\n";
  put(bytes);
  ASSERT_EQ(load_history(dos, list), 1);
  EXPECT_EQ(list.slots[1].title, ",a,b,,c, ");
  ASSERT_TRUE(rewrite_history_entry(dos, list, 1));
  EXPECT_EQ(dat(), bytes);
}

TEST_F(HistoryFileTest, ALongLineIsOneRecord) {
  std::string long_record = "  5,120,A:\\" + std::string(60, 'P') + ".SRN,Long title here";
  ASSERT_EQ(long_record.size(), 91u);
  put(HEADER + long_record + "\r\n" + "  2, 30,C.SRN,C\r\n" + "  3, 40,D.SRN,D\r\n");
  ASSERT_EQ(load_history(dos, list), 3);
  EXPECT_EQ(list.slots[1], (HistoryEntry{5, 120, "A:\\" + std::string(60, 'P') + ".SRN", "Long title here"}));
  EXPECT_EQ(list.slots[2], (HistoryEntry{2, 30, "C.SRN", "C"}));

  // Slot numbers and lines in the file must be counted alike. If the 91 bytes of the first line
  // counted as two records in either place, this change would land on the wrong book.
  list.slots[3].last_page = 9;
  ASSERT_TRUE(rewrite_history_entry(dos, list, 3));
  EXPECT_EQ(dat(), HEADER + long_record + "\r\n" + "  2, 30,C.SRN,C\r\n" + "  9, 40,D.SRN,D\r\n");
  ASSERT_TRUE(delete_history_entry(dos, 1));
  EXPECT_EQ(dat(), HEADER + "  2, 30,C.SRN,C\r\n" + "  9, 40,D.SRN,D\r\n");

  // The longest record the program writes (a path of 81 bytes and a title of 24), recorded
  // again and again, stays one record; so does a line far longer than any, copied whole.
  BookIdentity longest = book("A:\\" + std::string(73, 'Q') + ".SRN", 700);
  longest.book_title = std::string(24, 'T');
  std::string huge = "  1,  1,H.SRN," + std::string(5000, 'h') + "\r\n";
  put(HEADER + huge);
  // Each round has to find the record the round before wrote; if the long path were not matched,
  // three records would stand here instead of one.
  for (int page = 1; page <= 3; ++page) ASSERT_TRUE(record_reading(dos, longest, page));
  EXPECT_EQ(dat(), HEADER + huge + "  3,700," + longest.book_path + "," + longest.book_title + "\r\n");
  ASSERT_EQ(load_history(dos, list), 2);
  EXPECT_EQ(list.slots[1].book_path, "H.SRN");
  EXPECT_EQ(list.slots[2], (HistoryEntry{3, 700, longest.book_path.substr(0, HISTORY_PATH_WIDTH),
                                         longest.book_title}));
}

// The header is counted as four lines, the empty third one included, and not known by its text. A
// file that ends inside those lines simply has no records.
TEST_F(HistoryFileTest, TheHeaderIsSkippedWhateverItHolds) {
  put("one\r\ntwo\r\n\r\nfour\r\n  8, 80,E.SRN,E\r\n");
  ASSERT_EQ(load_history(dos, list), 1);
  EXPECT_EQ(list.slots[1], (HistoryEntry{8, 80, "E.SRN", "E"}));
  put("short header\r\n");
  EXPECT_EQ(load_history(dos, list), 0);
}

TEST(HistoryRecordTest, FieldsAreReadAsATokenScanAndCutToTheirWidths) {
  struct Case {
    std::string line;
    HistoryEntry entry;
  };
  const std::string long_path(100, 'p');
  // Runs of commas are skipped before the numbers and the path, but not before the title. A number
  // that cannot be read gives 0, and one too large stops at the limit of an int. In the title of 1
  // + 14 + 14 bytes, 25 are kept of the 26 allowed, as the next character would end at byte 27.
  // The line with a zero byte is given its length, 9, because the string would otherwise end
  // there.
  const Case cases[] = {
      {"  5,120,A:\\X.SRN,Title\n", {5, 120, "A:\\X.SRN", "Title"}},
      {"1234,2000,X.SRN,T", {1234, 2000, "X.SRN", "T"}},
      {",,,5,,,120,,,X.SRN,,T", {5, 120, "X.SRN", ",T"}},
      {"\t-3, +4 ,X.SRN,\n", {-3, 4, "X.SRN", ""}},
      {"  5,120,X.SRN\n", {5, 120, "X.SRN", ""}},
      {"  5,120\n", {5, 120, "", ""}},
      {"7\n", {7, 0, "", ""}},
      {"\n", {}},
      {"", {}},
      {"abc,def,X,Y", {0, 0, "X", "Y"}},
      {"99999,-99999,X,Y", {99999, -99999, "X", "Y"}},
      {"129196,129196,X,Y", {129196, 129196, "X", "Y"}},
      {"99999999999,-99999999999,X,Y", {2147483647, -2147483647 - 1, "X", "Y"}},
      {"1,2," + long_path + ",T", {1, 2, std::string(80, 'p'), "T"}},
      {"1,2,X," + std::string(30, 't'), {1, 2, "X", std::string(26, 't')}},
      // 13 double-byte characters are 26 bytes; one more does not fit and is not split.
      {"1,2,X,a" + NEKO + NEKO, {1, 2, "X", "a" + NEKO + NEKO.substr(0, 10)}},
      {std::string("1,2,X\0Y,Z", 9), {1, 2, "X", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_history_record(c.line), c.entry) << c.line;
  }
}

TEST_F(HistoryFileTest, BadInputLoadsWithoutHarm) {
  std::string binary;
  // 37 is odd, so the 512 bytes run through every byte value twice. The first 1Ah comes at i =
  // 146, ahead of the first line feed at i = 194, so what is left to load is one line of 146 bytes
  // without an end.
  for (int i = 0; i < 512; ++i) binary.push_back(static_cast<char>((i * 37) & 0xFF));
  put(HEADER + binary);
  int count = load_history(dos, list);
  EXPECT_GT(count, 0);
  for (int n = 1; n <= count; ++n) {
    EXPECT_LE(list.slots[static_cast<size_t>(n)].book_path.size(), HISTORY_PATH_WIDTH);
    EXPECT_LE(list.slots[static_cast<size_t>(n)].title.size(), HISTORY_TITLE_WIDTH);
  }

  // Text after a 1Ah byte is gone; a last line without its line end, however long, gets one
  // before a new record.
  put(HEADER + "  1,  2,A.SRN,A\r\n  3,  4,B.SRN,B");
  ASSERT_TRUE(record_reading(dos, book("C.SRN", 5), 1));
  EXPECT_EQ(dat(), HEADER + "  1,  2,A.SRN,A\r\n  3,  4,B.SRN,B\r\n  1,  5,C.SRN," + NEKO + "\r\n");
  ASSERT_EQ(load_history(dos, list), 3);
  EXPECT_EQ(list.slots[3].book_path, "C.SRN");
  // 14 + 66 = 80 bytes without a line end: the new record must still start on a line of its own.
  std::string full_piece = "  3,  4,B.SRN," + std::string(66, 'b');
  put(HEADER + full_piece);
  ASSERT_TRUE(record_reading(dos, book("C.SRN", 5), 1));
  EXPECT_EQ(dat(), HEADER + full_piece + "\r\n  1,  5,C.SRN," + NEKO + "\r\n");
  ASSERT_EQ(load_history(dos, list), 2);
  EXPECT_EQ(list.slots[2].book_path, "C.SRN");
  // What follows the 1Ah is not loaded, and the next rewrite drops it for good along with the 1Ah
  // itself.
  put(HEADER + "  1,  2,A.SRN,A\r\n\x1A  3,  4,B.SRN,B\r\n");
  ASSERT_EQ(load_history(dos, list), 1);
  ASSERT_TRUE(record_reading(dos, book("C.SRN", 5), 1));
  EXPECT_EQ(dat(), HEADER + "  1,  2,A.SRN,A\r\n  1,  5,C.SRN," + NEKO + "\r\n");
}

TEST_F(HistoryFileTest, CallsThatWouldWipeRecordsChangeNothing) {
  std::string bytes = HEADER + records(1, 3);
  put(bytes);
  ASSERT_EQ(load_history(dos, list), 3);
  // A slot number must lie from 1 to the count of the list; 0 and 4 are the nearest values outside
  // 1 to 3.
  EXPECT_FALSE(rewrite_history_entry(dos, list, 0));
  EXPECT_FALSE(rewrite_history_entry(dos, list, 4));
  EXPECT_FALSE(delete_history_entry(dos, 0));
  EXPECT_FALSE(record_reading(dos, book("", 3), 1));  // the empty path is in every line
  EXPECT_EQ(dat(), bytes);
  EXPECT_TRUE(delete_history_entry(dos, 9));  // no such line: nothing is left out
  EXPECT_EQ(dat(), bytes);

  fs::remove(dir / "SORAN.DAT");
  // Unlike loading and recording, deleting does not make a missing file.
  EXPECT_FALSE(delete_history_entry(dos, 1));
  EXPECT_FALSE(fs::exists(dir / "SORAN.DAT"));
}

TEST_F(HistoryFileTest, AFailedRewriteLeavesTheHistoryUntouched) {
  std::string bytes = HEADER + records(1, 20);
  put(bytes);
  write_file(dir / "SORAN.$$$", HEADER.substr(0, 50));  // left over from a killed rewrite
  // The twenty records alone take 711 bytes, so no copy fits in 300. Deleting fails as well,
  // though its result is shorter, because the old file stays until the copy is complete.
  dos.simulate_free_space(1, 300);
  ASSERT_EQ(load_history(dos, list), 20);
  EXPECT_FALSE(record_reading(dos, book("NEW.SRN", 3), 1));
  EXPECT_FALSE(rewrite_history_entry(dos, list, 2));
  EXPECT_FALSE(delete_history_entry(dos, 2));
  EXPECT_EQ(dat(), bytes);
  // The file at a scratch name stays as it was; the failed rewrites left nothing of their own.
  EXPECT_EQ(read_file(dir / "SORAN.$$$"), HEADER.substr(0, 50));
  EXPECT_EQ(test::scratch_files_in(dir.path()), std::vector<std::string>{"SORAN.$$$"});

  dos.simulate_free_space(1, std::nullopt);
  // With room again the change goes through while SORAN.$$$ is still there, so the lack of space
  // made the calls above fail, not the leftover file.
  EXPECT_TRUE(delete_history_entry(dos, 2));
  EXPECT_EQ(dat(), HEADER + records(1, 20, 2));
}

TEST_F(HistoryFileTest, AHistoryMarkedReadOnlyIsLeftAlone) {
  std::string bytes = HEADER + records(1, 3);
  put(bytes);
  // Without a write bit the file is read-only for the DOS layer, whoever runs the test.
  fs::permissions(dir / "SORAN.DAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The mark forbids changes only; the records can still be read.
  ASSERT_EQ(load_history(dos, list), 3);
  EXPECT_FALSE(record_reading(dos, book("NEW.SRN", 3), 1));
  EXPECT_FALSE(rewrite_history_entry(dos, list, 2));
  EXPECT_FALSE(delete_history_entry(dos, 2));
  EXPECT_EQ(dat(), bytes);
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
}

TEST_F(HistoryFileTest, AReadErrorWhileTheHistoryIsCopiedLeavesItAsItWas) {
  std::string bytes = HEADER + records(1, 20);
  put(bytes);
  ASSERT_EQ(load_history(dos, list), 20);
  // Set after the load, so that only the copying meets the error. If the failed read were taken
  // for the end of the file, the shorter copy would replace the history and the records of its
  // second half would be lost.
  dos.simulate_read_failure(1, bytes.size() / 2);  // the copy meets a damaged sector half-way
  EXPECT_FALSE(record_reading(dos, book("NEW.SRN", 3), 1));
  EXPECT_FALSE(rewrite_history_entry(dos, list, 2));
  EXPECT_FALSE(delete_history_entry(dos, 2));
  dos.simulate_read_failure(1, std::nullopt);
  EXPECT_EQ(dat(), bytes);
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
}

}  // namespace
}  // namespace soran
