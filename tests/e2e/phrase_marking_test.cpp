// Marking reference phrases on a page of the sample story and viewing them again: what is read
// off the page, the explanation window, the lines the phrase file gets, and the cursors.
#include <gtest/gtest.h>

#include "e2e/phrase_fixture.h"

namespace soran::test {
namespace {

class PhraseMarking : public PhraseTest {};

TEST_F(PhraseMarking, OneCharacterThenTheNextPhraseAfterYes) {
  MenuWalk walk;
  std::string window_phrase, question, prompt_after_yes, file_after_first;
  bool first_still_reversed = false;
  read("SAMPLE.SRN", 1,
       {// CR twice without moving: the first character of the rightmost column.
        {keys(walk.to(71) + CR_KEY + CR_KEY), [&] { window_phrase = text_at(7, 7, 40); }},
        {[](HeadlessHost& h) { h.type_text("灯台のこと").type("\r\r"); },
         [&] {
           question = text_at(27, 13, 46);
           screenshot("phrase_explanation_typed.png");
         }},
        {keys(CR_KEY),
         [&] {
           prompt_after_yes = host.row_text(25);
           file_after_first = wrd();
           first_still_reversed = reversed(72, 3, 3, color::BLACK);
         }},
        // The cursor stayed at the first phrase: two columns to the left, three rows.
        {keys(repeat(LEFT_KEY, 2) + CR_KEY + repeat(DOWN_KEY, 2) + CR_KEY + "\r\r\r" + ESC_KEY)}});
  EXPECT_EQ(window_phrase, "【灯】");
  EXPECT_EQ(question, "正しいですか？    は  い    いいえ    中  止");
  EXPECT_NE(prompt_after_yes.find("語句の先頭にカーソルを合わせリターンキー"), std::string::npos);
  EXPECT_EQ(file_after_first, wrd_line("1,72,3,3", "灯", "灯台のこと", ""));
  EXPECT_TRUE(first_still_reversed);
  EXPECT_EQ(wrd(), wrd_line("1,72,3,3", "灯", "灯台のこと", "") + wrd_line("1,66,3,5", "　岬の", "", ""));
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
}

TEST_F(PhraseMarking, AnEmptyFirstExplanationAndASecondOneReadBack) {
  // Two phrases marked before, on this page and on another.
  write_file(dir / "SAMPLE.WRD", wrd_line("1,9,3,18", "「やっているとも。すわりなさい」", "老人の返事", "") +
                                     wrd_line("2,72,3,4", "老人", "", "") +
                                     wrd_line("1,45,5,8", "ｹｰｷ", "", "半角"));
  MenuWalk walk;
  std::string line1, line2, prompt;
  bool cursor_on_new = false, others_highlighted = false;
  read("SAMPLE.SRN", 1,
       {{keys(walk.to(71) + CR_KEY + repeat(DOWN_KEY, 4) + CR_KEY + CR_KEY)},
        {[](HeadlessHost& h) { h.type_text("二行目の説明").type("\r\r"); }},
        {keys(ESC_KEY + walk.to(70) + repeat(LEFT_KEY, 2)),
         [&] {
           // The phrases of the page in file order: the one just marked is the third, and the
           // cursor (blue for black text) is on it.
           cursor_on_new = reversed(72, 3, 7, color::BLUE);
           others_highlighted = reversed(9, 3, 18, color::BLACK) && reversed(45, 5, 8, color::BLACK);
           screenshot("phrases_highlighted.png");
         }},
        {keys(CR_KEY),
         [&] {
           line1 = text_at(7, 9, 68);
           line2 = text_at(7, 11, 68);
           prompt = host.row_text(25);
           screenshot("phrase_explanation_shown.png");
         }},
        {keys(std::string(" ") + ESC_KEY)}});
  EXPECT_TRUE(cursor_on_new);
  EXPECT_TRUE(others_highlighted);
  EXPECT_EQ(line1, "内容：");
  EXPECT_EQ(line2, "　　　二行目の説明");
  EXPECT_NE(prompt.find("何かキーを押してください"), std::string::npos);
  EXPECT_EQ(wrd().substr(wrd().size() - wrd_line("1,72,3,7", "灯台の時計", "", "二行目の説明").size()),
            wrd_line("1,72,3,7", "灯台の時計", "", "二行目の説明"));
}

TEST_F(PhraseMarking, VerticalMarksAreStoredInHorizontalForm) {
  MenuWalk walk;
  read("SAMPLE.SRN", 1,
       {// The leftmost column of the left-hand page, down to its closing bracket.
        {keys(walk.to(71) + repeat(LEFT_KEY, 19) + CR_KEY + repeat(DOWN_KEY, 15) + CR_KEY + "\r\r\r")},
        // Back up, two columns to the right, the whole column.
        {keys(repeat(UP_KEY, 15) + repeat(RIGHT_KEY, 2) + CR_KEY + repeat(DOWN_KEY, 19) + CR_KEY + "\r\r\r" + ESC_KEY)}});
  const std::string file = wrd();
  EXPECT_EQ(file, wrd_line("1,9,3,18", "「やっているとも。すわりなさい」", "", "") +
                      wrd_line("1,15,3,22", "「こんにちは。……あの、ここ、まだやって", "", ""));
  EXPECT_EQ(file.find('\xEB'), std::string::npos);  // no vertical-form code is left
}

TEST_F(PhraseMarking, NoGoesBackToTheExplanationAndTheButtonsWrapRound) {
  MenuWalk walk;
  // Which of the three buttons (columns 44, 54, 64 of row 13) is chosen: 0 when not exactly one.
  auto chosen = [this] {
    int found = 0;
    for (int b = 0; b < 3; ++b) {
      const int column = 44 + 10 * b;
      const uint8_t a = attr(column, 13);
      if (a != cell_attr(0x26) && a != cell_attr(0x27)) return 0;
      if (attr(column + 7, 13) != a) return 0;
      if (a == cell_attr(0x26)) found = found == 0 ? b + 1 : -1;
    }
    return found;
  };
  std::vector<int> answers;
  auto note = [&] { answers.push_back(chosen()); };
  std::string edited;
  read("SAMPLE.SRN", 1,
       {{keys(walk.to(71) + "\r\rAB\r\r"), note},
        {keys(RIGHT_KEY), note},
        {keys(DOWN_KEY), note},
        {keys(RIGHT_KEY), note},  // from 中止 round to は  い
        {keys(UP_KEY), note},     // and back
        {keys(LEFT_KEY), note},
        // いいえ: the explanation again, its first line starting with what was typed.
        {keys(CR_KEY), [&] { edited = text_at(13, 9, 60); }},
        {keys("X\r\r\r" + std::string(ESC_KEY))}});
  EXPECT_EQ(answers, (std::vector<int>{1, 2, 3, 1, 3, 2}));
  EXPECT_EQ(edited, "AB");
  EXPECT_EQ(wrd(), wrd_line("1,72,3,3", "灯", "XB", ""));  // overwritten from its start
}

TEST_F(PhraseMarking, TheCursorJumpsTheGutterAndTheEndStaysInItsColumn) {
  MenuWalk walk;
  std::pair<int, int> at_right_edge, after_gutter, back_over, at_left_edge, at_bottom, at_start;
  bool four_rows = false, three_rows = false, row_left = false, back_to_one = false;
  read("SAMPLE.SRN", 2,
       {{keys(walk.to(71) + RIGHT_KEY + UP_KEY), [&] { at_right_edge = cursor(); }},
        {keys(repeat(LEFT_KEY, 10)), [&] { after_gutter = cursor(); }},
        {keys(RIGHT_KEY), [&] { back_over = cursor(); }},
        {keys(repeat(LEFT_KEY, 20)), [&] { at_left_edge = cursor(); }},
        {keys(repeat(DOWN_KEY, 25)), [&] { at_bottom = cursor(); }},
        {keys(repeat(UP_KEY, 18)), [&] { at_start = cursor(); }},
        {keys(CR_KEY + repeat(DOWN_KEY, 3)), [&] { four_rows = reversed(9, 5, 8, color::BLACK); }},
        {keys(UP_KEY),
         [&] {
           three_rows = reversed(9, 5, 7, color::BLACK);
           row_left = attr(9, 8) == cell_attr(color::BLACK) && attr(10, 8) == cell_attr(color::BLACK);
         }},
        // Sideways keys do nothing now; the end never goes above the start.
        {keys(std::string(LEFT_KEY) + RIGHT_KEY + repeat(UP_KEY, 5)),
         [&] { back_to_one = reversed(9, 5, 5, color::BLACK) && attr(9, 6) == cell_attr(color::BLACK); }},
        {keys(DOWN_KEY + std::string(CR_KEY) + "\r\r\r" + ESC_KEY)}});
  EXPECT_EQ(at_right_edge, std::make_pair(72, 3));
  EXPECT_EQ(after_gutter, std::make_pair(36, 3));  // 45 - 3 is the gutter
  EXPECT_EQ(back_over, std::make_pair(45, 3));
  EXPECT_EQ(at_left_edge, std::make_pair(9, 3));
  EXPECT_EQ(at_bottom, std::make_pair(9, 23));
  EXPECT_EQ(at_start, std::make_pair(9, 5));
  EXPECT_TRUE(four_rows);
  EXPECT_TRUE(three_rows);
  EXPECT_TRUE(row_left);
  EXPECT_TRUE(back_to_one);
  const std::string file = wrd();
  EXPECT_EQ(file.substr(0, 8), "2,9,5,6\t");
}

TEST_F(PhraseMarking, TheViewCursorStepsInFileOrderWithoutWrapping) {
  program.settings.text_color = 6;  // yellow text: the highlight is reverse yellow, the cursor green
  write_file(dir / "SAMPLE.WRD", wrd_line("1,72,3,3", "灯", "", "") + wrd_line("2,72,3,4", "一", "", "") +
                                     wrd_line("2,45,3,3", "二", "", "") + wrd_line("2,9,10,12", "三", "", ""));
  MenuWalk walk;
  std::vector<int> under_cursor;
  auto which = [&] {
    int found = 0;
    const int columns[] = {72, 45, 9};
    const int firsts[] = {3, 3, 10};
    const int lasts[] = {4, 3, 12};
    for (int i = 0; i < 3; ++i) {
      if (reversed(columns[i], firsts[i], lasts[i], color::GREEN)) {
        found = found == 0 ? i + 1 : -1;
      } else if (!reversed(columns[i], firsts[i], lasts[i], color::YELLOW)) {
        found = -2;
        break;
      }
    }
    under_cursor.push_back(found);
  };
  std::string no_phrases;
  read("SAMPLE.SRN", 2,
       {{keys(walk.to(70)), which},
        {keys(RIGHT_KEY), which},
        {keys(LEFT_KEY), which},
        {keys(UP_KEY), which},
        {keys(LEFT_KEY), which},
        {keys(DOWN_KEY), which},
        // The page after (ROLL UP) has no phrase.
        {keys(ESC_KEY + std::string("\xB3") + walk.to(70)), [&] { no_phrases = host.row_text(25); }},
        {keys(" ")}});
  EXPECT_EQ(under_cursor, (std::vector<int>{1, 1, 2, 3, 3, 2}));
  EXPECT_NE(no_phrases.find("このページに参照語句はありません！   何かキーを押してください"), std::string::npos);
}

}  // namespace
}  // namespace soran::test
