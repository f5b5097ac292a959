#include "records/history_file.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "machine/dos_names.h"
#include "records/field_values.h"
#include "records/scratch_rewrite.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr std::string_view RULE_LINE = "####################################";  // 36 number signs
constexpr std::string_view TITLE_LINE = "    「そらん！」   既読情報ﾌｧｲﾙ     ";
constexpr std::string_view COLUMNS_LINE = " 既読ﾍﾟｰｼﾞ,総ﾍﾟｰｼﾞ数,ﾌｧｲﾙ名,タイトル";

// The four header lines of a new history.
std::string history_header() {
  std::string header;
  header.append(RULE_LINE).append("\n");
  header.append(sj(TITLE_LINE)).append("\n");
  header.append(sj(COLUMNS_LINE)).append("\n");
  header.append(RULE_LINE).append("\n");
  return header;
}

// What a rewrite puts in place of one line of the history: nothing to keep the line as it is,
// an empty text to leave it out, or the text to write instead. It is given the line's start.
using LineEdit = std::function<std::optional<std::string_view>(int line, const std::string& start)>;

// Reads the rest of a line whose first HISTORY_LINE_START_BYTES bytes (or all, when shorter)
// are `start`, piece by piece, and writes it to `out` when there is one: a long line is one
// line and never fills the memory. `ended` tells whether the line had its line end (only the
// last line of a file can lack one). False when a write fails.
bool pass_rest_of_line(TextFile& in, const std::string& start, TextFile* out, bool& ended) {
  std::string piece;
  ended = start.back() == '\n';
  while (!ended && in.gets(piece, HISTORY_LINE_START_BYTES)) {
    ended = piece.back() == '\n';
    if (out != nullptr && !out->write(piece)) return false;
  }
  return true;
}

// The next whole line of `in`, up to its first HISTORY_LINE_START_BYTES bytes; false at the end
// of the text.
bool read_line(TextFile& in, std::string& line) {
  bool ended = false;
  return in.gets(line, HISTORY_LINE_START_BYTES) && pass_rest_of_line(in, line, nullptr, ended);
}

// What a rewrite does when there is no history: gives up, or starts from the header alone.
enum class WhenMissing { GiveUp, StartAnew };

// Copies the history through the scratch file line by line (lines counted from 0, header
// included); `tail` (when not empty) is added as a line of its own after the last one. The old
// file is read while the rewrite holds it, so that a record another copy of the program added
// meanwhile is kept. A history that exists but cannot be read is never replaced.
bool rewrite_history(DosServices& dos, WhenMissing missing, const LineEdit& edit,
                     const std::function<std::string()>& tail) {
  return rewrite_through_scratch(dos, HISTORY_FILE_NAME, [&](TextFile& out) {
    auto in = dos.open_text(HISTORY_FILE_NAME, TextFile::Mode::Read);
    bool ends_line = true;  // what was written last ends with a line end (or nothing was)
    if (!in) {
      bool not_there = dos.last_error() == DosError::FileNotFound;
      if (missing == WhenMissing::GiveUp || !not_there) return false;
      if (!out.write(history_header())) return false;
    }
    std::string start;
    for (int line = 0; in && in->gets(start, HISTORY_LINE_START_BYTES); ++line) {
      // The line is judged by its start; a line kept goes out whole, one replaced or left out
      // is read past.
      std::optional<std::string_view> replacement = edit(line, start);
      bool ended = false;
      if (replacement) {
        if (!out.write(*replacement)) return false;
        if (!pass_rest_of_line(*in, start, nullptr, ended)) return false;
        if (!replacement->empty()) ends_line = replacement->back() == '\n';
      } else {
        if (!out.write(start) || !pass_rest_of_line(*in, start, &out, ended)) return false;
        ends_line = ended;
      }
    }
    if (in && in->error()) return false;  // never put half a history in place of the whole
    in.reset();
    std::string added = tail ? tail() : std::string();
    if (added.empty()) return true;
    // The record added must not run into a last line that has no line end.
    return (ends_line || out.write("\n")) && out.write(added);
  });
}

// The book path of a record line as it stands, uncut: the third field of the token scan.
std::string_view record_book_path(std::string_view line) {
  line = up_to_nul(line);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  size_t pos = 0;
  std::string_view field;
  for (int i = 0; i < 3; ++i) {
    while (pos < line.size() && line[pos] == ',') ++pos;
    if (pos >= line.size()) return {};
    size_t end = std::min(line.find(',', pos), line.size());
    field = line.substr(pos, end - pos);
    pos = end;
  }
  return field;
}

}  // namespace

// Paths compared as DOS compares names: the letters of single-byte characters without regard to
// case. The trail byte of a double-byte character is no letter, whatever its value: ア (83 41)
// and ヂ (83 61) are two characters.
bool same_book_path(std::string_view a, std::string_view b) {
  return a.size() == b.size() && dos_upper(a) == dos_upper(b);
}

HistoryEntry parse_history_record(std::string_view line) {
  line = up_to_nul(line);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  size_t pos = 0;
  auto token = [&](std::string_view& out) {
    while (pos < line.size() && line[pos] == ',') ++pos;
    if (pos >= line.size()) return false;
    size_t end = line.find(',', pos);
    if (end == std::string_view::npos) end = line.size();
    out = line.substr(pos, end - pos);
    pos = end < line.size() ? end + 1 : end;
    return true;
  };
  HistoryEntry entry;
  std::string_view field;
  if (!token(field)) return entry;
  entry.last_page = parse_page_number(field);
  if (!token(field)) return entry;
  entry.total_pages = parse_page_number(field);
  if (!token(field)) return entry;
  entry.book_path = cut_to_width(field, HISTORY_PATH_WIDTH);
  entry.title = cut_to_width(line.substr(pos), HISTORY_TITLE_WIDTH);
  return entry;
}

std::string format_history_record(int last_page, int total_pages, std::string_view book_path,
                                  std::string_view title) {
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "%3d,%3d,", last_page, total_pages);
  std::string record = numbers;
  record.append(book_path).append(",").append(title).append("\n");
  return record;
}

bool create_history_file(DosServices& dos) {
  return rewrite_through_scratch(dos, HISTORY_FILE_NAME,
                                 [](TextFile& out) { return out.write(history_header()); });
}

int load_history(DosServices& dos, HistoryList& list) {
  list = HistoryList{};
  auto file = dos.open_text(HISTORY_FILE_NAME, TextFile::Mode::Read);
  // Only a history that is not there is made: one that cannot be read is never replaced.
  if (!file && dos.last_error() == DosError::FileNotFound && create_history_file(dos)) {
    file = dos.open_text(HISTORY_FILE_NAME, TextFile::Mode::Read);
  }
  if (!file) return 0;
  std::string line;
  for (int i = 0; i < HISTORY_HEADER_LINES; ++i) read_line(*file, line);
  for (int n = 1; n <= HISTORY_CAPACITY; ++n) {
    if (file->eof() || !read_line(*file, line)) break;
    list.slots[static_cast<size_t>(n)] = parse_history_record(line);
    list.count = n;
  }
  return list.count;
}

bool record_reading(DosServices& dos, const BookIdentity& book, int last_page) {
  // An empty path names no book.
  if (book.book_path.empty()) return false;
  std::string record =
      format_history_record(last_page, book.total_pages, book.book_path, book.book_title);
  bool found = false;
  return rewrite_history(
      dos, WhenMissing::StartAnew,
      [&](int line, const std::string& start) -> std::optional<std::string_view> {
        if (line < HISTORY_HEADER_LINES ||
            !same_book_path(record_book_path(start), book.book_path)) {
          return std::nullopt;
        }
        found = true;
        return record;
      },
      [&] { return found ? std::string() : record; });
}

bool rewrite_history_entry(DosServices& dos, const HistoryList& list, int n) {
  // Slot 0 and the slots beyond the loaded ones are blank: writing one would wipe a header line
  // or a record that was never loaded.
  if (n < 1 || n > list.count) return false;
  const HistoryEntry& e = list.slots[static_cast<size_t>(n)];
  std::string record = format_history_record(e.last_page, e.total_pages, e.book_path, e.title);
  return rewrite_history(dos, WhenMissing::GiveUp,
                         [&](int line, const std::string&) -> std::optional<std::string_view> {
                           if (line != n + HISTORY_HEADER_LINES - 1) return std::nullopt;
                           return record;
                         },
                         {});
}

bool delete_history_entry(DosServices& dos, int n) {
  if (n < 1) return false;  // the header is not a record
  return rewrite_history(dos, WhenMissing::GiveUp,
                         [&](int line, const std::string&) -> std::optional<std::string_view> {
                           if (line != n + HISTORY_HEADER_LINES - 1) return std::nullopt;
                           return std::string_view();
                         },
                         {});
}

}  // namespace soran
