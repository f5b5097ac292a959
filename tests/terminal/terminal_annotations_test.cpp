#include <gtest/gtest.h>
#include <clocale>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/terminal/terminal_annotations.h"
#include "host/terminal/terminal_screen.h"
#include "reader/page_layer.h"
#include "text/sjis.h"

namespace soran {
namespace {

PlacedAnnotation part(AnnotationKind kind, int first_row, int last_row, std::string text = {}, int slot = 71) {
  PlacedAnnotation a;
  a.kind = kind;
  a.slot = slot;
  a.first_row = first_row;
  a.last_row = last_row;
  a.text = std::move(text);
  return a;
}

TEST(HalfWidthKana, SpellTheCharactersOfAReading) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const std::pair<uint16_t, std::vector<std::string>> cases[] = {
      {0x82A0, {"ｱ"}},       {0x82F1, {"ﾝ"}},       {0x82DE, {"ﾑ"}},  // あ ん む (past the gap of 837F)
      {0x82D4, {"ﾌ", "ﾞ"}},  {0x82D5, {"ﾌ", "ﾟ"}},  {0x82C1, {"ｯ"}},  // ぶ ぷ っ
      {0x8394, {"ｳ", "ﾞ"}},  {0x8396, {"ｹ"}},       {0x815B, {"ｰ"}},  // ヴ ヶ ー
      {0x00B1, {"ｱ"}},       {0x889F, {}},          {0x0041, {}},     // ｱ, a kanji, a letter
      {0x837F, {}},          {0x8397, {}},
  };
  for (const auto& [code, kana] : cases) EXPECT_EQ(half_width_kana(code), kana) << std::hex << code;
}

class TerminalAnnotations : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    machine.cursor.shown = false;
    // A column of 亜 on the page's rows 0..19 at slot 71 (text columns 71, 72, rows 2..21).
    JisCode jis = sjis_to_jis(0x88, 0x9F);
    for (int row = 2; row < 22; ++row) {
      machine.text.set_code(71, row, static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * jis.j2));
      machine.text.set_code(72, row, static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * (jis.j2 + 0x80)));
    }
  }

  // The strip of slot 71 (column 73) from text row 2, as it stands in the terminal.
  std::vector<std::string> strip(std::vector<PlacedAnnotation> page) {
    fill_page_layer(machine.annotations, page, 0xE0, machine.text);
    screen.update(machine);
    std::vector<std::string> out;
    for (int row = 2; row < 23; ++row) out.push_back(screen.cell(73, row).text);
    return out;
  }

  HeadlessHost host;
  Machine& machine = host.machine();
  TerminalScreen screen{ColourDepth::Direct, false};
};

std::vector<std::string> with(std::vector<std::pair<int, std::string>> cells) {
  std::vector<std::string> out(21, " ");
  for (auto& [row, text] : cells) out[static_cast<size_t>(row)] = text;
  return out;
}

TEST_F(TerminalAnnotations, ReadingsAsHalfWidthKanaOneToARow) {
  struct Case {
    const char* what;
    std::vector<PlacedAnnotation> page;
    std::vector<std::string> strip;
  };
  const Case cases[] = {
      {"one kana beside its base", {part(AnnotationKind::Ruby, 5, 5, "\x82\xCD")}, with({{5, "ﾊ"}})},
      {"two kana from the base down", {part(AnnotationKind::Ruby, 5, 5, "\x82\xE0\x82\xE7")}, with({{5, "ﾓ"}, {6, "ﾗ"}})},
      {"a voiced kana takes two rows", {part(AnnotationKind::Ruby, 5, 6, "\x82\xD4")}, with({{5, "ﾌ"}, {6, "ﾞ"}})},
      {"a neighbour moves to the next free cells",
       {part(AnnotationKind::Ruby, 5, 5, "\x82\xE0\x82\xE7"), part(AnnotationKind::Ruby, 6, 6, "\x82\xCD\x82\xC8")},
       with({{5, "ﾓ"}, {6, "ﾗ"}, {7, "ﾊ"}, {8, "ﾅ"}})},
      {"a kanji in the reading leaves it out", {part(AnnotationKind::Ruby, 5, 5, "\x82\xA0\x88\x9F")}, with({})},
      {"marks beside each character",
       {part(AnnotationKind::Emphasis, 2, 3), part(AnnotationKind::SideLine, 9, 9)},
       with({{2, "･"}, {3, "･"}, {9, "|"}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strip(c.page), c.strip) << c.what;
  }
  // Text written over the strip since (a window over the page) wins over the reading.
  strip({part(AnnotationKind::Ruby, 5, 5, "\x82\xCD")});
  machine.text.set_code(73, 7, 'x');
  screen.update(machine);
  EXPECT_EQ(screen.cell(73, 7).text, "x");
  machine.text.set_code(73, 7, ' ');
  // And the page as the machine drew it: the strip empty again.
  machine.annotations.clear();
  screen.update(machine);
  EXPECT_EQ(screen.cell(73, 7).text, " ");
}

TEST_F(TerminalAnnotations, TheReadingIsInTheTextColour) {
  strip({part(AnnotationKind::Ruby, 5, 5, "\x82\xCD")});
  EXPECT_EQ(screen.cell(73, 7).foreground, 0xFFFFFFu);  // colour bits E0h: white
  strip({});
  fill_page_layer(machine.annotations, std::vector{part(AnnotationKind::Ruby, 5, 5, "\x82\xCD")}, 0x40, machine.text);
  screen.update(machine);
  EXPECT_EQ(screen.cell(73, 7).foreground, 0xFF0000u);
}

TEST_F(TerminalAnnotations, AnExternalCharacterIsItself) {
  machine.text.set_code(71, 10, 0x2E02);  // 〓
  machine.text.set_code(72, 10, 0xAE02);
  PlacedAnnotation external = part(AnnotationKind::ExternalCharacter, 8, 8);
  external.code = 0x010E01;  // plane 1, row 14, cell 1: 俱
  strip({external});
  EXPECT_EQ(screen.cell(71, 10).text, "俱");
  external.code = 0x030101;  // no such plane: the 〓 stays
  strip({external});
  EXPECT_EQ(screen.cell(71, 10).text, "〓");
}

}  // namespace
}  // namespace soran
