#include <gtest/gtest.h>

#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {
namespace {

TEST(SystemText, ConvertsTheProgramsTextsToShiftJis) {
  EXPECT_EQ(sj("そらん！"), "\x82\xBB\x82\xE7\x82\xF1\x81\x49");
  EXPECT_EQ(sj("ﾒﾓﾘ不足で実行出来ません！\n").substr(0, 3), "\xD2\xD3\xD8");
  EXPECT_EQ(sj("終　　　　　　了").size(), 16u);
  // The same text gives the same bytes at the same place every time.
  EXPECT_EQ(&sj("環境＆変換等設定"), &sj("環境＆変換等設定"));
}

TEST(SystemText, RoundTripsThroughUtf8) {
  std::string out;
  EXPECT_TRUE(utf8_to_sjis("縦書き ABC ｶﾞ", out, "?"));
  EXPECT_EQ(sjis_to_utf8(out), "縦書き ABC ｶﾞ");
}

TEST(SystemText, MarksWhatHasNoShiftJisForm) {
  std::string out;
  EXPECT_FALSE(utf8_to_sjis("a\xF0\x9F\x98\x80" "b", out, "\x81\xAC"));
  EXPECT_EQ(out, "a\x81\xAC" "b");
  EXPECT_EQ(sjis_to_utf8("a\x81"), "a\xEF\xBF\xBD");
}

TEST(Sjis, ConvertsToJisAndBack) {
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
  EXPECT_FALSE(utf8_to_sjis("\xF5" "ab\xE3\x81" "c", out, "?"));
  EXPECT_EQ(out, "?ab?c");
}

}  // namespace
}  // namespace soran
