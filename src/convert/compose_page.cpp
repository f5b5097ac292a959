#include "convert/compose_page.h"

#include <cstring>
#include <string>
#include <string_view>

#include "convert/character_rules.h"
#include "text/sjis.h"

namespace soran {

namespace {

constexpr uint8_t FULL_WIDTH_SPACE_TRAIL = 0x40;

// One piece of a source line as the composer sees it: the bytes read, and where a NUL byte
// ends the text of the line (the bytes after it are not placed).
struct Line {
  const uint8_t* bytes;
  size_t size;  // bytes read, the line feed included
  size_t end;   // offset of the first NUL, or `size`

  explicit Line(std::string_view text)
      : bytes(reinterpret_cast<const uint8_t*>(text.data())), size(text.size()) {
    const void* nul = std::memchr(text.data(), '\0', text.size());
    end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text.data()) : size;
  }
  // The byte at `i`, or 0 where the line's text has ended.
  uint8_t at(size_t i) const { return i < end ? bytes[i] : 0; }
};

// Whether the piece's last byte is the lead byte of a character whose trail byte did not fit.
bool ends_inside_character(const Line& line) {
  size_t i = 0;
  while (i < line.end) {
    if (!is_sjis_lead(line.bytes[i])) {
      ++i;
    } else if (i + 1 == line.size) {
      return true;
    } else {
      i += 2;
    }
  }
  return false;
}

// Reads the next piece of a source line: bytes up to and including the line feed, at most
// LINE_PIECE_BYTES of them. A double-byte character that the limit would split is left for the
// next piece whole. False at the end of the source.
bool read_line_piece(TextFile& source, std::string& piece) {
  if (!source.gets(piece, LINE_PIECE_BYTES)) return false;
  if (piece.size() == LINE_PIECE_BYTES && piece.back() != '\n' && ends_inside_character(Line(piece))) {
    // The lead byte was the last byte read, so it lies just before the read position.
    if (source.seek(source.tell() - 1)) piece.pop_back();
  }
  return true;
}

// Moves the source back to the first byte not taken of the line that began at `line_start`.
// Reading the taken bytes again steps over exactly the carriage returns among them.
void push_back_rest(TextFile& source, int64_t line_start, size_t taken, std::string& scratch) {
  if (!source.seek(line_start)) return;
  if (taken > 0) source.gets(scratch, taken);
}

bool is_opening_ascii(uint8_t b) { return b == '(' || b == '<' || b == '{'; }
bool is_closing_ascii(uint8_t b) { return b == ')' || b == '>' || b == '}'; }

class Composer {
 public:
  Composer(PageGrid& grid, const Settings& settings)
      : grid_(grid),
        full_width_(settings.to_full_width != 0),
        kanji_numerals_(settings.to_kanji_numerals != 0),
        skip_leading_spaces_(settings.skip_leading_spaces != 0),
        rule_a_(settings.break_rule != 0) {}

  bool page_full() const { return column_ < LAST_SLOT; }
  bool in_left_half() const { return column_ < GUTTER_SLOT; }

  // The rest of the right half-page stays blank; the text goes on at the top of the left one.
  void start_left_half() {
    column_ = LEFT_HALF_FIRST_SLOT;
    row_ = 0;
  }

  // A bare line feed: ignored at the top of a half-page; otherwise it ends the column and leaves
  // one blank column, or, right after a break, leaves the column just opened blank.
  void empty_line() {
    if (at_half_page_top()) return;
    if (fresh_column_) {
      advance_column();
    } else {
      advance_column();
      break_column();
    }
  }

  // The line-start rules; returns the offset of the first byte to place.
  size_t start_line(const Line& line) {
    size_t pos = 0;
    if (skip_leading_spaces_) {
      for (;;) {
        if (line.at(pos) == ' ') {
          pos += 1;
        } else if (line.at(pos) == MARK_LEAD && line.at(pos + 1) == FULL_WIDTH_SPACE_TRAIL) {
          pos += 2;
        } else {
          return pos;
        }
      }
    }
    if (!rule_a_) {
      uint8_t b = line.at(0);
      uint8_t b1 = line.at(1);
      bool opens = b == ' ' ||
                   (b == MARK_LEAD && (b1 == FULL_WIDTH_SPACE_TRAIL || is_opening_mark(b1)));
      // The character itself then begins the new column (an indent stays as its first cell).
      if (opens && !at_half_page_top() && !fresh_column_) advance_column();
    }
    return pos;
  }

  // Places the characters of `line` from `pos` on. Returns the offset of the first byte not
  // taken: the line's size when the line is finished, less when the page filled first.
  size_t place(const Line& line, size_t pos) {
    for (;;) {
      uint8_t b = line.at(pos);
      uint8_t b1 = line.at(pos + 1);
      if (row_ == HANG_ROW) {
        if (size_t taken = hang_below_full_column(b, b1)) {
          pos += taken;
          continue;
        }
      }
      if (row_ == COLUMN_ROWS - 1 && (is_opening_ascii(b) || (b == MARK_LEAD && is_opening_mark(b1)))) {
        break_column();  // an opening mark never stands at the foot of a column
      }
      if (page_full()) return pos < line.end ? pos : line.size;
      if (pos >= line.end || b == '\n') return line.size;  // a line end alone ends no column
      if (is_sjis_lead(b)) {
        if (place_double_byte(line, pos)) {
          pos += 2;
          if (page_full()) return pos;  // rule A filled the page: the line feed is pushed back
        } else {
          pos += 1;
        }
      } else {
        pos += place_single_byte(b, b1);
      }
    }
  }

 private:
  bool at_half_page_top() const {
    return row_ == 0 && (column_ == FIRST_SLOT || column_ == LEFT_HALF_FIRST_SLOT);
  }

  void advance_column() {
    column_ -= SLOT_STEP;
    if (column_ == GUTTER_SLOT) column_ = LEFT_HALF_FIRST_SLOT;
    row_ = 0;
  }

  void break_column() {
    advance_column();
    fresh_column_ = true;
  }

  // Below a full column: a closing mark hangs in the hanging row, a full-width space is dropped
  // there, and in every case the next column begins. Returns the bytes taken.
  size_t hang_below_full_column(uint8_t b, uint8_t b1) {
    size_t taken = 0;
    if (b == MARK_LEAD && is_hanging_mark(b1)) {
      if (uint16_t code = vertical_form_of(b1)) grid_.set_cell(HANG_ROW, column_, code);
      taken = 2;
    } else if (is_closing_ascii(b)) {
      grid_.set_cell(HANG_ROW, column_, VERTICAL_CLOSE_PAREN);
      taken = 1;
    }
    break_column();
    return taken;
  }

  // A character with a lead byte. Returns true when it took its trail byte too; a lead byte with
  // nothing after it on the line stands alone in its cell.
  bool place_double_byte(const Line& line, size_t pos) {
    uint8_t lead = line.bytes[pos];
    uint8_t trail = line.at(pos + 1);
    fresh_column_ = false;
    if (trail == 0 || trail == '\n') {
      grid_.set_cell(row_++, column_, lead, ' ');
      return false;
    }
    grid_.set_cell(row_, column_, lead, trail);
    if (lead == MARK_LEAD) {
      to_vertical_form(grid_, trail, row_, column_);
    } else if (lead == DIGIT_LEAD && kanji_numerals_) {
      wide_digit_to_kanji(grid_, trail, row_, column_);
    }
    if (rule_a_ && lead == MARK_LEAD && is_line_end_mark(trail) && line.at(pos + 2) == '\n') {
      break_column();  // rule A: a line ending in a closing mark ends the column
    } else {
      ++row_;
    }
    return true;
  }

  // A single byte. Returns the bytes taken (2 when a voiced mark joined it).
  size_t place_single_byte(uint8_t b, uint8_t b1) {
    fresh_column_ = false;
    size_t taken = 1;
    switch (b) {
      case '\t':
        return 1;  // dropped: a tab takes no cell
      case '(':
      case '<':
        grid_.set_cell(row_, column_, VERTICAL_OPEN_PAREN);
        break;
      case ')':
      case '>':
        grid_.set_cell(row_, column_, VERTICAL_CLOSE_PAREN);
        break;
      case '-':
      case 0xB0:  // ｰ
        if (full_width_) {
          grid_.set_cell(row_, column_, FULL_WIDTH_VERTICAL_BAR);
        } else {
          grid_.set_cell(row_, column_, '|', ' ');
        }
        break;
      default:
        taken = full_width_ ? place_full_width(b, b1) : place_half_width(b, b1);
        break;
    }
    ++row_;
    return taken;
  }

  size_t place_half_width(uint8_t b, uint8_t b1) {
    if (b1 == HALF_VOICED_MARK || b1 == HALF_SEMI_VOICED_MARK) {
      grid_.set_cell(row_, column_, b, b1);  // the kana and its mark share the cell
      return 2;
    }
    grid_.set_cell(row_, column_, b, ' ');
    if (kanji_numerals_) digit_to_kanji(grid_, b, row_, column_);
    return 1;
  }

  size_t place_full_width(uint8_t b, uint8_t b1) {
    if (uint16_t joined = voiced_kana_code(b, b1)) {
      grid_.set_cell(row_, column_, joined);
      return 2;
    }
    if (kanji_numerals_ && digit_to_kanji(grid_, b, row_, column_)) return 1;
    if (auto code = full_width_code(b)) {
      grid_.set_cell(row_, column_, *code);
    } else {
      grid_.set_cell(row_, column_, b, ' ');  // no full-width form: kept as it is
    }
    return 1;
  }

  PageGrid& grid_;
  const bool full_width_;
  const bool kanji_numerals_;
  const bool skip_leading_spaces_;
  const bool rule_a_;
  int column_ = FIRST_SLOT;
  int row_ = 0;
  bool fresh_column_ = false;  // the current column was just opened by a break
};

bool is_half_page_marker(std::string_view piece) {
  return piece.starts_with(std::string_view(HALF_PAGE_MARKER));
}

}  // namespace

void compose_page(TextFile& source, const Settings& settings, uint32_t& progress_count,
                  PageGrid& grid) {
  grid.clear();
  Composer composer(grid, settings);
  std::string piece;
  piece.reserve(LINE_PIECE_BYTES);
  while (!composer.page_full()) {
    int64_t line_start = source.tell();
    if (!read_line_piece(source, piece)) return;  // the end of the source
    if (is_half_page_marker(piece)) {
      if (composer.in_left_half()) return;  // the rest of the page stays blank
      composer.start_left_half();
      continue;
    }
    progress_count += static_cast<uint32_t>(piece.size());
    if (piece == "\n") {
      composer.empty_line();
      continue;
    }
    Line line(piece);
    size_t taken = composer.place(line, composer.start_line(line));
    if (taken < line.size) {
      // The page is full inside this line: the next page begins at its first byte not taken.
      size_t rest = line.size - taken;
      push_back_rest(source, line_start, taken, piece);
      progress_count -= static_cast<uint32_t>(rest);
      return;
    }
  }
}

}  // namespace soran
