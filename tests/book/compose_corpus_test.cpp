// Every book of the corpus converts into a well-formed book, and nothing of its text is lost:
// reading the cells of the pages in column order gives back the source's characters in order,
// less what the rules drop (line ends, tabs, skipped leading spaces, a full-width space below a
// full column) and with the conversions the settings ask for.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "book/book_writer.h"
#include "book/character_rules.h"
#include "book/vertical_form_codes.h"
#include "convert_test_helpers.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;

// A source character as it must show in the book.
struct Expected {
  std::string cell;               // the two bytes of its cell
  std::string source;             // its bytes in the source, for messages
  bool blank = false;             // an ASCII space kept half-width: a cell like an empty one
  bool space = false;             // a half- or full-width space (may be skipped at a line start)
  bool full_width_space = false;  // dropped below a full column
  bool closing_ascii = false;     // ")", ">" or "}": EB D5 below a full column
  size_t piece = 0;               // the line piece it came from
  bool after_split = false;       // first of a piece that continues a line cut at 1023 bytes
};

std::string code_bytes(uint16_t code) {
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The next piece the composer reads from `at`: a line of at most 1023 bytes that never splits
// a character (a character that would stick out begins the next piece).
std::string_view next_piece(std::string_view text, size_t at) {
  size_t lf = text.find('\n', at);
  size_t line_end = lf == std::string_view::npos ? text.size() : lf + 1;
  size_t n = std::min(line_end - at, LINE_PIECE_BYTES);
  if (n == LINE_PIECE_BYTES && text[at + n - 1] != '\n') {
    for (size_t i = 0; i < n;) {  // walk the characters from the start of the piece
      if (text[at + i] == '\0') break;
      bool lead = is_sjis_lead(static_cast<uint8_t>(text[at + i]));
      if (lead && i + 1 == n) {
        --n;
        break;
      }
      i += lead ? 2 : 1;
    }
  }
  return text.substr(at, n);
}

// The characters of the first `limit` bytes of a piece, as they must show, in order.
void expect_piece(std::string_view piece, size_t limit, size_t index, bool continues_line,
                  const ConversionOptions& s, std::vector<Expected>& out) {
  if (piece.starts_with("$$$$$")) return;
  size_t end = std::min(piece.find('\0'), piece.size());
  if (end > 0 && piece[end - 1] == '\n') --end;
  end = std::min(end, limit);
  bool at_start = true;  // still among the leading spaces
  for (size_t i = 0; i < end;) {
    auto b = static_cast<uint8_t>(piece[i]);
    auto b1 = i + 1 < piece.size() && piece[i + 1] != '\n' &&
                      i + 1 < std::min(piece.find('\0'), piece.size())
                  ? static_cast<uint8_t>(piece[i + 1])
                  : 0;
    Expected e;
    size_t n = 1;
    if (is_sjis_lead(b)) {
      if (b1 == 0) {
        e.cell = {static_cast<char>(b), ' '};
      } else {
        n = 2;
        uint16_t code = static_cast<uint16_t>((b << 8) | b1);
        if (b == 0x81 && vertical_form_of(b1) != 0) code = vertical_form_of(b1);
        if (b == 0x82 && s.to_kanji_numerals && b1 >= 0x4F && b1 <= 0x58)
          code = KANJI_DIGITS[b1 - 0x4F];
        e.cell = code_bytes(code);
        e.space = e.full_width_space = b == 0x81 && b1 == 0x40;
      }
    } else if (b == '\t') {
      i += 1;
      at_start = false;
      continue;
    } else if (b == '(' || b == '<') {
      e.cell = code_bytes(VERTICAL_OPEN_PAREN);
    } else if (b == ')' || b == '>') {
      e.cell = code_bytes(VERTICAL_CLOSE_PAREN);
      e.closing_ascii = true;
    } else if (b == '-' || b == 0xB0) {
      e.cell = s.to_full_width ? code_bytes(0x8162) : "| ";
    } else if (!s.to_full_width) {
      if (b1 == 0xDE || b1 == 0xDF) {
        e.cell = {static_cast<char>(b), static_cast<char>(b1)};
        n = 2;
      } else if (s.to_kanji_numerals && b >= '0' && b <= '9') {
        e.cell = code_bytes(KANJI_DIGITS[b - '0']);
      } else {
        e.cell = {static_cast<char>(b), ' '};
      }
      e.blank = e.space = b == ' ';
      e.closing_ascii = b == '}';
    } else {
      if (uint16_t joined = voiced_kana_code(b, b1)) {
        e.cell = code_bytes(joined);
        n = 2;
      } else if (s.to_kanji_numerals && b >= '0' && b <= '9') {
        e.cell = code_bytes(KANJI_DIGITS[b - '0']);
      } else if (auto code = full_width_code(b)) {
        e.cell = code_bytes(*code);
      } else {
        e.cell = {static_cast<char>(b), ' '};
      }
      e.space = b == ' ';
      e.closing_ascii = b == '}';
    }
    e.source = std::string(piece.substr(i, n));
    e.piece = index;
    e.after_split = continues_line && i == 0;
    bool skipped = s.skip_leading_spaces && at_start && (b == ' ' || (b == 0x81 && b1 == 0x40));
    if (!skipped) {
      at_start = false;
      out.push_back(e);
    }
    i += n;
  }
}

// What page must show that the composer began at `start` and ended before `end` (offsets in
// the text): the source from there is read as new lines, the first of them beginning at `start`.
std::vector<Expected> expected_on_page(std::string_view text, size_t start, size_t end,
                                       const ConversionOptions& s) {
  std::vector<Expected> expected;
  bool continues = false;
  for (size_t at = start, index = 0; at < end; ++index) {
    std::string_view piece = next_piece(text, at);
    expect_piece(piece, end - at, index, continues, s, expected);
    continues = piece.back() != '\n';
    at += piece.size();
  }
  return expected;
}

struct Cell {
  int column;
  int row;
  std::string bytes;
};

std::string where(const Cell& c) {
  return "column " + std::to_string(c.column) + " row " + std::to_string(c.row);
}

// The cells of one page of the book in reading order: down each column (the hanging row last),
// columns from the right. Checks the shape of the page and of its separator line.
std::vector<Cell> read_page(std::string_view book, size_t& at, int page) {
  std::vector<std::string_view> rows;
  for (int line = 0; line < BOOK_LINES_PER_PAGE; ++line) {
    size_t crlf = book.find("\r\n", at);
    if (crlf == std::string::npos) {
      ADD_FAILURE() << "page " << page << " is cut short";
      return {};
    }
    rows.emplace_back(book.data() + at, crlf - at);
    at = crlf + 2;
  }
  char number[16];
  std::snprintf(number, sizeof number, "%3d", page);
  EXPECT_EQ(rows[21], std::string(28, ' ') + "<<< Page " + number + " >>>" + std::string(29, ' '));
  PageGrid grid;
  grid.clear();
  for (int r = 0; r < GRID_ROWS; ++r) {
    std::string_view row = rows[static_cast<size_t>(r)];
    EXPECT_EQ(row.size(), static_cast<size_t>(ROW_TEXT_BYTES)) << "page " << page << " row " << r;
    std::copy_n(row.begin(), std::min<size_t>(row.size(), ROW_TEXT_BYTES),
                grid.bytes.begin() + r * ROW_BYTES);
  }
  expect_grid_shape(grid);
  expect_whole_characters(grid);
  std::vector<Cell> cells;
  for (int c = 0; c < PAGE_COLUMNS; ++c) {
    for (int r = 0; r < GRID_ROWS; ++r) {
      cells.push_back({c, r, std::string(grid.cell(r, COLUMN_SLOTS[static_cast<size_t>(c)]), 2)});
    }
  }
  return cells;
}

// Matches the characters a page must show against its cells; blank cells in between are
// layout (the end of a column, blank columns, the foot left for an opening mark).
void expect_page_text(const std::vector<Expected>& expected, const std::vector<Cell>& cells,
                      const ConversionOptions& s) {
  size_t k = 0;  // the next cell
  const Expected* last_placed = nullptr;
  bool hang_row_free = false;  // the last character filled its column; nothing hangs below yet
  auto next_filled = [&]() {
    size_t j = k;
    while (j < cells.size() && cells[j].bytes == "  ") ++j;
    return j;
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    // A full-width space right after the 20th character of a column, in the same piece (or,
    // under rule A, across the cut of a long line), meets the full column and is dropped.
    bool same_line = last_placed && (last_placed->piece == e.piece ||
                                     (last_placed->piece + 1 == e.piece && e.after_split));
    if (e.full_width_space && hang_row_free && same_line &&
        (last_placed->piece == e.piece || s.break_rule != 0)) {
      hang_row_free = false;
      continue;
    }
    size_t j = e.blank && k < cells.size() && cells[k].bytes == "  " ? k : next_filled();
    if (j >= cells.size()) {
      ADD_FAILURE() << "the page ends before character " << i << " (" << describe(e.source) << ")";
      return;
    }
    const Cell& c = cells[j];
    bool hangs =
        e.closing_ascii && c.row == HANG_ROW && c.bytes == code_bytes(VERTICAL_CLOSE_PAREN);
    if (c.bytes != e.cell && !hangs) {
      std::string context;
      for (size_t m = i >= 5 ? i - 5 : 0; m < std::min(expected.size(), i + 5); ++m)
        context += expected[m].cell;
      ADD_FAILURE() << "character " << i << ": source " << describe(e.source) << " expected as "
                    << describe(e.cell) << " but " << where(c) << " holds " << describe(c.bytes)
                    << "; around it: " << describe(context);
      return;
    }
    last_placed = &e;
    hang_row_free = c.row == COLUMN_ROWS - 1;
    k = j + 1;
  }
  size_t rest = next_filled();
  if (rest < cells.size()) {
    ADD_FAILURE() << "the page holds more than the source: " << where(cells[rest]) << " "
                  << describe(cells[rest].bytes);
  }
}

struct Combination {
  const char* name;
  ConversionOptions settings;
};

class CorpusConversion : public testing::TestWithParam<Combination> {};

TEST_P(CorpusConversion, EveryBookIsWholeAndKeepsItsText) {
  std::vector<fs::path> files = corpus_files();
  ASSERT_FALSE(files.empty());
  const ConversionOptions& settings = GetParam().settings;
  TempDir dir;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    auto source = TextFile::open(file.string(), TextFile::Mode::Read);
    auto book = TextFile::open((dir / "BOOK.SRN").string(), TextFile::Mode::Write);
    ASSERT_TRUE(source && book);
    uint32_t progress = 0;
    PageGrid grid;
    std::vector<int64_t> page_starts = {0};  // offsets on disk where each page began
    BookWriteResult result =
        write_book(*source, *book, settings, progress, grid,
                   [&](int, uint32_t) { page_starts.push_back(source->tell()); });
    ASSERT_TRUE(result.ok && book->close());

    std::string bytes = read_file(dir / "BOOK.SRN");
    ASSERT_EQ(bytes.find('\0'), std::string::npos);
    ASSERT_EQ(page_starts.size(), static_cast<size_t>(result.pages) + 1);

    // The text as a text-mode read gives it, and where each page began in it.
    std::string raw = read_file(file);
    std::string text;
    std::vector<size_t> starts;
    size_t next = 0;
    for (size_t d = 0; d <= raw.size(); ++d) {
      while (next < page_starts.size() && static_cast<size_t>(page_starts[next]) == d) {
        starts.push_back(text.size());
        ++next;
      }
      if (d == raw.size() || raw[d] == '\x1A') break;
      if (raw[d] != '\r') text += raw[d];
    }
    while (starts.size() < page_starts.size()) starts.push_back(text.size());
    starts.back() = text.size();  // the last page runs to the end of the text

    size_t at = 0;
    for (int page = 1; page <= result.pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      std::vector<Cell> cells = read_page(bytes, at, page);
      ASSERT_FALSE(HasFailure());
      size_t start = starts[static_cast<size_t>(page - 1)];
      size_t end = starts[static_cast<size_t>(page)];
      ASSERT_LE(start, end);
      expect_page_text(expected_on_page(text, start, end, settings), cells, settings);
      if (HasFailure()) return;  // one story is enough
    }
    EXPECT_EQ(at, bytes.size()) << "nothing follows the last page";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CorpusConversion,
    testing::Values(Combination{"rule_A", settings_with(0, 0, 0, RULE_A)},
                    Combination{"rule_B", settings_with(0, 0, 0, RULE_B)},
                    Combination{"full_width_kanji_numerals", settings_with(1, 1, 0, RULE_A)},
                    Combination{"skip_spaces_full_width_rule_B", settings_with(1, 0, 1, RULE_B)},
                    Combination{"everything", settings_with(1, 1, 1, RULE_B)}),
    [](const testing::TestParamInfo<Combination>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace soran::test
