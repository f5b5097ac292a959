#include "records/own_scratch.h"

#include <cctype>
#include <string>

#include "book/page_grid.h"
#include "records/companion_files.h"
#include "records/history_file.h"
#include "records/settings_file.h"

namespace soran {

namespace {

// The first line of `path` (as a scratch check reads lines), or nothing when it cannot be read.
std::string first_line_of(DosServices& dos, std::string_view path) {
  std::string line;
  if (auto file = dos.open_text(path, TextFile::Mode::Read)) file->gets(line, SCRATCH_LINE_BYTES);
  return line;
}

// A line of number signs alone: the first line of the history's and the settings' headers.
bool is_rule_line(std::string_view line) {
  if (line.size() < 2 || line.back() != '\n') return false;
  line.remove_suffix(1);
  return line.find_first_not_of('#') == std::string_view::npos;
}

// A row of a page as the book holds it: 73 bytes and the line end.
bool is_page_row(std::string_view line) {
  return line.size() == static_cast<size_t>(ROW_BYTES) && line.back() == '\n' &&
         line.find('\n') == line.size() - 1;
}

// A phrase line begins with four numbers separated by commas and a tab.
bool is_phrase_line(std::string_view line) {
  size_t pos = 0;
  for (int field = 0; field < 4; ++field) {
    size_t start = pos;
    while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) ++pos;
    if (pos == start || pos >= line.size()) return false;
    if (line[pos] != (field < 3 ? ',' : '\t')) return false;
    ++pos;
  }
  return true;
}

}  // namespace

ScratchCheck startup_scratch_check(DosServices& dos) {
  return [&dos](std::string_view line) {
    if (is_rule_line(line)) return true;
    // A rewrite of a history whose header was edited by hand copies that header.
    return line == first_line_of(dos, HISTORY_FILE_NAME) ||
           line == first_line_of(dos, SETTINGS_FILE_NAME);
  };
}

bool rewrite_startup_file(DosServices& dos, std::string_view target,
                          const std::function<bool(TextFile& out)>& write) {
  return rewrite_through_scratch(dos, target, HISTORY_SCRATCH_NAME, startup_scratch_check(dos),
                                 write);
}

ScratchCheck book_scratch_check(DosServices& dos, std::string_view book_path) {
  std::string phrases = phrase_file_path(book_path);
  return [&dos, phrases](std::string_view line) {
    return is_page_row(line) || is_phrase_line(line) || line == first_line_of(dos, phrases);
  };
}

}  // namespace soran
