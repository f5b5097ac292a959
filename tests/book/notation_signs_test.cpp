// The search for the signs of the notation and the line feeds, against a reading of the text a
// character at a time.
#include "book/notation_signs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/sjis.h"

namespace soran {
namespace {

struct Expected {
  std::vector<size_t> signs, line_ends;
};

// The text read from its start a character at a time: a lead byte takes the byte after it,
// whatever that is; every line feed byte counts, a sign only where a character begins.
Expected read_by_character(std::string_view text, size_t end) {
  Expected found;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') found.line_ends.push_back(i);
  }
  for (size_t i = 0; i < end;) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b == SIGN_LEAD && i + 1 < end) {
      const auto trail = static_cast<uint8_t>(text[i + 1]);
      for (uint8_t t : SIGN_TRAILS) {
        if (trail == t) found.signs.push_back(i);
      }
    }
    i += is_sjis_lead(b) && i + 1 < end ? 2 : 1;
  }
  return found;
}

// The search, with room a search of another text may have left full, against the reading.
void expect_as_read(std::string_view text, size_t end, SignSearch& search) {
  const Expected expected = read_by_character(text, end);
  const FoundSigns both = search.find(text, end, true);
  EXPECT_EQ(std::vector<size_t>(both.signs.begin(), both.signs.end()), expected.signs);
  EXPECT_EQ(std::vector<size_t>(both.line_ends.begin(), both.line_ends.end()), expected.line_ends);
  const FoundSigns alone = search.find(text, end);
  EXPECT_EQ(std::vector<size_t>(alone.signs.begin(), alone.signs.end()), expected.signs);
  EXPECT_TRUE(alone.line_ends.empty());
}

TEST(NotationSigns, FindsTheSignsThatBeginACharacter) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<size_t> signs;
  };
  const Case cases[] = {
      {"each sign", "\x81\x62\x81\x6D\x81\x6E\x81\x73\x81\x74", {0, 2, 4, 6, 8}},
      {"81h beside the trails but not a sign",
       "\x81\x63\x81\x6C\x81\x6F\x81\x72\x81\x75\x81\x94",
       {}},
      {"81h the trail of 夷", "\x88\x81\x73", {}},
      {"81h the trail of a full-width sign", "\x81\x81\x73", {}},
      {"after a kanji whose bytes both lie in the lead range", "\x88\x9F\x81\x73", {2}},
      {"after a lead at an odd distance", "a\x88\x9F\x88\x81\x73", {}},
      {"high lead range", "\xE0\x81\x74\xFC\x81\x81\x74", {5}},
      {"the trail of a sign is never a lead", "\x81\x73\x81\x74", {0, 2}},
      {"a line feed ends the run", "\x88\n\x81\x73", {2}},
      {"a sign at the very end", "ab\x81\x74", {2}},
      {"a sign cut by the end", "ab\x81", {}},
      {"empty", "", {}},
  };
  SignSearch search;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FoundSigns found = search.find(c.text, c.text.size());
    EXPECT_EQ(std::vector<size_t>(found.signs.begin(), found.signs.end()), c.signs);
    expect_as_read(c.text, c.text.size(), search);
  }
}

TEST(NotationSigns, RunsOfLeadsAcrossTheBlocksOfTheSearch) {
  // A sign or a kanji whose trail is 81h after runs of kanji of two lead-range bytes (亜) and
  // letters, so that the run before the 81h starts and ends on every side of each sixteen,
  // thirty-two and sixty-four bytes; line feeds beside the signs; the end of the text at and
  // just before the sign's trail.
  const std::string tails[] = {"\x81\x73", "\x88\x81\x73", "\x81\x74\n", "\n\x81\x62\n",
                               "\x88\x81\x74\x81\x6D"};
  SignSearch search;
  for (size_t letters = 0; letters < 70; ++letters) {
    for (size_t kanji = 0; kanji < 70; ++kanji) {
      for (const std::string& tail : tails) {
        std::string text(letters, 'a');
        for (size_t k = 0; k < kanji; ++k) text += "\x88\x9F";
        text += tail;
        text += text;  // the same again after a first part that ends anywhere
        SCOPED_TRACE(testing::Message()
                     << letters << " letters, " << kanji << " kanji, " << text.size() << " bytes");
        expect_as_read(text, text.size(), search);
        expect_as_read(text, text.size() - 1, search);
        if (HasFailure()) return;
      }
    }
  }
}

TEST(NotationSigns, RandomTextOfSignsLeadsAndLineFeeds) {
  // Bytes drawn among the signs' lead and trails, the lead range at its edges, trails that are
  // not leads, ASCII and line feeds, so that every mix of them stands beside a sign; texts
  // short and long, searched into vectors that longer texts left full.
  const uint8_t alphabet[] = {0x81, 0x81, 0x81, 0x62, 0x6D, 0x6E, 0x73, 0x74, 0x88, 0x9F,
                              0xE0, 0xFC, 0x80, 0xA0, 0xDF, 0x40, 0x7F, '\n', '\r', 'a'};
  uint32_t seed = 31;
  auto random = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  SignSearch search;
  for (int round = 0; round < 3000; ++round) {
    const size_t length = round % 100 == 0 ? 70'000 + random(200) : random(300);
    std::string text;
    for (size_t k = 0; k < length; ++k)
      text += static_cast<char>(alphabet[random(std::size(alphabet))]);
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << length << " bytes");
    expect_as_read(text, text.size(), search);
    if (!text.empty()) expect_as_read(text, random(static_cast<uint32_t>(text.size())), search);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace soran
