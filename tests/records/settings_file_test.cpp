/*
 * Checks that settings survive the trip to SORAN.DEF and back, comparing the file byte for byte
 * and the loaded record field by field. The label constants build both the expected output of a
 * save and the input of a load, so a wrong byte in one shows up in both directions. A table of
 * small files covers the reading rules, each case giving only the fields that should differ from a
 * default Settings. The last tests take away the disk space or the folder and check what stays in
 * the file and in the record.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <string>

#include "records/settings_file.h"
#include "support/test_support.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// The labels as they stand in the file (Shift-JIS bytes), lines 4 to 16.
const std::string BOOK_DIR =
    "\x8F"
    "c\xCC\xA7\xB2\xD9\x82\xF0\x92u\x82\xAD\xC3\xDE\xA8\xDA\xB8\xC4\xD8  =";
const std::string SOURCE_EXT = "\x8C\xB3\xCC\xA7\xB2\xD9\x82\xCC\x8Ag\x92\xA3\x8Eq       =";
// The literal is broken after \x90 because the F that follows is a hex digit and would be taken
// into the escape. The other labels are broken for the same reason where a letter from a to f
// follows an escape. The blanks count too: a Red label with one blank fewer is not recognised in
// the cases below.
const std::string RED =
    "\x94w\x8Ci\x90"
    "F( Red   0-15 ) =";
const std::string GREEN =
    "\x94w\x8Ci\x90"
    "F( Green 0-15 ) =";
const std::string BLUE =
    "\x94w\x8Ci\x90"
    "F( Blue  0-15 ) =";
const std::string TEXT_COLOR =
    "\x95\xB6\x8E\x9A\x90"
    "F(       0- 7 ) =";
const std::string STYLE =
    "\x94w\x8Ci\xBD\xC0\xB2\xD9(\x96{=0\x8C\xB4\x8D"
    "e=1) =";
const std::string SECONDS =
    "\x8E\xA9\x93\xAE\x89\xFC\x95\xC5\x96\x88\x95"
    "b( 1-30 ) =";
const std::string BEEP = "BEEP\x89\xB9( ON=1 OFF=0 ) =";
const std::string FULL_WIDTH =
    "\x94\xBC\x8Ap\x95\xB6\x8E\x9A\x82\xF0\x91S\x8Ap\x95\xB6\x8E\x9A\x82\xC9\x95\xCF\x8A\xB7 "
    "(\xBD\xD9=1 \xBC\xC5\xB2=0) =";
const std::string KANJI_NUMERALS =
    "\xB1\xD7\xCB\xDE\xB1\x90\x94\x8E\x9A\x82\xF0\x8A\xBF\x90\x94\x8E\x9A\x82\xC9\x95\xCF\x8A\xB7  "
    "(\xBD\xD9=1 \xBC\xC5\xB2=0) =";
const std::string SKIP_SPACES =
    "\x8Ds\x93\xAA\x82\xCC\x94\xBC\x91S\x8Ap\xBD\xCD\xDF\xB0\xBD\x82\xF0\x96\xB3\x8E\x8B  "
    "(\xBD\xD9=1 \xBC\xC5\xB2=0) =";
const std::string BREAK_RULE =
    "\x89\xFC\x8Ds\x8F\xF0\x8C\x8F\x82\xCC\x91I\x91\xF0           ( A=1   B=0) =";
// Saving writes these three lines first. Loading does not depend on them: none of the files in the
// table of read cases has them.
const std::string HEADER =
    "##########################\r\n"
    "\x81u\x82\xBB\x82\xE7\x82\xF1\x81I\x81v\x8F\x89\x8A\xFA\x92l\x92\xE8\x8B`\xCC\xA7\xB2\xD9\r\n"
    "##########################\r\n";

// Ends a folder name with a byte that looks like a separator, so a check of the last byte alone
// would wrongly leave out the backslash that has to be added.
const char* const YEN_KANJI = "\x95\\";  // 表: its second byte is a backslash

// Every field, for comparisons that show what differs.
std::string describe(const Settings& s) {
  // The last four options are run together without separators, so 0001 means that only break_rule
  // is set.
  return "book_dir=[" + s.book_dir + "] source_ext=[" + s.source_ext +
         "] colour=" + std::to_string(s.bg_red) + "," + std::to_string(s.bg_green) + "," +
         std::to_string(s.bg_blue) + " text=" + std::to_string(s.text_color) +
         " style=" + std::to_string(s.bg_style) +
         " seconds=" + std::to_string(s.auto_page_seconds) +
         " beep=" + std::to_string(s.page_beep) + " options=" + std::to_string(s.to_full_width) +
         std::to_string(s.to_kanji_numerals) + std::to_string(s.skip_leading_spaces) +
         std::to_string(s.break_rule);
}

// Starts from a default record, so a field the change does not set is still checked: it must come
// out of the load with its default value.
Settings changed(const std::function<void(Settings&)>& change) {
  Settings s;
  change(s);
  return s;
}

// The order of the members matters: dos and def are both initialised from dir, so dir has to be
// declared before them.
class SettingsFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  DosServices dos{dir.path().string(), {}, dir.path().string()};
  fs::path def = dir / "SORAN.DEF";
};

// The numbers of the record go into the new file, but its folder and extension do not: the folder
// line is written empty and the extension line as *.
TEST_F(SettingsFileTest, AMissingFileIsWrittenFromTheRecordAndReadBack) {
  Settings settings;
  settings.book_dir = "C:\\OLD\\";
  settings.source_ext = "DOC";
  settings.bg_red = 3;
  settings.auto_page_seconds = 30;
  load_settings(dos, settings);
  EXPECT_EQ(read_file(def), HEADER + BOOK_DIR + "\r\n" + SOURCE_EXT + "*\r\n" + RED + "3\r\n" +
                                GREEN + "14\r\n" + BLUE + "12\r\n" + TEXT_COLOR + "0\r\n" + STYLE +
                                "0\r\n" + SECONDS + "30\r\n" + BEEP + "0\r\n" + FULL_WIDTH +
                                "0\r\n" + KANJI_NUMERALS + "0\r\n" + SKIP_SPACES + "0\r\n" +
                                BREAK_RULE + "1\r\n");
  EXPECT_EQ(describe(settings), describe(changed([](Settings& s) {
              s.bg_red = 3;
              s.auto_page_seconds = 30;
            })));
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
}

TEST_F(SettingsFileTest, SavingWritesTheSixteenLinesByteForByte) {
  Settings s;
  // The folder already ends in a backslash of its own after the character's second byte, so the
  // load adds nothing and the round trip gives the same text.
  s.book_dir = std::string("A:\\") + YEN_KANJI + "\\";
  s.source_ext = "TXT";
  // The colours -1 and 99 lie outside the 0-15 of their labels; they are written and read back as
  // they are, neither refused nor brought into range.
  s.bg_red = -1;
  s.bg_green = 0;
  s.bg_blue = 99;
  s.text_color = 7;
  s.bg_style = 1;
  s.auto_page_seconds = 1;
  s.page_beep = 1;
  s.to_full_width = 1;
  s.to_kanji_numerals = 1;
  s.skip_leading_spaces = 1;
  s.break_rule = 0;
  ASSERT_TRUE(save_settings(dos, s));
  EXPECT_EQ(read_file(def), HEADER + BOOK_DIR + "A:\\\x95\\\\\r\n" + SOURCE_EXT + "TXT\r\n" + RED +
                                "-1\r\n" + GREEN + "0\r\n" + BLUE + "99\r\n" + TEXT_COLOR +
                                "7\r\n" + STYLE + "1\r\n" + SECONDS + "1\r\n" + BEEP + "1\r\n" +
                                FULL_WIDTH + "1\r\n" + KANJI_NUMERALS + "1\r\n" + SKIP_SPACES +
                                "1\r\n" + BREAK_RULE + "0\r\n");
  Settings loaded;
  load_settings(dos, loaded);
  EXPECT_EQ(describe(loaded), describe(s));
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. The file is a std::string because some cases contain NUL bytes.
struct ReadCase {
  const char* name;
  std::string file;
  Settings expected;
};

class SettingsReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReadTest, ReadingFollowsTheRulesOfTheFile) {
  TempDir dir;
  write_file(dir / "SORAN.DEF", GetParam().file);
  DosServices dos(dir.path().string(), {}, dir.path().string());
  Settings settings;
  load_settings(dos, settings);
  EXPECT_EQ(describe(settings), describe(GetParam().expected));
}

// An extension keeps at most three bytes and no half character: one single-byte and two
// double-byte characters keep the first two, but two double-byte characters keep only one, as the
// second would end at byte four. In the case of the long folder the label takes 22 of the piece's
// 79 bytes, which leaves 57 for the value; the other 43 fall into a next piece that has no label.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsReadTest,
    ::testing::Values(
        ReadCase{"folder_gets_a_backslash", BOOK_DIR + "C:\\BOOKS\r\n",
                 changed([](Settings& s) { s.book_dir = "C:\\BOOKS\\"; })},
        ReadCase{"folder_with_backslash_unchanged", BOOK_DIR + "C:\\BOOKS\\\r\n",
                 changed([](Settings& s) { s.book_dir = "C:\\BOOKS\\"; })},
        ReadCase{"empty_folder_stays_empty", BOOK_DIR + "\r\n", Settings{}},
        ReadCase{"folder_ending_in_a_character_with_a_5Ch_byte_gets_a_backslash",
                 BOOK_DIR + "C:\\" + YEN_KANJI + "\r\n",
                 changed([](Settings& s) { s.book_dir = std::string("C:\\") + YEN_KANJI + "\\"; })},
        ReadCase{"folder_ending_in_a_lone_lead_byte_loses_it_for_the_backslash",
                 BOOK_DIR + "C:\\BOOKS\x97\r\n",
                 changed([](Settings& s) { s.book_dir = "C:\\BOOKS\\"; })},
        ReadCase{"trailing_spaces_kept", BOOK_DIR + "C:\\BOOKS  \r\n",
                 changed([](Settings& s) { s.book_dir = "C:\\BOOKS  \\"; })},
        ReadCase{"empty_extension_is_every_file", SOURCE_EXT + "\r\n", Settings{}},
        ReadCase{"extension_cut_to_three_bytes", SOURCE_EXT + "TEXT\r\n",
                 changed([](Settings& s) { s.source_ext = "TEX"; })},
        ReadCase{"extension_cut_before_a_split_character", SOURCE_EXT + "A\x96{\x96{\r\n",
                 changed([](Settings& s) { s.source_ext = "A\x96{"; })},
        ReadCase{"extension_cut_whole_characters", SOURCE_EXT + "\x96{\x96{\r\n",
                 changed([](Settings& s) { s.source_ext = "\x96{"; })},
        ReadCase{"some_lines_only", RED + "1\r\n" + BREAK_RULE + "0\r\n", changed([](Settings& s) {
                   // The fields without a line in the file keep the values the record had before
                   // the load.
                   s.bg_red = 1;
                   s.break_rule = 0;
                 })},
        ReadCase{"the_last_line_wins",
                 RED + "1\r\n" + RED + "2\r\n" + BOOK_DIR + "X\r\n" + BOOK_DIR + "Y\r\n",
                 changed([](Settings& s) {
                   // Each later line replaces the value of the earlier one, and the folder that
                   // wins still gets its backslash.
                   s.bg_red = 2;
                   s.book_dir = "Y\\";
                 })},
        ReadCase{"label_anywhere_in_the_line", "note: " + GREEN + "7\r\n",
                 changed([](Settings& s) { s.bg_green = 7; })},
        ReadCase{"label_one_space_short_is_not_found",
                 "\x94w\x8Ci\x90"
                 "F( Red  0-15 ) =5\r\n" +
                     BLUE + "  3\r\n",
                 changed([](Settings& s) { s.bg_blue = 3; })},
        ReadCase{"numbers_as_the_c_library_reads_them",
                 RED + "abc\r\n" + GREEN + "99\r\n" + BLUE + " \t-5x\r\n" + TEXT_COLOR + "+12\r\n" +
                     STYLE + " 1 2\r\n" + SECONDS + "99999999999\r\n" + BEEP + "-99999999\r\n",
                 changed([](Settings& s) {
                   // Text without digits reads as 0 and does not leave the field as it was.
                   s.bg_red = 0;
                   s.bg_green = 99;
                   // Blanks before the number are skipped and reading stops at the first character
                   // that cannot belong to it, so the x is ignored.
                   s.bg_blue = -5;
                   s.text_color = 12;
                   s.bg_style = 1;
                   // Numbers too large for 16 signed bits stop at the nearest limit, 32767 or
                   // -32768, and do not wrap round.
                   s.auto_page_seconds = 32767;
                   s.page_beep = -32768;
                 })},
        ReadCase{"no_final_line_end", RED + "4", changed([](Settings& s) { s.bg_red = 4; })},
        ReadCase{"lines_end_at_eof_byte", RED + "4\r\n\x1A" + GREEN + "4\r\n",
                 changed([](Settings& s) { s.bg_red = 4; })},
        ReadCase{"every_cr_dropped", RED + "4\r\r\n" + BOOK_DIR + "A\rB\r\n",
                 changed([](Settings& s) {
                   // CRs go wherever they stand, not just before the line end, so A and B are
                   // joined.
                   s.bg_red = 4;
                   s.book_dir = "AB\\";
                 })},
        ReadCase{"a_nul_ends_the_line",
                 RED + "4" + std::string(1, '\0') + "9\r\n" + "x" + std::string(1, '\0') + GREEN +
                     "1\r\n",
                 changed([](Settings& s) { s.bg_red = 4; })},
        // Pieces of 79 bytes are lines: a label in the second piece is found, one that the cut
        // splits is not, and a long value is cut where its piece ends.
        ReadCase{"label_in_the_second_piece", std::string(79, 'x') + RED + "6\r\n",
                 changed([](Settings& s) { s.bg_red = 6; })},
        ReadCase{"label_split_between_pieces", std::string(70, 'x') + GREEN + "6\r\n", Settings{}},
        ReadCase{"long_value_cut_at_the_piece", BOOK_DIR + std::string(100, 'D') + "\r\n",
                 changed([](Settings& s) { s.book_dir = std::string(57, 'D') + "\\"; })},
        ReadCase{"binary_and_misspelt_lines_ignored",
                 std::string("\x00\xFF\xFE\x81\r\n", 6) + "#comment =5\r\n" + STYLE + "1\r\n",
                 changed([](Settings& s) { s.bg_style = 1; })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, AFileThatCannotBeReplacedStaysAsItWas) {
  write_file(def, HEADER + RED + "1\r\n");
  Settings s;
  dos.simulate_free_space(1, 100);  // less than the 600 bytes of the file
  EXPECT_FALSE(save_settings(dos, s));
  EXPECT_EQ(read_file(def), HEADER + RED + "1\r\n");
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
  // The disk is still short of room here; loading a file that exists needs none, and it finds the
  // old value.
  load_settings(dos, s);
  EXPECT_EQ(s.bg_red, 1);
}

TEST_F(SettingsFileTest, NoFolderToWriteInLeavesTheDefaultsOfALoad) {
  fs::path gone = dir / "gone";
  fs::create_directories(gone);
  // The folder still exists while the services are set up and is removed before the load, which
  // then finds no file and has nowhere to create one.
  DosServices lost(dir.path().string(), {}, gone.string());
  fs::remove_all(gone);
  Settings s;
  s.book_dir = "X\\";
  s.source_ext = "";
  s.bg_blue = 2;
  load_settings(lost, s);
  // Even without a file, the load puts the folder and the extension back to their defaults, while
  // a number such as bg_blue keeps the caller's value.
  EXPECT_EQ(describe(s), describe(changed([](Settings& e) { e.bg_blue = 2; })));
}

}  // namespace
}  // namespace soran
