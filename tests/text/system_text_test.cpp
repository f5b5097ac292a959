/*
 * Checks the conversions between UTF-8 and Shift-JIS against bytes written out by hand, including
 * text with no counterpart and calls from several threads, and the Shift-JIS to JIS arithmetic by
 * a round trip over the double-byte codes.
 */
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {
namespace {

TEST(SystemText, ConvertsTheProgramsTextsToShiftJis) {
  EXPECT_EQ(sj("そらん！"), "\x82\xBB\x82\xE7\x82\xF1\x81\x49");
  EXPECT_EQ(sj("ﾒﾓﾘ不足で実行出来ません！\n").substr(0, 3), "\xD2\xD3\xD8");
  // Eight full-width characters, the six spaces included, of two bytes each.
  EXPECT_EQ(sj("終　　　　　　了").size(), 16u);
  // The same text gives the same bytes at the same place every time.
  EXPECT_EQ(&sj("環境＆変換等設定"), &sj("環境＆変換等設定"));
}

TEST(SystemText, ThreadsConvertTextsAtOnce) {
  // Each thread asks for texts none has asked for yet, so that the table grows under all of them.
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    // `t` is captured by value because the loop goes on changing it; each thread counts in its own
    // element, read only after the joins.
    threads.emplace_back([t, &wrong] {
      for (int k = 0; k < 2000; ++k) {
        std::string text = "字" + std::to_string(t) + "-" + std::to_string(k);
        if (sj(text) != "\x8E\x9A" + std::to_string(t) + "-" + std::to_string(k)) ++wrong[static_cast<size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(SystemText, RoundTripsThroughUtf8) {
  std::string out;
  EXPECT_TRUE(utf8_to_sjis("縦書き ABC ｶﾞ", out, "?"));
  EXPECT_EQ(sjis_to_utf8(out), "縦書き ABC ｶﾞ");
}

TEST(SystemText, MarksWhatHasNoShiftJisForm) {
  std::string out;
  // The four UTF-8 bytes of the emoji give one substitute, not four.
  EXPECT_FALSE(utf8_to_sjis("a\xF0\x9F\x98\x80" "b", out, "\x81\xAC"));
  EXPECT_EQ(out, "a\x81\xAC" "b");
  EXPECT_EQ(sjis_to_utf8("a\x81"), "a\xEF\xBF\xBD");
}

TEST(Sjis, ConvertsToJisAndBack) {
  // Lead EF ends at JIS row 7E, the last of the 94; F0 would go past it.
  for (unsigned lead = 0x81; lead <= 0xEF; ++lead) {
    if (!is_sjis_lead(static_cast<uint8_t>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      JisCode j = sjis_to_jis(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
      ASSERT_GE(j.j1, 0x21);
      ASSERT_LE(j.j2, 0x7E);
      SjisPair back = jis_to_sjis(j);
      ASSERT_EQ(back.lead, lead);
      ASSERT_EQ(back.trail, trail);
    }
  }
}

}  // namespace
}  // namespace soran

namespace soran {
namespace {

TEST(SystemText, AStrayByteReplacesOnlyItself) {
  std::string out;
  // F5 cannot begin a UTF-8 character; E3 81 lacks its third byte, so the pair becomes one "?" and
  // the "c" after it survives.
  EXPECT_FALSE(utf8_to_sjis("\xF5" "ab\xE3\x81" "c", out, "?"));
  EXPECT_EQ(out, "?ab?c");
}

}  // namespace
}  // namespace soran
