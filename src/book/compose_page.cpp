#include "book/compose_page.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "book/character_rules.h"
#include "book/page_trace.h"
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

// The options that shape a page, read once per page.
struct Rules {
  bool full_width;
  bool kanji_numerals;
  bool skip_leading_spaces;
  bool rule_a;  // otherwise rule B

  explicit Rules(const ConversionOptions& s)
      : full_width(s.to_full_width != 0),
        kanji_numerals(s.to_kanji_numerals != 0),
        skip_leading_spaces(s.skip_leading_spaces != 0),
        rule_a(s.break_rule != 0) {}
};

// Where the composer stands on the page.
struct Cursor {
  int column = FIRST_SLOT;    // slot of the current column; below LAST_SLOT the page is full
  int row = 0;                // the next row to fill
  bool fresh_column = false;  // the current column was just opened by a break

  bool page_full() const { return column < LAST_SLOT; }
  bool in_left_half() const { return column < GUTTER_SLOT; }
  bool at_half_page_top() const {
    return row == 0 && (column == FIRST_SLOT || column == LEFT_HALF_FIRST_SLOT);
  }
  void advance_column() {
    column -= SLOT_STEP;
    if (column == GUTTER_SLOT) column = LEFT_HALF_FIRST_SLOT;
    row = 0;
  }
  void break_column() {
    advance_column();
    fresh_column = true;
  }
};

// Where the characters of a piece lie in the text, for a traced page: the page's trace, and
// `base`, the offset of the piece's first byte.
struct Tracer {
  PageTrace* trace = nullptr;
  uint64_t base = 0;

  // `count` cells from `row` down column `slot`, of characters `width` bytes long from `pos` of
  // the piece on.
  void add(int row, int slot, size_t pos, int count, int width) const {
    trace->add(row, slot, base + pos, count, width);
  }
};

// The double-byte characters set one after another down the current column since `pos`, from
// `row` on: a run of the trace that is told to it only when something else happens (another
// kind of character, a break, the end of the piece), so that the usual character costs the
// trace nothing.
struct PendingRun {
  size_t pos = 0;
  int row = 0;

  // Tells the run, up to byte `end` of the piece, in column `slot`.
  void tell(const Tracer& tracer, size_t end, int slot) const {
    if (end > pos) tracer.add(row, slot, pos, static_cast<int>((end - pos) / 2), 2);
  }
};

bool is_opening_ascii(uint8_t b) {
  return b == '(' || b == '<' || b == '{';
}
bool is_closing_ascii(uint8_t b) {
  return b == ')' || b == '>' || b == '}';
}

// Whether the piece's last byte is the lead byte of a character whose trail byte did not fit.
// A byte outside the lead range always ends a character, so the characters after the last such
// byte are pairs of bytes in the lead range: an odd count of them at the end leaves a lead alone.
bool ends_inside_character(std::string_view piece) {
  size_t run = 0;
  for (size_t i = piece.size(); i > 0 && is_sjis_lead(static_cast<uint8_t>(piece[i - 1])); --i) {
    ++run;
  }
  return run % 2 == 1;
}

// Reads the next piece of a source line: bytes up to and including the line feed, at most
// LINE_PIECE_BYTES of them. A double-byte character that the limit would split is left for the
// next piece whole. False at the end of the source.
bool read_line_piece(TextFile& source, std::string& piece) {
  if (!source.gets(piece, LINE_PIECE_BYTES)) return false;
  if (piece.size() == LINE_PIECE_BYTES && piece.back() != '\n' && ends_inside_character(piece)) {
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

// A bare line feed: ignored at the top of a half-page; otherwise it ends the column and leaves
// one blank column, or, right after a break, leaves the column just opened blank.
void empty_line(Cursor& at) {
  if (at.at_half_page_top()) return;
  if (!at.fresh_column) at.advance_column();
  at.break_column();
}

// The line-start rules; returns the offset of the first byte to place.
size_t start_line(Cursor& at, const Rules& rules, const Line& line) {
  size_t pos = 0;
  if (rules.skip_leading_spaces) {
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
  if (!rules.rule_a) {
    uint8_t b = line.at(0);
    uint8_t b1 = line.at(1);
    bool opens =
        b == ' ' || (b == MARK_LEAD && (b1 == FULL_WIDTH_SPACE_TRAIL || is_opening_mark(b1)));
    // The character itself then begins the new column (an indent stays as its first cell).
    if (opens && !at.at_half_page_top() && !at.fresh_column) at.advance_column();
  }
  return pos;
}

// Below a full column: a closing mark hangs in the hanging row, a full-width space is dropped
// there, and in every case the next column begins. Returns the bytes taken.
[[gnu::always_inline]] inline size_t hang_below_full_column(PageGrid& grid, Cursor& at, uint8_t b,
                                                            uint8_t b1) {
  size_t taken = 0;
  if (b == MARK_LEAD && is_hanging_mark(b1)) {
    if (uint16_t code = vertical_form_of(b1)) grid.set_cell(HANG_ROW, at.column, code);
    taken = 2;
  } else if (is_closing_ascii(b)) {
    grid.set_cell(HANG_ROW, at.column, VERTICAL_CLOSE_PAREN);
    taken = 1;
  }
  at.break_column();
  return taken;
}

// A half-width character kept half-width: with a voiced mark after it, the two share the cell.
[[gnu::always_inline]] inline size_t place_half_width(PageGrid& grid, const Cursor& at,
                                                      const Rules& rules, uint8_t b, uint8_t b1) {
  if (b1 == HALF_VOICED_MARK || b1 == HALF_SEMI_VOICED_MARK) {
    grid.set_cell(at.row, at.column, b, b1);
    return 2;
  }
  grid.set_cell(at.row, at.column, b, ' ');
  if (rules.kanji_numerals) digit_to_kanji(grid, b, at.row, at.column);
  return 1;
}

// A half-width character made full-width; a kana and its voiced mark become one character.
[[gnu::always_inline]] inline size_t place_full_width(PageGrid& grid, const Cursor& at,
                                                      const Rules& rules, uint8_t b, uint8_t b1) {
  if (uint16_t joined = voiced_kana_code(b, b1)) {
    grid.set_cell(at.row, at.column, joined);
    return 2;
  }
  if (rules.kanji_numerals && digit_to_kanji(grid, b, at.row, at.column)) return 1;
  if (auto code = full_width_code(b)) {
    grid.set_cell(at.row, at.column, *code);
  } else {
    grid.set_cell(at.row, at.column, b, ' ');  // no full-width form: kept as it is
  }
  return 1;
}

// A single byte. Returns the bytes taken (2 when a voiced mark went with it).
[[gnu::always_inline]] inline size_t place_single_byte(PageGrid& grid, Cursor& at,
                                                       const Rules& rules, uint8_t b, uint8_t b1) {
  at.fresh_column = false;
  size_t taken = 1;
  switch (b) {
    case '\t':
      return 1;  // dropped: a tab takes no cell
    case '(':
    case '<':
      grid.set_cell(at.row, at.column, VERTICAL_OPEN_PAREN);
      break;
    case ')':
    case '>':
      grid.set_cell(at.row, at.column, VERTICAL_CLOSE_PAREN);
      break;
    case '-':
    case 0xB0:  // ｰ
      if (rules.full_width) {
        grid.set_cell(at.row, at.column, FULL_WIDTH_VERTICAL_BAR);
      } else {
        grid.set_cell(at.row, at.column, '|', ' ');
      }
      break;
    default:
      taken = rules.full_width ? place_full_width(grid, at, rules, b, b1)
                               : place_half_width(grid, at, rules, b, b1);
      break;
  }
  ++at.row;
  return taken;
}

// What a mark with lead byte 81h becomes in its cell, by trail byte: its vertical form, or
// itself when it has none.
constexpr std::array<uint16_t, 256> make_mark_cells() {
  std::array<uint16_t, 256> cells{};
  for (int trail = 0; trail < 256; ++trail) {
    uint16_t vertical = vertical_form_of(static_cast<uint8_t>(trail));
    cells[static_cast<size_t>(trail)] =
        vertical != 0 ? vertical : static_cast<uint16_t>((MARK_LEAD << 8) | trail);
  }
  return cells;
}
constexpr std::array<uint16_t, 256> MARK_CELLS = make_mark_cells();

// The code a double-byte character takes in its cell: a mark its vertical form, a full-width
// digit its kanji numeral when `KanjiNumerals`, anything else itself. Chosen by masks rather
// than branches, since in real text the kinds of characters follow one another unpredictably.
template <bool KanjiNumerals>
uint16_t double_byte_cell(uint8_t lead, uint8_t trail) {
  uint16_t code = static_cast<uint16_t>((lead << 8) | trail);
  uint16_t is_mark = static_cast<uint16_t>(-static_cast<int>(lead == MARK_LEAD));
  code = static_cast<uint16_t>((MARK_CELLS[trail] & is_mark) | (code & ~is_mark));
  if constexpr (KanjiNumerals) {
    bool digit = lead == DIGIT_LEAD && trail >= 0x4F && trail <= 0x58;
    uint16_t is_digit = static_cast<uint16_t>(-static_cast<int>(digit));
    uint16_t numeral = KANJI_DIGITS[static_cast<uint8_t>(trail - 0x4F) % 10];
    code = static_cast<uint16_t>((numeral & is_digit) | (code & ~is_digit));
  }
  return code;
}

// Places the characters of `line` from `pos` on. Returns the offset of the first byte not
// taken: the line's size when the line is finished, less when the page filled first.
template <bool KanjiNumerals, bool Traced>
size_t place_characters(PageGrid& grid, Cursor& cursor, const Rules& rules, const Line& line,
                        size_t pos, const Tracer& tracer) {
  // Working on a copy lets the position live in registers: the grid's bytes could otherwise
  // alias it, and every cell written would force it to be read again.
  Cursor at = cursor;
  const Rules r = rules;
  const uint8_t* const bytes = line.bytes;
  // For a traced page: the run of double-byte characters since the last thing that was not one,
  // told before the column changes or another kind of cell is traced, and at the end.
  [[maybe_unused]] PendingRun pending{pos, at.row};
  // The line's text ends at its line feed or at its end (a NUL, or the end of the piece).
  const size_t text_end =
      (line.end == line.size && line.size > 0 && line.bytes[line.size - 1] == '\n') ? line.size - 1
                                                                                    : line.end;
  size_t result;
  for (;;) {
    // Most of a book is double-byte characters in the regular rows of a column, away from the
    // end of the line, where no break rule can apply: place such a run in one tight loop.
    if (!at.page_full()) {
      size_t run_start = pos;
      while (at.row < COLUMN_ROWS - 1 && pos + 2 < text_end && is_sjis_lead(bytes[pos])) {
        grid.set_cell(at.row, at.column,
                      double_byte_cell<KanjiNumerals>(bytes[pos], bytes[pos + 1]));
        ++at.row;
        pos += 2;
      }
      if (pos != run_start) at.fresh_column = false;
    }
    uint8_t b = line.at(pos);
    uint8_t b1 = line.at(pos + 1);
    // The rules at the foot of a column wait for the next character: where the text of the
    // piece ends (at a NUL, or at the cut of a long line) nothing is decided, so a column that
    // the piece filled exactly is still the current one and a mark that begins the next piece
    // hangs below it. A line feed is a character here: it ends the full column.
    if (at.row >= COLUMN_ROWS - 1 && pos < line.end) [[unlikely]] {
      if (at.row == HANG_ROW) {
        const int column = at.column;
        if constexpr (Traced) pending.tell(tracer, pos, at.column);
        if (size_t taken = hang_below_full_column(grid, at, b, b1)) {
          if constexpr (Traced) {
            if (*grid.cell(HANG_ROW, column) != ' ') {
              tracer.add(HANG_ROW, column, pos, 1, static_cast<int>(taken));
            }
          }
          pos += taken;
          if constexpr (Traced) pending = {pos, at.row};
          continue;
        }
        if constexpr (Traced) pending = {pos, at.row};
      } else if (is_opening_ascii(b) || (b == MARK_LEAD && is_opening_mark(b1))) {
        if constexpr (Traced) pending.tell(tracer, pos, at.column);
        at.break_column();  // an opening mark never stands at the foot of a column
        if constexpr (Traced) pending = {pos, at.row};
      }
    }
    if (at.page_full()) [[unlikely]] {
      result = pos < line.end ? pos : line.size;
      break;
    }
    if (pos >= line.end || b == '\n') [[unlikely]] {
      result = line.size;  // the line is finished; a line end alone ends no column
      break;
    }
    if (!is_sjis_lead(b)) [[unlikely]] {
      if constexpr (Traced) {
        pending.tell(tracer, pos, at.column);
        const int row = at.row;
        const int column = at.column;
        const size_t taken = place_single_byte(grid, at, r, b, b1);
        // A tab takes no cell.
        if (b != '\t') tracer.add(row, column, pos, 1, static_cast<int>(taken));
        pos += taken;
        pending = {pos, at.row};
      } else {
        pos += place_single_byte(grid, at, r, b, b1);
      }
      continue;
    }
    at.fresh_column = false;
    if (b1 == 0 || b1 == '\n') [[unlikely]] {
      if constexpr (Traced) {
        pending.tell(tracer, pos, at.column);
        tracer.add(at.row, at.column, pos, 1, 1);
      }
      grid.set_cell(at.row++, at.column, b, ' ');  // a lead byte with nothing after it
      pos += 1;
      if constexpr (Traced) pending = {pos, at.row};
      continue;
    }
    grid.set_cell(at.row, at.column, double_byte_cell<KanjiNumerals>(b, b1));
    pos += 2;
    if (b == MARK_LEAD && is_line_end_mark(b1)) [[unlikely]] {
      if (r.rule_a && line.at(pos) == '\n') {
        if constexpr (Traced) pending.tell(tracer, pos, at.column);
        at.break_column();  // rule A: a line ending in a closing mark ends the column
        if constexpr (Traced) pending = {pos, at.row};
        if (at.page_full()) {
          result = pos;  // the line feed is pushed back
          break;
        }
        continue;
      }
    }
    ++at.row;
  }
  if constexpr (Traced) pending.tell(tracer, pos, at.column);
  cursor = at;
  return result;
}

size_t place_characters(PageGrid& grid, Cursor& at, const Rules& rules, const Line& line,
                        size_t pos) {
  const Tracer none;
  return rules.kanji_numerals ? place_characters<true, false>(grid, at, rules, line, pos, none)
                              : place_characters<false, false>(grid, at, rules, line, pos, none);
}

size_t place_traced(PageGrid& grid, Cursor& at, const Rules& rules, const Line& line, size_t pos,
                    PageTrace& trace, uint64_t base) {
  const Tracer tracer{&trace, base};
  return rules.kanji_numerals ? place_characters<true, true>(grid, at, rules, line, pos, tracer)
                              : place_characters<false, true>(grid, at, rules, line, pos, tracer);
}

// The cells that bytes [pos, end) of `line` take when placed: one for each character, none for
// a tab, one for a half-width kana and the voiced mark that joins it.
int count_cells(const Line& line, size_t pos, size_t end, const Rules& rules) {
  int cells = 0;
  while (pos < end && pos < line.end && line.at(pos) != '\n') {
    uint8_t b = line.at(pos);
    uint8_t b1 = line.at(pos + 1);
    if (is_sjis_lead(b)) {
      pos += (b1 == 0 || b1 == '\n') ? 1 : 2;
    } else if (b == '\t') {
      pos += 1;
      continue;
    } else if (rules.full_width) {
      pos += voiced_kana_code(b, b1) != 0 ? 2 : 1;
    } else {
      pos += (b1 == HALF_VOICED_MARK || b1 == HALF_SEMI_VOICED_MARK) ? 2 : 1;
    }
    ++cells;
  }
  return cells;
}

// Moves the cursor to where a tail of `cells` characters begins so as to end `raise` rows above
// the foot: further down the current column when it fits after what is there, else down the
// next column. A tail longer than that room begins a column of its own and runs on as text.
void raise_tail(Cursor& at, int cells, int raise) {
  if (cells == 0) return;
  const int room = COLUMN_ROWS - std::clamp(raise, 0, COLUMN_ROWS - 1);
  if (cells > room) {
    if (at.row > 0) at.break_column();
    return;
  }
  if (at.row + cells > room) at.break_column();
  if (!at.page_full()) at.row = room - cells;
}

// What follows a tail set toward the foot begins a new column, as the printed line ends there.
void end_tail(Cursor& at) {
  if (at.row > 0) {
    at.break_column();
  } else {
    at.fresh_column = true;
  }
}

// Places a piece of a text that has annotations: marks every cell's character in the trace, and
// sets the tails of lines toward the foot. Returns what place_characters returns. Kept out of
// compose_page, so that the traced composer takes none of the registers of the untraced one
// there.
[[gnu::noinline]] size_t place_piece_traced(PageGrid& grid, Cursor& at, const Rules& rules,
                                            const Line& line, size_t pos, PageTrace& trace,
                                            uint64_t base) {
  const std::string_view piece(reinterpret_cast<const char*>(line.bytes), line.size);
  for (;;) {
    const TextAnnotation* tail = trace.tail_after(base + pos);
    if (tail == nullptr || tail->begin >= base + line.size) {
      return place_traced(grid, at, rules, line, pos, trace, base);
    }
    if (tail->begin > base + pos) {
      // The head of the line, as any text. Cut where the tail begins, the piece decides nothing
      // at the foot of a column there.
      size_t cut = static_cast<size_t>(tail->begin - base);
      size_t taken = place_traced(grid, at, rules, Line(piece.substr(0, cut)), pos, trace, base);
      if (taken < cut) return taken;
      pos = cut;
    }
    size_t tail_end = static_cast<size_t>(std::min<uint64_t>(tail->end - base, line.size));
    if (!trace.tail_begun()) {
      raise_tail(at, count_cells(line, pos, tail_end, rules), tail->style);
      if (at.page_full()) return pos;  // the tail begins the next page
      trace.begin_tail();
    }
    size_t taken = place_traced(grid, at, rules, Line(piece.substr(0, tail_end)), pos, trace, base);
    if (taken < tail_end || base + tail_end < tail->end) return taken;  // it goes on later
    end_tail(at);
    trace.end_tail();
    pos = tail_end;
  }
}

bool is_half_page_marker(std::string_view piece) {
  return piece.starts_with(std::string_view(HALF_PAGE_MARKER));
}

}  // namespace

void compose_page(TextFile& source, const ConversionOptions& options, uint32_t& progress_count,
                  PageGrid& grid, PageTrace* trace) {
  grid.clear();
  if (trace != nullptr) trace->clear();
  const Rules rules(options);
  Cursor at;
  std::string piece;
  piece.reserve(LINE_PIECE_BYTES);
  while (!at.page_full()) {
    int64_t line_start = source.tell();
    if (!read_line_piece(source, piece)) return;  // the end of the source
    if (is_half_page_marker(piece)) {
      if (at.in_left_half()) return;     // the rest of the page stays blank
      at.column = LEFT_HALF_FIRST_SLOT;  // the rest of the right half-page stays blank
      at.row = 0;
      continue;
    }
    progress_count += static_cast<uint32_t>(piece.size());
    if (piece == "\n") {
      empty_line(at);
      continue;
    }
    Line line(piece);
    size_t first = start_line(at, rules, line);
    size_t taken =
        trace == nullptr
            ? place_characters(grid, at, rules, line, first)
            : place_piece_traced(grid, at, rules, line, first, *trace, static_cast<uint64_t>(line_start));
    if (taken < line.size) {
      // The page is full inside this line: the next page begins at its first byte not taken.
      // The count gives back just the bytes it had added for them (no carriage return was
      // counted), so that it stays the number of bytes taken and the bytes left shown during a
      // run do not creep up by one at every page that ends inside a line.
      size_t rest = line.size - taken;
      push_back_rest(source, line_start, taken, piece);
      progress_count -= static_cast<uint32_t>(rest);
      return;
    }
  }
}

}  // namespace soran
