#include <gtest/gtest.h>
#include <string>

#include "book/notation_filter.h"
#include "support/test_support.h"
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
      {"external character keeps its ※", "※［＃「てへん＋劣」、第3水準1-84-77］る\n", "※る\n"},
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
      {"colophon", "底本：「坊っちゃん」新潮文庫\n入力：某\n", "底本：「坊っちゃん」新潮文庫\n入力：某\n"},
      {"last line without a line end", "語《ご》", "語"},
  };
  for (const FilterCase& c : cases) {
    EXPECT_EQ(tidy(c.source), c.plain) << c.what;
  }
}

TEST(NotationFilter, DropsTheLegendOnlyInTheConventionsForm) {
  const std::string legend = DASHES + "\n【テキスト中に現れる記号について】\n\n《》：ルビ\n（例）坊《ぼ》っちゃん\n\n" +
                             "［＃］：入力者注\n" + DASHES + "\n";
  // The title lines above it each keep a column: an empty line between two of them, none added
  // beside an empty one, and their own notation tidied.
  EXPECT_EQ(tidy("坊っちゃん\n夏目漱石\n\n" + legend + "\n本文\n"), "坊っちゃん\n\n夏目漱石\n\n\n本文\n");
  EXPECT_EQ(tidy("丹下左膳《たんげさぜん》\n日光の巻\n林不忘\n" + legend + "本文\n"),
            "丹下左膳\n\n日光の巻\n\n林不忘\n本文\n");
  // Lines above dashes that open no legend, or in a text without one, stay as they are.
  EXPECT_EQ(tidy("題\n著者\n" + DASHES + "\n本文\n"), "題\n著者\n" + DASHES + "\n本文\n");
  EXPECT_EQ(tidy("題\n著者\n"), "題\n著者\n");
  EXPECT_EQ(tidy("題\n著者"), "題\n著者");
  // Another heading: the block is text.
  EXPECT_EQ(tidy(DASHES + "\n【凡例】\n説明\n" + DASHES + "\n本文\n"), DASHES + "\n【凡例】\n説明\n" + DASHES + "\n本文\n");
  // No closing line of dashes: the block is text, its notation tidied like the rest.
  EXPECT_EQ(tidy("題\n" + DASHES + "\n【テキスト中に現れる記号について】\n坊《ぼ》っちゃん\n"),
            "題\n" + DASHES + "\n【テキスト中に現れる記号について】\n坊っちゃん\n");
  // Dashes too short to be the legend's line.
  EXPECT_EQ(tidy("---\n【テキスト中に現れる記号について】\n---\n"), "---\n【テキスト中に現れる記号について】\n---\n");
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
      {"reading and note", "語《ご》と［＃注］\n", true},
      {"reading, and a note far down", "語《ご》\n" + far_note + "［＃改ページ］\n", true},
      {"reading only", "語《ご》\n", false},
      {"note only", "［＃改ページ］\n", false},
      {"empty 《》 and a note", "《》［＃注］\n", false},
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

TEST(NotationFilter, TidiesAFileIntoAScratchFileOfItsOwn) {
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
  std::string plain, line;
  while (tidied.file->gets(line, 1 << 20)) plain += line;
  EXPECT_EQ(tidied.size, plain.size());
  // Everything but the few readings a piece boundary cut is tidied.
  EXPECT_TRUE(plain.starts_with(sj("題\n$$$$$\n語を") + "a"));
  EXPECT_TRUE(plain.ends_with("a\n" + sj("末") + "\n"));
  size_t kept_readings = 0;
  for (size_t at = plain.find(sj("《")); at != std::string::npos; at = plain.find(sj("《"), at + 2)) ++kept_readings;
  EXPECT_LE(kept_readings, 3u) << "only readings cut by one of the three piece boundaries stay";
  EXPECT_LE(plain.size(), text.size());
  EXPECT_GT(plain.size(), text.size() / 3);

  // A source that fails while it is read gives no text.
  auto failing = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
  ASSERT_TRUE(failing);
  failing->limit_reading(100);
  TidiedSource none = tidy_notation(*failing);
  EXPECT_FALSE(none.file);
  EXPECT_EQ(none.failure, TidiedSource::Failure::SourceUnreadable);

  // A scratch file that cannot take the whole text (a full disk: no file of this process may
  // grow past 4 KB for the while) gives no text either, whichever write of it fails.
  auto again = TextFile::open((dir / "S.TXT").string(), TextFile::Mode::Read);
  ASSERT_TRUE(again);
  TidiedSource cut;
  test::with_file_size_limit(4096, [&] { cut = tidy_notation(*again); });
  EXPECT_FALSE(cut.file);
  EXPECT_EQ(cut.failure, TidiedSource::Failure::ScratchUnwritable);
}

}  // namespace
}  // namespace soran
