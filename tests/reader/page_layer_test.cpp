#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/page_layer.h"
#include "text/sjis.h"

namespace soran {
namespace {

PlacedAnnotation ruby(int first_row, int last_row, std::string reading, int slot = 71) {
  PlacedAnnotation a;
  a.kind = AnnotationKind::Ruby;
  a.slot = slot;
  a.first_row = first_row;
  a.last_row = last_row;
  a.text = std::move(reading);
  return a;
}

PlacedAnnotation mark(AnnotationKind kind, int first_row, int last_row, uint8_t style = 0, int slot = 71) {
  PlacedAnnotation a;
  a.kind = kind;
  a.style = style;
  a.slot = slot;
  a.first_row = first_row;
  a.last_row = last_row;
  return a;
}

// `n` hiragana of a reading (あいうえお...).
std::string kana(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += {'\x82', static_cast<char>(0xA0 + 2 * i)};
  return s;
}

std::vector<int> tops(const std::vector<ReadingCharacter>& placed) {
  std::vector<int> out;
  for (const ReadingCharacter& c : placed) out.push_back(c.top);
  return out;
}

struct LayoutCase {
  const char* what;
  std::vector<PlacedAnnotation> strip;
  std::vector<int> tops;  // of every character placed, in the order of the readings
};

// A row is 16 lines: two characters of a reading to a row, centred on the base, overhanging
// onto free characters, tightened where the room ends.
TEST(ColumnReadings, StandBesideTheirBase) {
  const LayoutCase cases[] = {
      {"two kana beside one kanji", {ruby(5, 5, kana(2))}, {80, 88}},
      {"one kana centred on one kanji", {ruby(5, 5, kana(1))}, {84}},
      {"two kana centred on two kanji", {ruby(5, 6, kana(2))}, {88, 96}},
      {"a long reading overhangs both ways", {ruby(5, 5, kana(6))}, {64, 72, 80, 88, 96, 104}},
      {"at the top of the column it overhangs downwards", {ruby(0, 0, kana(4))}, {0, 8, 16, 24}},
      {"at the hanging row it overhangs upwards", {ruby(20, 20, kana(4))}, {304, 312, 320, 328}},
      {"a neighbour's base above keeps it below", {ruby(4, 4, kana(2)), ruby(5, 5, kana(4))}, {64, 72, 80, 88, 96, 104}},
      {"between two bases it tightens",
       {ruby(4, 4, kana(2)), ruby(5, 5, kana(5)), ruby(6, 6, kana(2))},
       {64, 72, 80, 82, 84, 86, 88, 96, 104}},
      {"an emphasised span is a base too",
       {mark(AnnotationKind::Emphasis, 6, 8), ruby(5, 5, kana(4))},
       {64, 72, 80, 88}},
      {"a side line too", {ruby(5, 5, kana(4)), mark(AnnotationKind::SideLine, 3, 4)}, {80, 88, 96, 104}},
      {"an empty reading places nothing", {ruby(5, 5, "")}, {}},
      {"rows outside the column are left out", {ruby(19, 22, kana(2)), ruby(3, 2, kana(2))}, {}},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(tops(place_column_readings(c.strip)), c.tops) << c.what;
  }
}

// However crowded the column, no character of a reading reaches into another reading, nor
// beside another base, nor off the column.
TEST(ColumnReadings, NeverRunIntoEachOtherOrOffTheColumn) {
  std::vector<PlacedAnnotation> strip;
  for (int row = 0; row <= 20; row += 2) strip.push_back(ruby(row, row, kana(7)));
  strip.push_back(ruby(19, 19, kana(3)));
  std::vector<ReadingCharacter> placed = place_column_readings(strip);
  ASSERT_EQ(placed.size(), 11u * 7 + 3);
  // The readings in the order of their bases: 0, 2, ..., 18, then 19, then 20.
  const std::vector<std::pair<int, int>> bases = {{0, 7},  {2, 7},  {4, 7},  {6, 7},  {8, 7},  {10, 7},
                                                  {12, 7}, {14, 7}, {16, 7}, {18, 7}, {19, 3}, {20, 7}};
  size_t next = 0;
  int taken = 0;  // the strip above this line is another reading's
  for (size_t b = 0; b < bases.size(); ++b) {
    const auto [row, count] = bases[b];
    const int above = b == 0 ? 0 : (bases[b - 1].first + 1) * 16;
    const int below = b + 1 == bases.size() ? COLUMN_LINES : bases[b + 1].first * 16;
    for (int k = 0; k < count; ++k, ++next) {
      SCOPED_TRACE(testing::Message() << "reading of row " << row << ", character " << k);
      EXPECT_GE(placed[next].top, std::max(taken, above));
      EXPECT_LE(placed[next].top + 8, below);
    }
    taken = placed[next - 1].top + 8;
  }
}

TEST(PageLayer, PutsTheMarksInTheStripOfTheirColumnsRows) {
  std::vector<PlacedAnnotation> page = {
      ruby(0, 0, kana(2), 71),
      mark(AnnotationKind::Emphasis, 3, 4, static_cast<uint8_t>(EmphasisMark::Dot), 8),
      mark(AnnotationKind::SideLine, 7, 7, static_cast<uint8_t>(SideLineStyle::Wavy), 35),
      mark(AnnotationKind::ExternalCharacter, 9, 9, 0, 44),
      ruby(0, 0, kana(2), 40),   // not a column
      ruby(21, 21, kana(2), 8),  // below the hanging row
      mark(AnnotationKind::Heading, 0, 0, 1, 71),
  };
  page[3].code = 0x010E01;
  AnnotationLayer layer;
  TextMemory text;
  fill_page_layer(layer, page, 0x40, text);

  ASSERT_EQ(layer.marks().size(), 5u);
  // The reading: the strip of slot 71 is column 73; page row 0 is text row 2.
  EXPECT_EQ(layer.marks()[0].column, 73);
  EXPECT_EQ(layer.marks()[0].top, 32);
  EXPECT_EQ(layer.marks()[1].top, 40);
  EXPECT_EQ(layer.marks()[0].code, 0x82A0);
  EXPECT_EQ(layer.marks()[0].colour, 0x40);
  // The columns in reading order: the side line beside slot 35, then one emphasis mark beside
  // each character of the span of slot 8.
  EXPECT_EQ(layer.marks()[2].kind, LayerMarkKind::SideLine);
  EXPECT_EQ(layer.marks()[2].column, 37);
  EXPECT_EQ(layer.marks()[2].top, 9 * 16);
  EXPECT_EQ(layer.marks()[2].style, static_cast<uint8_t>(SideLineStyle::Wavy));
  EXPECT_EQ(layer.marks()[3].kind, LayerMarkKind::Emphasis);
  EXPECT_EQ(layer.marks()[3].column, 10);
  EXPECT_EQ(layer.marks()[3].top, 5 * 16);
  EXPECT_EQ(layer.marks()[4].top, 6 * 16);
  EXPECT_EQ(layer.marks()[4].style, static_cast<uint8_t>(EmphasisMark::Dot));
  // The external character over the 〓 of its cell.
  ASSERT_EQ(layer.cells().size(), 1u);
  EXPECT_EQ(layer.cells()[0].column, 44);
  EXPECT_EQ(layer.cells()[0].row, 11);
  EXPECT_EQ(layer.cells()[0].word, 0x2E02);
  EXPECT_EQ(layer.cells()[0].external, 0x010E01u);
}

uint16_t left_word(uint8_t lead, uint8_t trail) {
  JisCode jis = sjis_to_jis(lead, trail);
  return static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * jis.j2);
}

// The small kana that the page wrote are kept in their vertical place; other characters, and
// small kana outside the page's rows and bytes, are not.
TEST(PageLayer, FindsTheSmallKanaOfThePage) {
  TextMemory text;
  auto put = [&text](int column, int row, uint8_t lead, uint8_t trail) {
    text.set_code(column, row, left_word(lead, trail));
    text.set_code(column + 1, row, static_cast<uint16_t>(left_word(lead, trail) | 0x8000));
  };
  put(71, 2, 0x82, 0xC1);   // っ, the first cell of the page
  put(8, 22, 0x83, 0x96);   // ヶ, the hanging row of the last column
  put(35, 10, 0x82, 0xA0);  // あ
  put(20, 10, 0x83, 0x83);  // ャ
  put(20, 1, 0x82, 0xC1);   // above the page
  put(20, 23, 0x82, 0xC1);  // below it
  put(73, 5, 0x82, 0xC1);   // right of its last byte
  AnnotationLayer layer;
  fill_page_layer(layer, {}, 0xE0, text);
  std::vector<std::pair<int, int>> cells;
  for (const LayerCell& c : layer.cells()) {
    EXPECT_EQ(c.external, 0u);
    EXPECT_EQ(c.word, text.cell(c.column, c.row).code);
    cells.emplace_back(c.column, c.row);
  }
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{71, 2}, {20, 10}, {8, 22}}));
  EXPECT_TRUE(is_small_kana(0x82C1));
  EXPECT_FALSE(is_small_kana(0x82C2));  // つ
}

// A companion file made by hand may hold anything: what no page holds costs nothing.
TEST(PageLayer, WhatNoPageHoldsIsCut) {
  std::vector<PlacedAnnotation> page(5000, ruby(0, 20, kana(1)));
  page[0].text = std::string(1'000'000, '\x82');  // lead bytes without end
  AnnotationLayer layer;
  TextMemory text;
  fill_page_layer(layer, page, 0xE0, text);
  EXPECT_EQ(layer.marks().size(), 42u) << "the first reading, cut to two characters a row, then no room";
  page.assign(1, ruby(0, 0, std::string(1'000'000, 'a')));
  fill_page_layer(layer, page, 0xE0, text);
  EXPECT_EQ(layer.marks().size(), 42u);
  for (const LayerMark& m : layer.marks()) {
    EXPECT_GE(m.top, 2 * 16);
    EXPECT_LE(m.top + 8, 23 * 16);
  }
}

TEST(AnnotationLayer, CountsEveryChangeAndKnowsItsRows) {
  AnnotationLayer layer;
  const uint32_t start = layer.version();
  layer.clear();
  EXPECT_EQ(layer.version(), start) << "clearing an empty layer changes nothing";
  layer.add_mark({LayerMarkKind::Reading, 0, 0xE0, 73, 5 * 16 + 12, 0x82A0});
  EXPECT_NE(layer.version(), start);
  EXPECT_EQ(layer.first_row(), 5);
  EXPECT_EQ(layer.last_row(), 6) << "a glyph 12 lines down a row reaches into the next";
  const uint32_t filled = layer.version();
  layer.clear();
  EXPECT_NE(layer.version(), filled);
  EXPECT_TRUE(layer.empty());
  EXPECT_GT(layer.first_row(), layer.last_row());
}

}  // namespace
}  // namespace soran
