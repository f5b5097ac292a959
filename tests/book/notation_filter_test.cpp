#include <gtest/gtest.h>
#include <string>

#include "book/notation_filter.h"
#include "support/test_support.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {
namespace {

using test::TempDir;
using test::write_file;

const std::string DASHES(55, '-');

std::string spaces(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += "　";
  return s;
}

std::string tidy(std::string_view utf8) { return sjis_to_utf8(tidy_notation_text(sj(utf8))); }

// The whole text of a tidied source, read back as the composer reads it.
std::string plain_text_of(TextFile& tidied) {
  std::string plain, line;
  while (tidied.gets(line, 1 << 20)) plain += line;
  return plain;
}

struct FilterCase {
  const char* what;
  std::string source;  // UTF-8
  std::string plain;   // UTF-8
};

TEST(NotationFilter, TidiesTheNotationAndKeepsTheRest) {
  const FilterCase cases[] = {
      {"reading after a word", "親譲《おやゆず》りの無鉄砲\n", "親譲りの無鉄砲\n"},
      {"reading after a word marked with ｜", "夕方｜折戸《おりど》の\n", "夕方折戸の\n"},
      {"two readings on a line", "幸《さいわい》ナイフが堅《かた》かった\n", "幸ナイフが堅かった\n"},
      {"｜ that opens nothing", "左｜右\n", "左｜右\n"},
      {"｜ before a 》 and no reading", "左｜右》\n", "左｜右》\n"},
      {"《 that opens nothing", "《書名のはじまり\n", "《書名のはじまり\n"},
      {"empty 《》", "語《》\n", "語《》\n"},
      {"a second 《 before the 》", "甲《乙《丙》丁\n", "甲《乙丁\n"},
      {"reading does not run over the line end", "語《よ\nみ》\n", "語《よ\nみ》\n"},
      {"note at the end of a line", "本文。［＃「本文」に傍点］\n次\n", "本文。\n次\n"},
      {"note alone on a line goes with its line", "前\n［＃ここから地付き］\n後\n", "前\n後\n"},
      {"empty lines stay", "前\n\n\n後\n", "前\n\n\n後\n"},
      {"external character CP932 lacks: the geta mark", "※［＃「てへん＋劣」、第3水準1-84-77］る\n", "〓る\n"},
      {"external character CP932 has", "※［＃「丸１」、第3水準1-13-1］と※［＃ローマ数字1、1-13-21］\n", "①とⅠ\n"},
      {"plane 2", "※［＃「てへん＋丑」、第4水準2-12-93］\n", "〓\n"},
      {"code point CP932 has, and a page reference", "※［＃「丸１」、U+2460、52-15］\n", "①\n"},
      {"code point of neither set", "※［＃「顔」、U+1F600］\n", "〓\n"},
      {"description only keeps its ※", "※［＃「言＋墟のつくり」、52-15］る\n", "※る\n"},
      {"a code without its ※ is a note like any", "字［＃第3水準1-13-1］\n", "字\n"},
      {"the same note without its ※, with it, and again without",
       "字［＃ローマ数字1、1-13-21］と※［＃ローマ数字1、1-13-21］と［＃ローマ数字1、1-13-21］\n", "字とⅠと\n"},
      {"a note said again says the same", "［＃２字下げ］甲\n［＃２字下げ］乙\n［＃改ページ］\n［＃２字下げ］丙\n",
       "　　甲\n　　乙\n$$$$$\n　　丙\n"},
      {"nested brackets", "字［＃「※［＃「てへん＋劣」、第3水準1-84-77］」に傍点］です\n", "字です\n"},
      {"unclosed note", "［＃閉じない注記\n", "［＃閉じない注記\n"},
      {"unclosed note around a closed one", "［＃外［＃内］\n", "［＃外\n"},
      {"bracket that is no note", "［注］と書く\n", "［注］と書く\n"},
      {"page break alone on a line", "前\n［＃改ページ］\n後\n", "前\n$$$$$\n後\n"},
      {"改丁", "前\n［＃改丁］\n後\n", "前\n$$$$$\n後\n"},
      {"改段", "前\n［＃改段］\n後\n", "前\n$$$$$\n後\n"},
      {"改見開き", "前\n［＃改見開き］\n後\n", "前\n$$$$$\n後\n"},
      {"page break inside a line", "前［＃改ページ］後\n", "前\n$$$$$\n後\n"},
      {"line indentation, full-width digit", "［＃５字下げ］一［＃「一」は中見出し］\n", "　　　　　一\n"},
      {"line indentation, half-width digit", "［＃3字下げ］見出し\n本文\n", "　　　見出し\n本文\n"},
      {"block indentation, full-width digits",
       "［＃ここから１２字下げ］\n甲\n［＃ここで字下げ終わり］\n乙\n",
       "　　　　　　　　　　　　甲\n乙\n"},
      {"block indentation, half-width digit, empty line inside",
       "［＃ここから2字下げ］\n甲\n\n乙\n［＃ここで字下げ終わり］\n丙\n", "　　甲\n\n　　乙\n丙\n"},
      {"block indentation with more words", "［＃ここから２字下げ、折り返して３字下げ］\n甲\n",
       "　　甲\n"},
      {"line indentation inside a block", "［＃ここから１字下げ］\n［＃３字下げ］甲\n乙\n",
       "　　　甲\n　乙\n"},
      {"indentation cut to a column", "［＃９９字下げ］甲\n", spaces(MAX_INDENT) + "甲\n"},
      {"indentation from the top", "［＃天から３字下げ］甲\n乙\n", "　　　甲\n乙\n"},
      {"a new block replaces the open one",
       "［＃ここから３字下げ］\n甲\n［＃ここから改行天付き、折り返して２字下げ］\n乙\n", "　　　甲\n乙\n"},
      {"another spelling of the block's end", "［＃ここから２字下げ］\n甲\n［＃ここで字下げおわり］\n乙\n",
       "　　甲\n乙\n"},
      {"the block's end after 改行天付き", "［＃ここから２字下げ］\n甲\n［＃ここで改行天付き、折り返して字下げ終わり］\n乙\n",
       "　　甲\n乙\n"},
      {"figure with a caption", "［＃「坊っちゃんの家」のキャプション付きの図（fig1.png、横300×縦200）入る］\n",
       "（図：坊っちゃんの家）\n"},
      {"figure without one", "前\n［＃挿絵（fig2.png、横300×縦200）入る］\n後\n", "前\n後\n"},
      {"kanbun marks as written", "於［＃二］天浮橋［＃一］、不［＃レ］知\n", "於二天浮橋一、不レ知\n"},
      {"okurigana as kana", "川島［＃（ノ）］皇子\n", "川島ノ皇子\n"},
      {"割り注 in parentheses", "本文［＃割り注］注の文［＃割り注終わり］続き\n", "本文（注の文）続き\n"},
      {"web-novel emphasis keeps its word", "これは《《大事》》な話\n", "これは大事な話\n"},
      {"colophon", "底本：「坊っちゃん」新潮文庫\n入力：某\n", "底本：「坊っちゃん」新潮文庫\n入力：某\n"},
      {"last line without a line end", "語《ご》", "語"},
  };
  for (const FilterCase& c : cases) {
    EXPECT_EQ(tidy(c.source), c.plain) << c.what;
  }
}

// An expected annotation: its span is `covered` after `before` in the plain text (UTF-8 both).
struct Expected {
  AnnotationKind kind;
  uint8_t style;
  std::string before, covered;
  std::string text = {};
  uint32_t code = 0;
};

struct AnnotationCase {
  const char* what;
  std::string source;
  std::vector<Expected> expected;
};

constexpr auto RUBY = AnnotationKind::Ruby;
constexpr auto EMPHASIS = AnnotationKind::Emphasis;
constexpr auto SIDE_LINE = AnnotationKind::SideLine;
constexpr auto HEADING = AnnotationKind::Heading;
constexpr auto EXTERNAL = AnnotationKind::ExternalCharacter;
constexpr auto RAISE = AnnotationKind::RaiseFromFoot;
constexpr uint8_t style(auto value) { return static_cast<uint8_t>(value); }

TEST(NotationFilter, RecordsWhatItDropsAsSpansOfThePlainText) {
  const uint8_t large = style(HeadingLevel::Large), medium = style(HeadingLevel::Medium), small = style(HeadingLevel::Small);
  const AnnotationCase cases[] = {
      {"reading after kanji: the run of kanji is its base", "親譲《おやゆず》りの無鉄砲\n", {{RUBY, 0, "", "親譲", "おやゆず"}}},
      {"the run stops at kana and takes 々 ヶ", "あの人々《ひとびと》と一ヶ月《いっかげつ》\n",
       {{RUBY, 0, "あの", "人々", "ひとびと"}, {RUBY, 0, "あの人々と", "一ヶ月", "いっかげつ"}}},
      {"｜ marks where the base begins", "夕方｜折戸《おりど》の\n", {{RUBY, 0, "夕方", "折戸", "おりど"}}},
      {"｜ over kana and after an indentation", "［＃２字下げ］｜あいつ《彼奴》\n", {{RUBY, 0, "　　", "あいつ", "彼奴"}}},
      {"a reading after kana has no base", "ひらがな《よみ》\n", {}},
      {"two lines: offsets run over the whole text", "甲\n乙《おつ》\n", {{RUBY, 0, "甲\n", "乙", "おつ"}}},
      {"a long reading is cut at a character",
       "字《" + std::string(41, 'a') + "あいうえおかきくけこさしすせそ》\n",
       {{RUBY, 0, "", "字", std::string(41, 'a') + "あいうえおかきくけこさ"}}},
      {"emphasis names the nearest text before it", "本文と本文［＃「本文」に傍点］\n", {{EMPHASIS, style(EmphasisMark::Sesame), "本文と", "本文"}}},
      {"marks and lines of every kind",
       "甲乙［＃「甲」に白ゴマ傍点］［＃「乙」に蛇の目傍点］丙丁［＃「丙」に二重傍線］［＃「丁」に波線］\n",
       {{EMPHASIS, style(EmphasisMark::WhiteSesame), "", "甲"}, {EMPHASIS, style(EmphasisMark::Bullseye), "甲", "乙"},
        {SIDE_LINE, style(SideLineStyle::Double), "甲乙", "丙"}, {SIDE_LINE, style(SideLineStyle::Wavy), "甲乙丙", "丁"}}},
      {"a mark noted after a reading goes before the later ones in order", "前《まえ》の語《ご》［＃「前の語」に傍線］\n",
       {{RUBY, 0, "", "前", "まえ"}, {SIDE_LINE, style(SideLineStyle::Solid), "", "前の語"}, {RUBY, 0, "前の", "語", "ご"}}},
      {"a reading given by a note", "ここは大事［＃「大事」に「だいじ」のルビ］\n", {{RUBY, 0, "ここは", "大事", "だいじ"}}},
      {"a side note read as a reading", "御飯［＃「御飯」に「ママ」の注記］\n", {{RUBY, 0, "", "御飯", "ママ"}}},
      {"quoted text with notation of its own", "字※［＃「てへん＋劣」、第3水準1-84-77］［＃「字※［＃「てへん＋劣」、第3水準1-84-77］」に傍点］\n",
       {{EMPHASIS, 0, "", "字〓"}, {EXTERNAL, 0, "字", "〓", "", 0x1544D}}},
      {"quoted text not on the line", "本文\n別［＃「本文」に傍点］\n", {}},
      {"range of marks", "ここは［＃丸傍点］大事［＃丸傍点終わり］です\n", {{EMPHASIS, style(EmphasisMark::Dot), "ここは", "大事"}}},
      {"range left open at the line end", "［＃傍点］大事\n", {}},
      {"web-novel emphasis", "これは《《大事》》な話\n", {{EMPHASIS, style(EmphasisMark::Sesame), "これは", "大事"}}},
      {"headings in both forms and their variants",
       "［＃３字下げ］一［＃「一」は大見出し］\n［＃中見出し］二の章［＃中見出し終わり］\n［＃窓小見出し］三［＃窓小見出し終わり］本文\n",
       {{HEADING, large, "　　　", "一", "一"}, {HEADING, medium, "　　　一\n", "二の章", "二の章"},
        {HEADING, small, "　　　一\n二の章\n", "三", "三"}}},
      {"external character CP932 lacks", "※［＃「てへん＋劣」、第3水準1-84-77］る\n", {{EXTERNAL, 0, "", "〓", "", 0x1544D}}},
      {"external character named by a code point", "※［＃「枕」の異体字、U+6798］\n", {{EXTERNAL, 0, "", "〓", "", 0x15536}}},
      {"external character CP932 has: no annotation", "※［＃「丸１」、第3水準1-13-1］\n", {}},
      {"an external character's reading", "※［＃「てへん＋劣」、第3水準1-84-77］《れつ》\n",
       {{EXTERNAL, 0, "", "〓", "", 0x1544D}, {RUBY, 0, "", "〓", "れつ"}}},
      {"a foot-set tail", "本文［＃地付き］某\n", {{RAISE, 0, "本文", "某"}}},
      {"raised by two, on the last line without a line end", "［＃地から２字上げ］明治四十年", {{RAISE, 2, "", "明治四十年"}}},
      {"a raised block, line by line, up to its end",
       "［＃ここから地付き］\n甲\n\n乙\n［＃ここで地付き終わり］\n丙\n",
       {{RAISE, 0, "", "甲"}, {RAISE, 0, "甲\n\n", "乙"}}},
  };
  for (const AnnotationCase& c : cases) {
    TextAnnotations annotations;
    std::string plain = tidy_notation_text(sj(c.source), &annotations);
    ASSERT_EQ(annotations.size(), c.expected.size()) << c.what;
    for (size_t k = 0; k < annotations.size(); ++k) {
      const TextAnnotation& a = annotations[k];
      const Expected& e = c.expected[k];
      uint64_t begin = sj(e.before).size();
      EXPECT_EQ(a.kind, e.kind) << c.what << " #" << k;
      EXPECT_EQ(a.style, e.style) << c.what << " #" << k;
      EXPECT_EQ(a.begin, begin) << c.what << " #" << k;
      EXPECT_EQ(a.end, begin + sj(e.covered).size()) << c.what << " #" << k;
      EXPECT_EQ(sjis_to_utf8(annotations.text(a)), e.text) << c.what << " #" << k;
      EXPECT_EQ(a.code, e.code) << c.what << " #" << k;
      ASSERT_LE(a.end, plain.size()) << c.what;
      EXPECT_EQ(sjis_to_utf8(plain.substr(a.begin, a.end - a.begin)), e.covered) << c.what << " #" << k;
    }
  }
  // A heading's text is cut at a character, its span is not.
  TextAnnotations headings;
  std::string long_heading = std::string(30, 'x') + "見出しの語がとても長いのでここで切られるはずの見出しの文字です";
  tidy_notation_text(sj("［＃大見出し］" + long_heading + "［＃大見出し終わり］\n"), &headings);
  ASSERT_EQ(headings.size(), 1u);
  EXPECT_EQ(headings[0].end, sj(long_heading).size());
  EXPECT_LE(headings.text(headings[0]).size(), MAX_HEADING_BYTES);
  EXPECT_GE(headings.text(headings[0]).size(), MAX_HEADING_BYTES - 1);
  EXPECT_TRUE(sj(long_heading).starts_with(headings.text(headings[0])));
}

TEST(NotationFilter, DropsTheLegendOnlyInTheConventionsForm) {
  const std::string legend = DASHES + "\n【テキスト中に現れる記号について】\n\n《》：ルビ\n（例）坊《ぼ》っちゃん\n\n" +
                             "［＃］：入力者注\n" + DASHES + "\n";
  // The title lines above it each keep a column: an empty line between two of them, none added
  // beside an empty one, and their own notation tidied.
  EXPECT_EQ(tidy("坊っちゃん\n夏目漱石\n\n" + legend + "\n本文\n"), "坊っちゃん\n\n夏目漱石\n\n\n本文\n");
  EXPECT_EQ(tidy("丹下左膳《たんげさぜん》\n日光の巻\n林不忘\n" + legend + "本文\n"),
            "丹下左膳\n\n日光の巻\n\n林不忘\n本文\n");
  // A reading of a title line moves with the empty line set before it.
  TextAnnotations annotations;
  EXPECT_EQ(sjis_to_utf8(tidy_notation_text(sj("題\n丹下左膳《たんげさぜん》\n" + legend + "本文\n"), &annotations)),
            "題\n\n丹下左膳\n本文\n");
  ASSERT_EQ(annotations.size(), 1u);
  EXPECT_EQ(annotations[0].begin, sj("題\n\n").size());
  EXPECT_EQ(annotations[0].end, sj("題\n\n丹下左膳").size());
  // Lines above dashes that open no legend, or in a text without one, stay as they are.
  EXPECT_EQ(tidy("題\n著者\n" + DASHES + "\n本文\n"), "題\n著者\n" + DASHES + "\n本文\n");
  EXPECT_EQ(tidy("題\n著者\n"), "題\n著者\n");
  EXPECT_EQ(tidy("題\n著者"), "題\n著者");
  // Another heading: the block is text.
  EXPECT_EQ(tidy(DASHES + "\n【凡例】\n説明\n" + DASHES + "\n本文\n"), DASHES + "\n【凡例】\n説明\n" + DASHES + "\n本文\n");
  // No closing line of dashes: the block is text, its notation tidied like the rest.
  EXPECT_EQ(tidy("題\n" + DASHES + "\n【テキスト中に現れる記号について】\n坊《ぼ》っちゃん\n"),
            "題\n" + DASHES + "\n【テキスト中に現れる記号について】\n坊っちゃん\n");
  // Rules of any length; a legend under a heading of its own, known by what it explains.
  for (int dashes : {10, 9, 3}) {
    std::string rule(static_cast<size_t>(dashes), '-');
    EXPECT_EQ(tidy("題\n" + rule + "\n【テキスト中に現れる記号について】\n《》：ルビ\n" + rule + "\n本文\n"), "題\n本文\n")
        << dashes << " dashes";
  }
  EXPECT_EQ(tidy("題\n" + DASHES + "\n［表記について］\n●ルビは《》で示しました。\n［＃］：入力者注\n" + DASHES + "\n本文\n"),
            "題\n本文\n");
  // Two dashes are no rule.
  EXPECT_EQ(tidy("--\n【テキスト中に現れる記号について】\n--\n"), "--\n【テキスト中に現れる記号について】\n--\n");
  // Far down in the text a legend is not looked for.
  std::string late;
  for (int k = 0; k < LEGEND_HEAD_LINES + 1; ++k) late += "行\n";
  late += legend;
  std::string kept = late;
  kept.erase(kept.find("《ぼ》"), std::string_view("《ぼ》").size());
  kept.erase(kept.find("［＃］"), std::string_view("［＃］").size());
  EXPECT_EQ(tidy(late), kept);
}

TEST(NotationFilter, NeverTakesBytesAcrossTwoCharactersForABracket) {
  // 88 81 is a kanji whose trail byte is 81h; the ASCII letter after it makes 81 73 (《), 81 6D
  // (［) or 81 62 (｜) across the two characters.
  const std::string straddling[] = {
      "\x88\x81sabc\x81\x74\n",                       // "《abc》"
      "\x88\x81m\x81\x94note\x81\x6E\n",               // "［＃note］"
      "\x88\x81" "b\x8C\xEA\x81\x73\x82\xE6\x81\x74\n",  // "｜" before 語《よ》: the reading goes, "b" stays
  };
  EXPECT_EQ(tidy_notation_text(straddling[0]), straddling[0]);
  EXPECT_EQ(tidy_notation_text(straddling[1]), straddling[1]);
  EXPECT_EQ(tidy_notation_text(straddling[2]), "\x88\x81" "b\x8C\xEA\n");
  // The same after runs of characters whose two bytes both lie in the lead range (亜 is 88 9F),
  // so that the run before the 81h reaches back across blocks of sixteen bytes; beside them a
  // real reading, which goes.
  const std::string reading = "\x8C\xEA\x81\x73\x82\xE6\x81\x74";  // 語《よ》
  for (size_t ascii = 0; ascii < 16; ++ascii) {
    for (int kanji = 0; kanji < 24; ++kanji) {
      std::string before(ascii, 'a');
      for (int k = 0; k < kanji; ++k) before += "\x88\x9F";
      SCOPED_TRACE(testing::Message() << ascii << " letters, " << kanji << " kanji before");
      EXPECT_EQ(tidy_notation_text(before + straddling[0]), before + straddling[0]);
      EXPECT_EQ(tidy_notation_text(before + straddling[2]), before + "\x88\x81" "b\x8C\xEA\n");
      EXPECT_EQ(tidy_notation_text(before + reading + before + reading + "\n"),
                before + "\x8C\xEA" + before + "\x8C\xEA\n");
    }
  }
  for (const std::string& text : straddling) {
    TempDir dir;
    write_file(dir / "S.TXT", text);
    auto file = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
    ASSERT_TRUE(file);
    EXPECT_FALSE(is_notation_text(*file));
  }
}

TEST(NotationFilter, LinesFullOfUnclosedSignsTakeLinearTime) {
  // Quadratic searching would take minutes here.
  std::string line;
  for (int k = 0; k < 200000; ++k) line += sj("［＃《｜");
  line += "\n";
  EXPECT_EQ(tidy_notation_text(line), line);
}

TEST(NotationFilter, RecognisesTheConvention) {
  struct Case {
    const char* what;
    std::string text;
    bool recognised;
  };
  std::string far_note;
  for (int k = 0; k < 5000; ++k) far_note += "一行の本文\n";
  const Case cases[] = {
      {"legend block", "題\n" + DASHES + "\n【テキスト中に現れる記号について】\n本文\n", true},
      {"legend under another heading", "題\n" + DASHES + "\n［表記について］\n《》：ルビ\n本文\n", true},
      {"a note of the library's own form far down", "語\n" + far_note + "［＃改ページ］\n", true},
      {"emphasis note", "本文［＃「本文」に傍点］\n", true},
      {"external character", "※［＃「てへん＋劣」、第3水準1-84-77］\n", true},
      {"indentation", "［＃２字下げ］本文\n", true},
      {"colophon at the end", "本文\n\n底本：「坊っちゃん」新潮文庫\n入力：某\n", true},
      {"colophon far from the end", "底本：「某」\n" + far_note, false},
      {"title brackets and a note of its own", "《吾輩は猫である》を読了。［＃読書記録］\n", false},
      {"a manual's label", "《注意》電源を切ってください。［＃1］\n", false},
      {"a numbering like a kanbun mark", "第一条［＃一］\n", false},
      {"reading only", "語《ご》\n", false},
      {"web-novel emphasis", "これは《《大事》》な話\n", false},
      {"plain text", "吾輩は猫である。\n", false},
      {"empty", "", false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    write_file(dir / "S.TXT", sj(c.text));
    auto file = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
    ASSERT_TRUE(file);
    EXPECT_EQ(is_notation_text(*file), c.recognised) << c.what;
    std::string first;
    EXPECT_EQ(file->gets(first, 1023), !c.text.empty()) << c.what << ": the source is back at its start";
  }
}

TEST(NotationFilter, TidiesAFileInMemoryOrIntoAScratchFileOfItsOwn) {
  TempDir dir;
  // CR LF on disk, and a line far longer than a piece, with notation on both sides of a cut.
  std::string long_line;
  while (long_line.size() < 3 * NOTATION_PIECE_BYTES) long_line += sj("語《ご》を") + "a";
  std::string text = sj("題\r\n［＃改ページ］\r\n") + long_line + "\r\n" + sj("末《すえ》") + "\r\n";
  write_file(dir / "S.TXT", text);
  auto source = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
  ASSERT_TRUE(source);
  TidiedSource tidied = tidy_notation(*source);
  ASSERT_TRUE(tidied.file);
  EXPECT_EQ(tidied.failure, TidiedSource::Failure::None);
  std::string plain = plain_text_of(*tidied.file);
  EXPECT_EQ(tidied.size, plain.size());
  // Everything but the few readings a piece boundary cut is tidied.
  EXPECT_TRUE(plain.starts_with(sj("題\n$$$$$\n語を") + "a"));
  EXPECT_TRUE(plain.ends_with("a\n" + sj("末") + "\n"));
  size_t kept_readings = 0;
  for (size_t at = plain.find(sj("《")); at != std::string::npos; at = plain.find(sj("《"), at + 2)) ++kept_readings;
  EXPECT_LE(kept_readings, 3u) << "only readings cut by one of the three piece boundaries stay";
  EXPECT_LE(plain.size(), text.size());
  EXPECT_GT(plain.size(), text.size() / 3);

  // The annotations come with the text, at the same offsets.
  ASSERT_FALSE(tidied.annotations.empty());
  for (const TextAnnotation& a : tidied.annotations) {
    ASSERT_LE(a.end, plain.size());
    EXPECT_EQ(plain.substr(a.begin, a.end - a.begin), tidied.annotations.text(a) == sj("すえ") ? sj("末") : sj("語"));
  }

  // A source that fails while it is read gives no text.
  auto failing = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
  ASSERT_TRUE(failing);
  failing->limit_reading(100);
  TidiedSource none = tidy_notation(*failing);
  EXPECT_FALSE(none.file);
  EXPECT_EQ(none.failure, TidiedSource::Failure::SourceUnreadable);

  // A text of this size is kept in memory: a full disk (no file of this process may grow past
  // 4 KB for the while) does not stop it.
  auto again = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
  ASSERT_TRUE(again);
  TidiedSource kept;
  test::with_file_size_limit(4096, [&] { kept = tidy_notation(*again); });
  ASSERT_TRUE(kept.file);
  EXPECT_EQ(plain_text_of(*kept.file), plain);

  // A larger one goes to a scratch file, and one that cannot take the whole text gives no text
  // either, whichever write of it fails.
  std::string large = sj("語《ご》") + "\n";
  const std::string plain_line = sj("語を") + std::string(1000, 'a') + "\n";
  while (large.size() <= TIDIED_MEMORY_BYTES + plain_line.size()) large += plain_line;
  write_file(dir / "L.TXT", large);
  auto larger = TextFile::open((dir / "L.TXT").string(), TextFile::Mode::Read);
  ASSERT_TRUE(larger);
  TidiedSource cut;
  test::with_file_size_limit(4096, [&] { cut = tidy_notation(*larger); });
  EXPECT_FALSE(cut.file);
  EXPECT_EQ(cut.failure, TidiedSource::Failure::ScratchUnwritable);
  ASSERT_TRUE(larger->seek(0));
  TidiedSource whole = tidy_notation(*larger);
  ASSERT_TRUE(whole.file);
  EXPECT_GT(whole.size, TIDIED_MEMORY_BYTES);
  std::string whole_plain = plain_text_of(*whole.file);
  EXPECT_EQ(whole_plain.size(), whole.size);
  EXPECT_TRUE(whole_plain.starts_with(sj("語") + "\n" + sj("語を") + "aaa"));
  EXPECT_TRUE(whole_plain.ends_with("aaa\n"));
}

// The filter takes the source a block at a time; what it makes is what it makes of the source
// read a line at a time (CRs dropped, the text ending at a 1Ah byte, a line longer than a piece
// in pieces that never split a character), wherever the lines, the CRs and the signs fall
// against the blocks.
TEST(NotationFilter, ReadsTheSourceInBlocksAsItReadsItLineByLine) {
  // Pieces of text, notation, characters whose bytes are both in the lead range (亜) or whose
  // trail is 81h (夷), ASCII, line ends and lone CRs, drawn at random into long and short lines.
  const std::string parts[] = {sj("語"), sj("《ご》"), sj("｜"), sj("［＃改ページ］"), sj("［＃傍点］"), sj("［＃傍点終わり］"),
                               sj("※［＃「てへん＋劣」、第3水準1-84-77］"), sj("亜"), "\x88\x81", "a", "\r", sj("、"),
                               sj("［＃ここから２字下げ］"), sj("［＃ここで字下げ終わり］"), sj("［＃ここから地付き］"),
                               sj("［＃ここで地付き終わり］"), "\r\n", "\r\n", "\r\n"};
  uint32_t seed = 12345;
  auto random = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  // After a title and a legend, which go.
  std::string text = sj("題\r\n" + DASHES + "\r\n【テキスト中に現れる記号について】\r\n《》：ルビ\r\n" + DASHES + "\r\n");
  while (text.size() < 600'000) {
    // Mostly short lines, some of a few blocks' length, some longer than a piece.
    size_t length = random(10) < 7 ? random(200) : random(3) < 2 ? random(70'000) : NOTATION_PIECE_BYTES + random(9000);
    size_t line_start = text.size();
    while (text.size() - line_start < length) text += parts[random(std::size(parts))];
    text += random(4) == 0 ? "\n" : "\r\n";
  }
  const std::string endings[] = {"", sj("末《すえ》"), "\x1A" + sj("後《あと》") + "\r\n"};
  TempDir dir;
  for (const std::string& ending : endings) {
    write_file(dir / "S.TXT", text + ending);
    // What the filter made of the source read a line at a time.
    auto lines = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
    ASSERT_TRUE(lines);
    NotationFilter filter;
    TextAnnotations expected_annotations;
    filter.set_annotations(&expected_annotations);
    std::string expected, piece;
    while (lines->gets(piece, NOTATION_PIECE_BYTES)) {
      size_t lead_run = 0;
      for (size_t k = piece.size(); k > 0 && is_sjis_lead(static_cast<uint8_t>(piece[k - 1])); --k) ++lead_run;
      if (piece.size() == NOTATION_PIECE_BYTES && piece.back() != '\n' && lead_run % 2 == 1) {
        ASSERT_TRUE(lines->seek(lines->tell() - 1));
        piece.pop_back();
      }
      filter.feed(piece, expected);
    }
    filter.finish(expected);

    auto source = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
    ASSERT_TRUE(source);
    TidiedSource tidied = tidy_notation(*source);
    ASSERT_TRUE(tidied.file);
    std::string plain = plain_text_of(*tidied.file);
    EXPECT_TRUE(plain == expected) << "ending " << sjis_to_utf8(ending) << ": " << plain.size() << " bytes against "
                                   << expected.size();
    ASSERT_EQ(tidied.annotations.size(), expected_annotations.size());
    for (size_t k = 0; k < expected_annotations.size(); ++k) {
      const TextAnnotation &a = tidied.annotations[k], &b = expected_annotations[k];
      ASSERT_TRUE(a.kind == b.kind && a.style == b.style && a.begin == b.begin && a.end == b.end && a.code == b.code &&
                  tidied.annotations.text(a) == expected_annotations.text(b))
          << "annotation " << k;
    }
  }
}

TEST(NotationFilter, AReadingAfterAWholePieceOfKanjiBelongsToThem) {
  // The line's first piece is exactly its kanji; the reading comes in the next piece.
  std::string kanji;
  while (kanji.size() < NOTATION_PIECE_BYTES) kanji += sj("漢");
  TempDir dir;
  write_file(dir / "S.TXT", kanji + sj("《かん》") + "\n" + sj("次") + "\n");
  auto source = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
  ASSERT_TRUE(source);
  TidiedSource tidied = tidy_notation(*source);
  ASSERT_TRUE(tidied.file);
  std::string plain = plain_text_of(*tidied.file);
  EXPECT_EQ(plain, kanji + "\n" + sj("次") + "\n");
  ASSERT_EQ(tidied.annotations.size(), 1u);
  EXPECT_EQ(tidied.annotations[0].begin, 0u);
  EXPECT_EQ(tidied.annotations[0].end, kanji.size());
  EXPECT_EQ(tidied.annotations.text(tidied.annotations[0]), sj("かん"));
}

}  // namespace
}  // namespace soran

namespace soran {
namespace {

// However many readings a text holds, the annotations kept stay bounded; a line set to the foot
// after them still gets its place, as the book's layout depends on it.
TEST(NotationFilter, KeepsABoundedNumberOfAnnotations) {
  std::string line;
  for (int i = 0; i < 260; ++i) line += sj("字《じ》");
  line += "\n";
  std::string text;
  for (size_t n = 0; n * 260 < MAX_PAGE_ANNOTATIONS + 10'000; ++n) text += line;
  text += sj("［＃地付き］終") + "\n";
  TextAnnotations annotations;
  tidy_notation_text(text, &annotations);
  ASSERT_EQ(annotations.size(), MAX_PAGE_ANNOTATIONS + 1);
  EXPECT_EQ(annotations.back().kind, AnnotationKind::RaiseFromFoot);
  EXPECT_EQ(annotations[0].kind, AnnotationKind::Ruby);
}

}  // namespace
}  // namespace soran
