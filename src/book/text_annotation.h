// What the tidying of a text of the public-domain library's convention learns of the text beside
// its plain characters, for the composer and the page: readings, emphasis marks and side lines,
// external characters, headings and lines set to the foot of the column. The filter finds them
// as byte spans of the tidied text it writes; the composer turns the spans into places on the
// pages of the book.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soran {

enum class AnnotationKind : uint8_t {
  Ruby,               // `text` is the reading (Shift-JIS) of the base span
  Emphasis,           // a mark beside each character of the span; `style` says which mark
  SideLine,           // a line beside the span; `style` says which line
  ExternalCharacter,  // the span is the 〓 set for a character CP932 lacks; `code` names it
  Heading,            // the span is a heading; `style` is its level; `text` its text
  RaiseFromFoot,      // the span (the tail of a line) ends `style` characters above the foot
};

// Marks beside characters (AnnotationKind::Emphasis).
enum class EmphasisMark : uint8_t {
  Sesame,        // 傍点 (﹅)
  WhiteSesame,   // 白ゴマ傍点
  Dot,           // 丸傍点 (●)
  WhiteDot,      // 白丸傍点
  BlackTriangle, // 黒三角傍点
  DoubleCircle,  // 二重丸傍点
  Bullseye,      // 蛇の目傍点
  Cross,         // ばつ傍点
  WhiteTriangle, // 白三角傍点
};

// Lines beside characters (AnnotationKind::SideLine).
enum class SideLineStyle : uint8_t { Solid, Double, Chain, Dashed, Dotted, Wavy };

// Heading levels (AnnotationKind::Heading).
enum class HeadingLevel : uint8_t { Large = 1, Medium = 2, Small = 3 };

struct TextAnnotation {
  AnnotationKind kind = AnnotationKind::Ruby;
  uint8_t style = 0;   // the mark, the line, the heading level or the characters above the foot
  uint64_t begin = 0;  // the span, as byte offsets in the tidied text: first byte ...
  uint64_t end = 0;    // ... and one past the last; a span never crosses a line end
  uint32_t code = 0;   // ExternalCharacter: JIS X 0213 plane << 16 | row << 8 | cell
  std::string text;    // Ruby: the reading; Heading: the heading's text (Shift-JIS)
};

// Annotations of a text in the order of their `begin`.
using TextAnnotations = std::vector<TextAnnotation>;

// An annotation as the composer placed it: one part of it on one column of one page. A span
// that the composer split across columns or pages gives one part for each; a reading's share of
// the part is in `text` (the whole reading when the span was not split).
struct PlacedAnnotation {
  AnnotationKind kind = AnnotationKind::Ruby;
  uint8_t style = 0;
  uint32_t code = 0;
  int page = 1;        // the book's page, from 1
  int slot = 0;        // the column's slot on the page (COLUMN_SLOTS of book/page_grid.h)
  int first_row = 0;   // the rows of the part in that column, 0 to HANG_ROW
  int last_row = 0;
  std::string text;
};

using PlacedAnnotations = std::vector<PlacedAnnotation>;

}  // namespace soran
