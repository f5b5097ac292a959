/*
 * Works out which page and title a stored book opens with, then hands over to the reader. The
 * history record supplies both when there is one; otherwise the title is taken from the page
 * itself. Since the book file holds a page as horizontal rows, a vertical column is rebuilt by
 * taking the same byte position from each row, then trimmed and cut.
 */
#include "reader/book_where_left.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "book/book_path.h"
#include "book/page_grid.h"
#include "notes/horizontal_form.h"
#include "program/program_state.h"
#include "records/book_record.h"
#include "text/sjis.h"

namespace soran {

namespace {

// The characters of one column of `rows`, top to bottom, the hanging row left out, in their
// horizontal forms; a single-byte character without the blank that shares its cell.
std::string column_text(const std::vector<std::string>& rows, int slot) {
  std::string text;
  for (int row = 0; row < COLUMN_ROWS; ++row) {
    const std::string& line = rows[static_cast<size_t>(row)];
    // `slot` is the byte offset of a two-byte cell, so a row needs slot + 2 bytes; a shorter one
    // adds nothing to the column.
    if (line.size() < static_cast<size_t>(slot + 2)) continue;
    CellBytes cell{static_cast<uint8_t>(line[static_cast<size_t>(slot)]),
                   static_cast<uint8_t>(line[static_cast<size_t>(slot) + 1])};
    // Tested before the conversion, so the stored cell decides whether one byte or two are kept.
    bool wide = is_sjis_lead(cell[0]);
    cell = to_horizontal_form(cell);
    if (wide) {
      text += static_cast<char>(cell[0]);
      text += static_cast<char>(cell[1]);
    } else if (cell[0] >= 0x20 && cell[0] != 0x7F) {
      // Control codes and 0x7F are left out as well.
      text += static_cast<char>(cell[0]);
    }
  }
  return text;
}

// `text` without the half-width and full-width spaces at its ends.
std::string without_outer_spaces(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    if (text[start] == ' ') {
      start += 1;
    } else if (text.compare(start, 2, "\x81\x40") == 0) {
      start += 2;
    } else {
      break;
    }
  }
  // The end is found by walking forward, because a byte met from the back could be the second half
  // of a character. `end` moves only past non-spaces: "A  B " stops at 4 and keeps the two inner
  // blanks.
  size_t end = start;
  for (size_t i = start; i < text.size();) {
    size_t len = is_sjis_lead(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
    bool space = text[i] == ' ' || (len == 2 && text.compare(i, 2, "\x81\x40") == 0);
    i += len;
    if (!space) end = i;
  }
  return text.substr(start, end - start);
}

}  // namespace

std::string first_column_title(DosServices& dos, std::string_view book_path, size_t width) {
  std::unique_ptr<TextFile> book = dos.open_text(book_path, TextFile::Mode::Read);
  if (!book) return {};
  std::vector<std::string> rows;
  std::string line;
  while (rows.size() < static_cast<size_t>(COLUMN_ROWS) && book->gets(line, ROW_BYTES + 1)) {
    // The line end must go, or it would count as a byte of the row in column_text's length test.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    rows.push_back(line);
  }
  // A file with fewer lines than one column has rows gives no title.
  if (rows.size() < static_cast<size_t>(COLUMN_ROWS)) return {};
  // Blank columns are passed over, in the order of COLUMN_SLOTS.
  for (int slot : COLUMN_SLOTS) {
    std::string text = without_outer_spaces(column_text(rows, slot));
    if (!text.empty()) return cut_to_width(text, width);
  }
  return {};
}

ReaderResult read_book_where_left(Program& program, std::string_view book_path) {
  ProgramState& state = program.state;
  int start_page = 1;
  if (std::optional<HistoryEntry> entry = find_book_record(program.machine.dos, book_path)) {
    state.book_path = entry->book_path;
    state.book_title = entry->title;
    start_page = entry->last_page;
  } else {
    state.book_path = std::string(book_path);
    state.book_title = first_column_title(program.machine.dos, book_path, TITLE_TYPED_MAX);
    // Reached when the book could not be read or its first page is blank, so the title falls back
    // on the file's base name.
    if (state.book_title.empty()) state.book_title = split_path(book_path).base;
  }
  // Only the page is passed on directly; path and title travel in program.state and must be set
  // before this call.
  return run_reader(program, start_page);
}

}  // namespace soran
