// The phrase file of a book as the reader keeps it: cleaned when the book is opened, named
// beside the book, read within its limits, left whole on a full disk, and never broken by what
// is typed or edited into it.
#include <gtest/gtest.h>

#include "e2e/phrase_fixture.h"

namespace soran::test {
namespace {

class PhraseFiles : public PhraseTest {};

constexpr char ROLL_UP_KEY[] = "\xB3";

TEST_F(PhraseFiles, StrayCarriageReturnsGoAtTheNextOpeningAndWhatFollowsAnEndOfFileMarkStays) {
  const std::string after_mark = "\x1A" "1,69,3,3\tkept\t\t\r\n";
  write_file(dir / "SAMPLE.WRD", "1,72,3,3\t" + sj("灯") + "\r\t\r\t\r\n1,66,3,3\t\r" + sj("　") + "\t\t\r\n" + after_mark);
  MenuWalk walk;
  bool two_listed = false, after_mark_not_listed = false;
  read("SAMPLE.SRN", 1,
       {{keys(walk.to(70)),
         [&] {
           two_listed = reversed(72, 3, 3, color::BLUE) && reversed(66, 3, 3, color::BLACK);
           after_mark_not_listed = attr(69, 3) == cell_attr(color::BLACK);
         }},
        {keys(ESC_KEY)}});
  EXPECT_TRUE(two_listed);
  EXPECT_TRUE(after_mark_not_listed);
  EXPECT_EQ(wrd(), wrd_line("1,72,3,3", "灯", "", "") + wrd_line("1,66,3,3", "　", "", "") + after_mark);
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
}

TEST_F(PhraseFiles, ABookInAFolderWithAFullStopKeepsItsOwnFile) {
  std::filesystem::create_directories(dir / "MY.DIR");
  ASSERT_EQ(convert("MY.DIR/NOVEL.SRN", read_file(source_dir() / "data/demo/SAMPLE.TXT")), 4);
  ASSERT_EQ(convert("MY.SRN", read_file(source_dir() / "data/demo/SAMPLE.TXT")), 4);
  const std::string others = wrd_line("3,9,3,3", "他", "", "");
  write_file(dir / "MY.WRD", others);
  MenuWalk walk;
  read("A:\\MY.DIR\\NOVEL.SRN", 1, {{keys(walk.to(71) + "\r\r\r\r\r" + ESC_KEY)}});
  EXPECT_EQ(read_file(dir / "MY.DIR" / "NOVEL.WRD"), wrd_line("1,72,3,3", "灯", "", ""));
  EXPECT_EQ(read_file(dir / "MY.WRD"), others);  // the book MY.SRN keeps its phrases
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
  EXPECT_TRUE(test::scratch_files_in(dir / "MY.DIR").empty());
}

TEST_F(PhraseFiles, NinetyNinePhrasesAPageAndNineHundredNinetyNineLines) {
  // 105 one-character phrases on page 1, then filler on page 3 up to line 998, then line 999
  // and four more on page 2.
  const int columns[] = {72, 69, 66, 63, 60, 57, 54, 51, 48, 45, 36, 33, 30, 27, 24, 21, 18, 15, 12, 9};
  std::string file;
  auto add = [&](int page, int column, int row) {
    file += std::to_string(page) + "," + std::to_string(column) + "," + std::to_string(row) + "," +
            std::to_string(row) + "\tP\t\t\r\n";
  };
  for (int i = 0; i < 105; ++i) add(1, columns[i % 20], 3 + i / 20);
  for (int line = 106; line <= 998; ++line) add(3, 9, 3);
  for (int i = 0; i < 5; ++i) add(2, columns[i], 10);
  write_file(dir / "SAMPLE.WRD", file);

  MenuWalk walk;
  int highlighted_on_1 = 0, first_not_highlighted = -1, cursor_on_2 = 0;
  bool others_on_2_plain = false;
  read("SAMPLE.SRN", 1,
       {{keys(walk.to(70)),
         [&] {
           for (int i = 0; i < 105; ++i) {
             if (attr(columns[i % 20], 3 + i / 20) & 0x04) {  // the reverse bit
               ++highlighted_on_1;
             } else if (first_not_highlighted < 0) {
               first_not_highlighted = i;
             }
           }
         }},
        // On page 2 only line 999 is known; LEFT cannot step past it.
        {keys(ESC_KEY + std::string(ROLL_UP_KEY) + walk.to(70) + LEFT_KEY),
         [&] {
           cursor_on_2 = reversed(columns[0], 10, 10, color::BLUE);
           others_on_2_plain = true;
           for (int i = 1; i < 5; ++i) others_on_2_plain &= attr(columns[i], 10) == cell_attr(color::BLACK);
         }},
        {keys(ESC_KEY)}});
  EXPECT_EQ(highlighted_on_1, 99);
  EXPECT_EQ(first_not_highlighted, 99);
  EXPECT_TRUE(cursor_on_2);
  EXPECT_TRUE(others_on_2_plain);
  EXPECT_EQ(wrd(), file);  // the lines beyond the index stay in the file
}

TEST_F(PhraseFiles, AFullDiskLeavesTheFileWholeAndKeepsWhatWasTyped) {
  const std::string dirty = "1,72,3,3\t" + sj("灯") + "\r\t\t\r\n";
  write_file(dir / "SAMPLE.WRD", dirty);
  host.machine().dos.simulate_free_space(1, 5);
  MenuWalk walk;
  bool listed = false;
  std::string message, kept_explanation;
  read("SAMPLE.SRN", 1,
       {{keys(walk.to(70)), [&] { listed = reversed(72, 3, 3, color::BLUE); }},
        {keys(ESC_KEY + walk.to(71) + LEFT_KEY + "\r\r")},
        {[](HeadlessHost& h) { h.type_text("消えない説明").type("\r\r\r"); },
         [&] { message = host.row_text(25); }},
        {keys(" "), [&] { kept_explanation = text_at(13, 9, 60); }},
        // Through both lines again, then 中止 (LEFT from は い).
        {keys(std::string("\r\r") + LEFT_KEY + CR_KEY + ESC_KEY)}});
  EXPECT_TRUE(listed);  // the old file, read as it stands
  EXPECT_NE(message.find("参照語句ファイルの書込ができません！  何かキーを押してください"), std::string::npos);
  EXPECT_EQ(kept_explanation, "消えない説明");
  EXPECT_EQ(wrd(), dirty);
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());

  // With room again the next opening cleans it.
  host.machine().dos.simulate_free_space(1, std::nullopt);
  read("SAMPLE.SRN", 1, {});
  EXPECT_EQ(wrd(), wrd_line("1,72,3,3", "灯", "", ""));
}

TEST_F(PhraseFiles, TabsAndLineEndsCannotBreakALine) {
  // A file edited by hand: a tab in the second explanation, and no line end after it.
  const std::string edited = "1,45,3,3\t" + sj("ｺ") + "\t" + sj("一") + "\t" + sj("二") + "\t" + sj("三");
  write_file(dir / "SAMPLE.WRD", edited);
  MenuWalk walk;
  std::string second_line;
  read("SAMPLE.SRN", 1,
       {{keys(walk.to(70) + CR_KEY), [&] { second_line = text_at(7, 11, 68); }},
        // TAB ends the first line of the explanation, as any control key does: "CD" goes into the
        // second. Then a lead byte whose next byte is a tab.
        {keys(std::string(" ") + ESC_KEY + walk.to(71) + "\r\rAB\tCD\r\r" + DOWN_KEY + "\r\r\x81\t\r\r\r" +
              ESC_KEY)}});
  EXPECT_EQ(second_line, "　　　二 三");
  EXPECT_EQ(wrd(), edited + "\r\n" + wrd_line("1,72,3,3", "灯", "AB", "CD") +
                       "1,72,4,4\t" + sj("台") + "\t  \t\r\n");
}

}  // namespace
}  // namespace soran::test
