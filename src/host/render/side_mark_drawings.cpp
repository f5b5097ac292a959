/*
 * Turns drawings written as text into row bytes at compile time and looks them up by number. Both
 * lookups return a reference to a constant table entry, or to one shared blank for a number past
 * the table's end, so the reference stays good for the whole run. A number is an enumerator's
 * value used as an index, so the tables must keep the enumerations' order.
 */
#include "host/render/side_mark_drawings.h"

#include <string_view>

#include "book/text_annotation.h"

namespace soran {

namespace {

// A drawing written as 16 lines of 8 characters, '#' a lit pixel.
constexpr SideMarkDrawing drawn(const std::array<std::string_view, 16>& art) {
  // All rows start blank, so a short string leaves the rest of its row unlit: "..#" sets only 0x80
  // >> 2 = 0x20, and "" gives 0.
  SideMarkDrawing d{};
  for (size_t y = 0; y < 16; ++y) {
    for (size_t x = 0; x < 8 && x < art[y].size(); ++x) {
      if (art[y][x] == '#') d[y] = static_cast<uint8_t>(d[y] | (0x80 >> x));
    }
  }
  return d;
}

constexpr SideMarkDrawing BLANK{};

// In the order of EmphasisMark.
constexpr std::array<SideMarkDrawing, 8> EMPHASIS{{
    drawn({"", "", "", "", "", "..##....", "..###...", "...##...", "...##...", "....#...", "", "", "", "", "", ""}),
    drawn({"", "", "", "", "", "..##....", "..#.#...", "...#.#..", "...#.#..", "....##..", "", "", "", "", "", ""}),
    drawn({"", "", "", "", "", "..###...", ".#####..", ".#####..", ".#####..", "..###...", "", "", "", "", "", ""}),
    drawn({"", "", "", "", "", "..###...", ".#...#..", ".#...#..", ".#...#..", "..###...", "", "", "", "", "", ""}),
    drawn({"", "", "", "", "", "...#....", "..###...", "..###...", ".#####..", ".#####..", "", "", "", "", "", ""}),
    drawn({"", "", "", "", "..###...", ".#...#..", "#..#..#.", "#.#.#.#.", "#..#..#.", ".#...#..", "..###...", "", "", "", "", ""}),
    drawn({"", "", "", "", "..###...", ".#...#..", "#.###.#.", "#.###.#.", "#.###.#.", ".#...#..", "..###...", "", "", "", "", ""}),
    drawn({"", "", "", "", "", ".#...#..", "..#.#...", "...#....", "..#.#...", ".#...#..", "", "", "", "", "", ""}),
}};

// In the order of SideLineStyle: solid, double, chain, dashed, dotted, wavy.
constexpr std::array<SideMarkDrawing, 6> SIDE_LINES{{
    drawn({"..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#"}),
    drawn({".#..#", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#",
           ".#..#", ".#..#", ".#..#", ".#..#"}),
    drawn({"..#", "..#", "..#", "..#", "..#", "..#", "..#", "", "", "..#", "..#", "", "", "", "", "..#"}),
    drawn({"..#", "..#", "..#", "..#", "..#", "", "", "", "..#", "..#", "..#", "..#", "..#", "", "", ""}),
    drawn({"..#", "", "", "", "..#", "", "", "", "..#", "", "", "", "..#", "", "", ""}),
    drawn({"..#", "...#", "...#", "...#", "..#", ".#", ".#", ".#", "..#", "...#", "...#", "...#", "..#", ".#", ".#", ".#"}),
}};

}  // namespace

// The mark is unsigned, so the upper bound is the only check the index needs.
const SideMarkDrawing& emphasis_drawing(uint8_t mark) { return mark < EMPHASIS.size() ? EMPHASIS[mark] : BLANK; }

const SideMarkDrawing& side_line_drawing(uint8_t style) {
  return style < SIDE_LINES.size() ? SIDE_LINES[style] : BLANK;
}

// A style added after the last one stops the build here until its table is extended too. Only the
// count is checked: two enumerators swapped would still compile and show each other's drawings.
static_assert(static_cast<size_t>(EmphasisMark::Cross) + 1 == 8);
static_assert(static_cast<size_t>(SideLineStyle::Wavy) + 1 == 6);

}  // namespace soran
