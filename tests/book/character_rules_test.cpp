// The character rules, checked against the characters they are about (written in UTF-8 and
// turned into Shift-JIS), so that a wrong code in a table shows.
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "book/character_rules.h"
#include "book/vertical_form_codes.h"
#include "convert_test_helpers.h"

namespace soran::test {
namespace {

// Holds the tables of the character rules against characters typed in UTF-8, which sj() turns into
// Shift-JIS. code_of and trails_of take the expected codes from such strings, and as_set brings a
// table into a form that compares with them. Rules that rewrite a cell run on a cleared PageGrid,
// and the two bytes of the cell are read back. Neighbours just outside a rule are tried too and
// must give 0, nullopt, nullptr, false or an untouched cell. Bytes pass through uint8_t before
// they are joined, since a signed char would spread its sign bit over the lead.
uint16_t code_of(const char* utf8) {
  const std::string& s = sj(utf8);
  EXPECT_EQ(s.size(), 2u) << utf8;
  return static_cast<uint16_t>((static_cast<uint8_t>(s[0]) << 8) | static_cast<uint8_t>(s[1]));
}

// Returns trail bytes alone, as the mark tables hold them. The check for lead 81h matters because
// a mark with another lead could have a matching trail.
std::set<uint8_t> trails_of(const char* utf8) {
  std::set<uint8_t> trails;
  const std::string& s = sj(utf8);
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    EXPECT_EQ(static_cast<uint8_t>(s[i]), 0x81) << utf8;
    trails.insert(static_cast<uint8_t>(s[i + 1]));
  }
  return trails;
}

// Order and repeats within the table do not count in the comparison.
template <size_t N>
std::set<uint8_t> as_set(const std::array<uint8_t, N>& a) {
  return std::set<uint8_t>(a.begin(), a.end());
}

TEST(CharacterRules, VerticalForms) {
  struct Form {
    const char* mark;
    uint16_t becomes;
  };
  // Some marks share a form: （ and 〔 both become EBD4h. ・, ？ and ！ map to their own codes, so they
  // have a nonzero form although the cell stays the same. ： (8146h) and ‥ (8164h) trade codes.
  const Form forms[] = {
      {"、", 0xEBE2}, {"。", 0xEBE3}, {"，", 0xEBE4}, {"．", 0xEBE5}, {"・", 0x8145},
      {"：", 0x8164}, {"；", 0x8164}, {"？", 0x8148}, {"！", 0x8149}, {"ー", 0x8162},
      {"―", 0x8162},  {"～", 0x8162}, {"…", 0xEBE6},  {"‥", 0x8146},  {"（", 0xEBD4},
      {"－", 0x8162}, {"＜", 0xEBD6}, {"）", 0xEBD5}, {"〔", 0xEBD4}, {"〕", 0xEBD5},
      {"［", 0xEBDE}, {"］", 0xEBDF}, {"｛", 0xEBDC}, {"｝", 0xEBDD}, {"〈", 0xEBD6},
      {"〉", 0xEBD7}, {"《", 0xEBE0}, {"》", 0xEBE1}, {"「", 0xEBD2}, {"」", 0xEBD3},
      {"『", 0xEBD8}, {"』", 0xEBD9}, {"【", 0xEBDA}, {"】", 0xEBDB}, {"＞", 0xEBD7},
  };
  // Filled by the first loop, so that the second can pass over the trails that have a form.
  std::set<uint8_t> listed;
  for (const Form& f : forms) {
    uint8_t trail = static_cast<uint8_t>(code_of(f.mark) & 0xFF);
    listed.insert(trail);
    EXPECT_EQ(vertical_form_of(trail), f.becomes) << f.mark;
    PageGrid grid;
    grid.clear();
    grid.set_cell(3, 44, code_of(f.mark));
    to_vertical_form(grid, trail, 3, 44);
    EXPECT_EQ(std::string(grid.cell(3, 44), 2),
              std::string({static_cast<char>(f.becomes >> 8), static_cast<char>(f.becomes & 0xFF)}))
        << f.mark;
  }
  // Every other mark, the full-width space first, stays as it is.
  for (int trail = 0x40; trail <= 0xFC; ++trail) {
    if (listed.count(static_cast<uint8_t>(trail))) continue;
    // 0 stands for "no vertical form"; the cell must then keep its trail.
    EXPECT_EQ(vertical_form_of(static_cast<uint8_t>(trail)), 0) << std::hex << trail;
    PageGrid grid;
    grid.clear();
    grid.set_cell(0, 71, 0x81, static_cast<uint8_t>(trail));
    to_vertical_form(grid, static_cast<uint8_t>(trail), 0, 71);
    EXPECT_EQ(static_cast<uint8_t>(grid.cell(0, 71)[1]), trail);
  }
}

TEST(CharacterRules, EachVerticalFormCodeStandsForAMarkThatBecomesIt) {
  // Where several marks share a form, the table's own choice of mark is the one checked. The
  // lookup must return the address of this very entry, so an earlier entry with the same code
  // would fail.
  for (const VerticalFormCode& v : VERTICAL_FORM_CODES) {
    EXPECT_EQ(v.horizontal >> 8, 0x81);
    EXPECT_EQ(vertical_form_of(static_cast<uint8_t>(v.horizontal & 0xFF)), v.code)
        << std::hex << v.code;
    EXPECT_EQ(find_vertical_form_code(0xEB, static_cast<uint8_t>(v.code & 0xFF)), &v);
  }
  // The forms with lead EBh run from D2h to E6h. These are the neighbours on both sides, then a
  // trail in range under another lead.
  EXPECT_EQ(find_vertical_form_code(0xEB, 0xD1), nullptr);
  EXPECT_EQ(find_vertical_form_code(0xEB, 0xE7), nullptr);
  EXPECT_EQ(find_vertical_form_code(0xEA, 0xD2), nullptr);
}

TEST(CharacterRules, KanjiNumerals) {
  const char* numerals[] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  for (int d = 0; d < 10; ++d) {
    PageGrid ascii;
    ascii.clear();
    EXPECT_TRUE(digit_to_kanji(ascii, static_cast<uint8_t>('0' + d), 5, 8));
    PageGrid wide;
    wide.clear();
    // The wide digit stands in its cell before the call: ７ is 824Fh + 7 = 8256h. The ASCII digit
    // is written straight into a cleared grid.
    wide.set_cell(5, 8, static_cast<uint16_t>(0x824F + d));
    wide_digit_to_kanji(wide, static_cast<uint8_t>(0x4F + d), 5, 8);
    EXPECT_EQ(std::string(ascii.cell(5, 8), 2), sj(numerals[d]));
    EXPECT_EQ(std::string(wide.cell(5, 8), 2), sj(numerals[d]));
  }
  PageGrid grid;
  grid.clear();
  EXPECT_FALSE(digit_to_kanji(grid, 'a', 0, 8));
  // '/' and ':' are the codes just before '0' and just after '9'.
  EXPECT_FALSE(digit_to_kanji(grid, '/', 0, 8));
  EXPECT_FALSE(digit_to_kanji(grid, ':', 0, 8));
  grid.set_cell(0, 8, 0x8260);  // Ａ
  wide_digit_to_kanji(grid, 0x60, 0, 8);
  EXPECT_EQ(std::string(grid.cell(0, 8), 2), sj("Ａ"));
  EXPECT_EQ(std::string(grid.cell(1, 8), 2), "  ") << "nothing written where nothing converts";
}

TEST(CharacterRules, FullWidthCodes) {
  const char* printable =
      "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠"
      "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿‘"
      "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣";
  const std::string& wide = sj(printable);
  // The string follows the order of the codes 20h to 7Eh, 95 characters. One too few would shift
  // those behind it, so the test stops here.
  ASSERT_EQ(wide.size(), 2u * (0x7F - 0x20));
  for (int b = 0x20; b <= 0x7E; ++b) {
    // 'A' is 41h, so its full-width form is read at byte 2 * 33 = 66.
    size_t at = 2 * static_cast<size_t>(b - 0x20);
    uint16_t want = static_cast<uint16_t>((static_cast<uint8_t>(wide[at]) << 8) |
                                          static_cast<uint8_t>(wide[at + 1]));
    EXPECT_EQ(full_width_code(static_cast<uint8_t>(b)), want) << std::hex << b;
  }
  // Half-width kana and marks A1h..DFh: the same characters in full width.
  const char* kana =
      "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
      "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
  const std::string& wide_kana = sj(kana);
  ASSERT_EQ(wide_kana.size(), 2u * (0xE0 - 0xA1));
  for (int b = 0xA1; b <= 0xDF; ++b) {
    // B1h is the 17th character of the string, ア, read at byte 2 * 16 = 32.
    size_t at = 2 * static_cast<size_t>(b - 0xA1);
    uint16_t want = static_cast<uint16_t>((static_cast<uint8_t>(wide_kana[at]) << 8) |
                                          static_cast<uint8_t>(wide_kana[at + 1]));
    EXPECT_EQ(full_width_code(static_cast<uint8_t>(b)), want) << std::hex << b;
  }
  // A0h lies just below the kana and gives the full-width space.
  EXPECT_EQ(full_width_code(0xA0), 0x8140);
  for (int b : {0x00, 0x09, 0x1F, 0x7F, 0x80, 0xFD, 0xFE, 0xFF}) {
    EXPECT_EQ(full_width_code(static_cast<uint8_t>(b)), std::nullopt) << std::hex << b;
  }
}

TEST(CharacterRules, VoicedKana) {
  // ｶﾞ..ﾄﾞ and ﾊﾞ..ﾎﾞ, ﾊﾟ..ﾎﾟ, and ｳﾞ.
  EXPECT_EQ(voiced_kana_code(0xB6, 0xDE), code_of("ガ"));
  // ッ stands between ヂ and ヅ in the full-width codes, so the steps from カ on are not even.
  EXPECT_EQ(voiced_kana_code(0xC2, 0xDE), code_of("ヅ"));
  EXPECT_EQ(voiced_kana_code(0xC4, 0xDE), code_of("ド"));
  EXPECT_EQ(voiced_kana_code(0xCA, 0xDE), code_of("バ"));
  // From ハ to ホ a kana has two joined forms, one for DEh and one for DFh.
  EXPECT_EQ(voiced_kana_code(0xCE, 0xDF), code_of("ポ"));
  EXPECT_EQ(voiced_kana_code(0xB3, 0xDE), code_of("ヴ"));
  // ウ and カ join with DEh but not with DFh, and 0 tells the caller that the pair stays two
  // characters.
  EXPECT_EQ(voiced_kana_code(0xB3, 0xDF), 0);
  EXPECT_EQ(voiced_kana_code(0xB6, 0xDF), 0);
  EXPECT_EQ(voiced_kana_code(0xC5, 0xDE), 0);  // ﾅﾞ
  EXPECT_EQ(voiced_kana_code('A', 0xDE), 0);
  EXPECT_EQ(voiced_kana_code(0xB6, 'A'), 0);
}

TEST(CharacterRules, MarkSets) {
  // The sets overlap without being equal: ’ and ” may end a line but do not hang, while the
  // full-width space, 、，・： and ； hang but do not end a line.
  EXPECT_EQ(as_set(OPENING_MARKS), trails_of("‘“（〔［｛〈《「『【＜"));
  EXPECT_EQ(as_set(HANGING_MARKS), trails_of("　、。，．・：；）〕］｝〉》」』】＞"));
  EXPECT_EQ(as_set(LINE_END_MARKS), trails_of("。．’”）〕］｝〉》」』】＞"));
  // The predicates run over the 256 byte values, so a trail accepted beyond its table would show
  // as well as one left out.
  for (int t = 0; t < 256; ++t) {
    auto trail = static_cast<uint8_t>(t);
    EXPECT_EQ(is_opening_mark(trail), as_set(OPENING_MARKS).count(trail) == 1);
    EXPECT_EQ(is_hanging_mark(trail), as_set(HANGING_MARKS).count(trail) == 1);
    EXPECT_EQ(is_line_end_mark(trail), as_set(LINE_END_MARKS).count(trail) == 1);
  }
}

}  // namespace
}  // namespace soran::test
