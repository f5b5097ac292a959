#include <gtest/gtest.h>
#include <string>

#include "text/sjis_stream.h"
#include "text/system_text.h"
#include "text/utf8.h"

namespace soran {
namespace {

// However the text is cut into pieces, the stream gives the bytes of a whole conversion:
// a character split across a cut converts whole, and a bad byte is replaced once.
TEST(SjisStream, GivesTheSameBytesWhereverThePiecesAreCut) {
  const std::string texts[] = {"縦書きｶﾅ\r\n一行目", "a\xF0\x9F\x98\x80" "b", "\xE3\x81" "x\xE3", "\xFF\xE3\x81\x82",
                               "a\xED\xBB\x8Az", "\xF0\x9F\x98" "c\xEF\xBF\xBE", "\x5C\x7E~\xC2\xA5"};
  for (const std::string& text : texts) {
    std::string whole;
    utf8_to_sjis(text, whole, "\x81\xAC");
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      SjisFromUtf8Stream stream("\x81\xAC");
      std::string out;
      stream.feed(text.substr(0, cut), out);
      stream.feed(text.substr(cut), out);
      stream.finish(out);
      EXPECT_EQ(out, whole) << "cut at " << cut << " of " << sjis_to_utf8(whole);
    }
  }
}

// Long runs of kanji are converted eight characters at a time, with the shuffles of SSSE3 (in
// either encoding) or the portable way: a character that needs care at any place of such a run
// (an overlong form of a character with a form, a surrogate, one without a CP932 form, a
// half-width katakana, ASCII) still gets the library's bytes every way, each kanji of the run in
// its place, and so do pieces of a single byte, which leave a character unfinished at every cut,
// and pieces converted straight into a room of the caller's.
TEST(SjisStream, CharactersAmongLongRunsOfKanjiGetTheLibrarysBytes) {
  using Runs = SjisFromUtf8Stream::Runs;
  const std::string kanji[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十",
                               "百", "千", "万", "円", "年", "月", "日", "時", "分", "秒"};
  std::string known = "§";  // the kanji looked up once before the runs
  for (const std::string& k : kanji) known += k;
  const std::string odd[] = {"\xE0\x82\xA7", "\xED\xA0\x80", "\xE2\x82\xAC\xE4\xB8\x82", "ｶ", "a", "\xF0\x9F\x98\x80"};
  for (Runs runs : {Runs::Avx, Runs::Ssse3, Runs::Portable}) {
    if (!SjisFromUtf8Stream::processor_has(runs)) continue;
    const std::string way = " (way " + std::to_string(static_cast<int>(runs)) + ")";
    for (const std::string& one : odd) {
      for (size_t place = 0; place < 20; ++place) {
        std::string run;
        for (size_t k = 0; k < 20; ++k) run += k == place ? one : kanji[k];
        const std::string text = known + run + run + "\n";
        std::string expected;
        utf8_to_sjis(text, expected, "\x81\xAC");
        SjisFromUtf8Stream whole("\x81\xAC");
        whole.use_runs(runs);
        std::string out;
        whole.feed(text, out);
        whole.finish(out);
        EXPECT_EQ(out, expected) << "place " << place << way;
        SjisFromUtf8Stream bytes("\x81\xAC");
        bytes.use_runs(runs);
        std::string by_bytes;
        for (char c : text) bytes.feed(std::string_view(&c, 1), by_bytes);
        bytes.finish(by_bytes);
        EXPECT_EQ(by_bytes, expected) << "byte by byte, place " << place << way;
        SjisFromUtf8Stream into_room("\x81\xAC");
        into_room.use_runs(runs);
        std::string in_room;
        for (size_t at = 0; at < text.size(); at += 7) {
          const std::string_view piece = std::string_view(text).substr(at, 7);
          std::string room(into_room.room_for(piece.size()), '\0');
          in_room.append(room.data(), into_room.feed(piece, room.data()));
        }
        into_room.finish(in_room);
        EXPECT_EQ(in_room, expected) << "into a room, place " << place << way;
      }
    }
  }
}

// The stream keeps the forms it has asked for in a table: every character of the basic plane, in
// and out of CP932, gets the C library's bytes, the second time as the first.
TEST(SjisStream, EveryCharacterGetsTheFormOfTheLibrary) {
  std::string text;
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    if (c < 0xD800 || c > 0xDFFF) append_utf8(text, c);
  }
  std::string once;
  utf8_to_sjis(text, once, "\x81\xAC");
  const std::string expected = once + once;
  text += text;
  SjisFromUtf8Stream stream("\x81\xAC");
  std::string out;
  stream.feed(text, out);
  stream.finish(out);
  EXPECT_TRUE(out == expected) << "the forms differ from the library's";
  EXPECT_TRUE(stream.valid_utf8());
  EXPECT_TRUE(stream.has_japanese());
}

TEST(SjisStream, TellsWhetherEveryCharacterConverted) {
  SjisFromUtf8Stream clean("?");
  std::string out;
  clean.feed("あいう", out);
  clean.finish(out);
  EXPECT_TRUE(clean.clean());
  EXPECT_EQ(out, sj("あいう"));

  // A sequence cut off by the end of the text is replaced at the finish.
  SjisFromUtf8Stream cut_off("?");
  out.clear();
  cut_off.feed("a\xE3\x81", out);
  EXPECT_EQ(out, "a");
  cut_off.finish(out);
  EXPECT_EQ(out, "a?");
  EXPECT_FALSE(cut_off.clean());
  EXPECT_TRUE(cut_off.valid_utf8());  // a text cut short is still UTF-8

  // An overlong three-byte form of a character whose form is known is still not UTF-8.
  SjisFromUtf8Stream overlong("?");
  out.clear();
  overlong.feed("\xC2\xA7\xE0\x82\xA7", out);  // § and an overlong §
  overlong.finish(out);
  EXPECT_EQ(out, "\x81\x98?");
  EXPECT_FALSE(overlong.valid_utf8());
}

}  // namespace
}  // namespace soran
