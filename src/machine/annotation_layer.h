// The layer of the display between the graphics plane and the text: what the page of a book
// draws beside and over its characters, as a printed vertical book sets it. Readings, emphasis
// marks and side lines go in the 8-pixel strip to the right of a column (the blank cell after
// the column's two bytes); external characters are drawn in place of the 〓 set for them; the
// small kana of the page stand at the upper right of their cells. Plain data: the reader fills
// it for the page shown, takes the marks away while a screen covers the page and clears it when
// the page goes; the renderer draws it (text cells drawn over the marks win, and a cell drawn
// in place of the text's own keeps its form only while it holds what the page wrote there).
#pragma once

#include <cstdint>
#include <vector>

#include "machine/text_memory.h"

namespace soran {

constexpr int LAYER_ROW_LINES = 16;  // the pixel lines of a text row, as the layer counts them

enum class LayerMarkKind : uint8_t {
  Reading,   // one character of a reading: an 8 x 8 glyph
  Emphasis,  // the mark beside one character; `style` is an EmphasisMark (book/text_annotation.h)
  SideLine,  // the line beside one character; `style` is a SideLineStyle
};

struct LayerMark {
  LayerMarkKind kind = LayerMarkKind::Reading;
  uint8_t style = 0;
  uint8_t colour = 0;  // the colour bits of a text attribute (5 blue, 6 red, 7 green)
  uint8_t column = 0;  // the text column of the strip
  int top = 0;         // the mark's first pixel line, from the top of text row 0 (16 a row);
                       // a row's top for Emphasis and SideLine, which fill a row of the strip
  uint16_t code = 0;   // Reading: the character (Shift-JIS, lead byte in the high half)
  bool first = false;  // Reading: the first character of its reading
};

// A full-width character of the page drawn otherwise than text memory's glyph, at `column` (its
// left half) and `column + 1`, in that cell's colour, as long as the cell still holds `word`:
// an external character over its 〓, or a small kana in its vertical place.
struct LayerCell {
  uint8_t column = 0;
  uint8_t row = 0;
  uint16_t word = 0;      // the left word the page wrote there
  uint32_t external = 0;  // JIS X 0213: plane << 16 | row << 8 | cell, each counted from 1;
                          // 0 for a small kana
};

// The cells of the page's text, within which a terminal finds room for the readings.
struct LayerArea {
  int first_column = 0;
  int last_column = -1;  // empty unless first_column <= last_column
  int first_row = 0;
  int last_row = -1;
  bool contains(int column, int row) const {
    return column >= first_column && column <= last_column && row >= first_row && row <= last_row;
  }
  bool empty() const { return first_column > last_column || first_row > last_row; }
};

class AnnotationLayer {
 public:
  void clear();
  // Takes the marks beside the text away and keeps the cells, for a screen over the page.
  void clear_marks();
  void add_mark(const LayerMark& mark);
  void add_cell(const LayerCell& cell);
  void set_page_area(const LayerArea& area);

  const std::vector<LayerMark>& marks() const { return marks_; }
  const std::vector<LayerCell>& cells() const { return cells_; }
  const LayerArea& page_area() const { return page_area_; }
  bool empty() const { return marks_.empty() && cells_.empty() && page_area_.empty(); }

  // The text rows that something of the layer touches: [first_row, last_row], empty when
  // first_row > last_row.
  int first_row() const { return first_row_; }
  int last_row() const { return last_row_; }

  // Changes with every change of the layer, so that a host redraws only when it changed; no
  // two states of any layers share one.
  uint32_t version() const { return version_; }

 private:
  void touch_rows(int first, int last);

  std::vector<LayerMark> marks_;
  std::vector<LayerCell> cells_;
  LayerArea page_area_;
  int first_row_ = MAX_TEXT_ROWS;
  int last_row_ = -1;
  uint32_t version_ = 0;
};

}  // namespace soran
