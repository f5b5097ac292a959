#include "records/history_file.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "records/field_values.h"
#include "records/scratch_rewrite.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr std::string_view RULE_LINE = "####################################";  // 36 number signs
constexpr std::string_view TITLE_LINE = "    「そらん！」   既読情報ﾌｧｲﾙ     ";
constexpr std::string_view COLUMNS_LINE = " 既読ﾍﾟｰｼﾞ,総ﾍﾟｰｼﾞ数,ﾌｧｲﾙ名,タイトル";

std::unique_ptr<TextFile> open_history(DosServices& dos, bool create_when_missing) {
  auto file = dos.open_text(HISTORY_FILE_NAME, TextFile::Mode::Read);
  if (!file && create_when_missing && create_history_file(dos)) {
    file = dos.open_text(HISTORY_FILE_NAME, TextFile::Mode::Read);
  }
  return file;
}

// What a rewrite puts in place of one piece of the history: nothing to keep the piece as it is,
// an empty text to leave it out, or the text to write instead.
using PieceEdit =
    std::function<std::optional<std::string_view>(int line, const std::string& piece)>;

// Copies the history through the scratch file, piece by piece (lines counted from 0, header
// included); `tail` (when not empty) is added as a line of its own after the last one.
bool rewrite_history(DosServices& dos, std::unique_ptr<TextFile> in, const PieceEdit& edit,
                     const std::function<std::string()>& tail) {
  return rewrite_through_scratch(dos, HISTORY_FILE_NAME, HISTORY_SCRATCH_NAME, [&](TextFile& out) {
    std::string piece;
    // A piece without a line end is a full piece cut from a long line: whatever follows it is
    // read back as a piece of its own, so line numbers stay as they were. Only the last line
    // of a file can be short and still have no line end.
    bool short_last_line = false;
    for (int line = 0; in->gets(piece, HISTORY_PIECE_BYTES); ++line) {
      std::optional<std::string_view> replacement = edit(line, piece);
      std::string_view text = replacement ? *replacement : std::string_view(piece);
      if (!text.empty()) {
        short_last_line = text.back() != '\n' && text.size() < HISTORY_PIECE_BYTES;
      }
      if (!out.write(text)) return false;
    }
    if (in->error()) return false;  // never put half a history in place of the whole
    in.reset();
    std::string added = tail ? tail() : std::string();
    if (added.empty()) return true;
    // The record added must not run into that last line.
    return (!short_last_line || out.write("\n")) && out.write(added);
  });
}

}  // namespace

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
  return rewrite_through_scratch(dos, HISTORY_FILE_NAME, HISTORY_SCRATCH_NAME, [](TextFile& out) {
    std::string header;
    header.append(RULE_LINE).append("\n");
    header.append(sj(TITLE_LINE)).append("\n");
    header.append(sj(COLUMNS_LINE)).append("\n");
    header.append(RULE_LINE).append("\n");
    return out.write(header);
  });
}

int load_history(DosServices& dos, HistoryList& list) {
  list = HistoryList{};
  auto file = open_history(dos, true);
  if (!file) return 0;
  std::string piece;
  for (int i = 0; i < HISTORY_HEADER_LINES; ++i) file->gets(piece, HISTORY_PIECE_BYTES);
  for (int n = 1; n <= HISTORY_CAPACITY; ++n) {
    if (file->eof() || !file->gets(piece, HISTORY_PIECE_BYTES)) break;
    list.slots[static_cast<size_t>(n)] = parse_history_record(piece);
    list.count = n;
  }
  return list.count;
}

bool record_reading(DosServices& dos, const BookIdentity& book, int last_page) {
  // Every line holds the empty text: an empty path would put the record in place of them all.
  if (book.book_path.empty()) return false;
  auto in = open_history(dos, true);
  if (!in) return false;
  std::string record =
      format_history_record(last_page, book.total_pages, book.book_path, book.book_title);
  bool found = false;
  return rewrite_history(
      dos, std::move(in),
      [&](int, const std::string& piece) -> std::optional<std::string_view> {
        if (up_to_nul(piece).find(book.book_path) == std::string_view::npos) return std::nullopt;
        found = true;
        return record;
      },
      [&] { return found ? std::string() : record; });
}

bool rewrite_history_entry(DosServices& dos, const HistoryList& list, int n) {
  // Slot 0 and the slots beyond the loaded ones are blank: writing one would wipe a header line
  // or a record that was never loaded.
  if (n < 1 || n > list.count) return false;
  auto in = open_history(dos, true);
  if (!in) return false;
  const HistoryEntry& e = list.slots[static_cast<size_t>(n)];
  std::string record = format_history_record(e.last_page, e.total_pages, e.book_path, e.title);
  return rewrite_history(dos, std::move(in),
                         [&](int line, const std::string&) -> std::optional<std::string_view> {
                           if (line != n + HISTORY_HEADER_LINES - 1) return std::nullopt;
                           return record;
                         },
                         {});
}

bool delete_history_entry(DosServices& dos, int n) {
  if (n < 1) return false;  // the header is not a record
  auto in = open_history(dos, false);
  if (!in) return false;
  return rewrite_history(dos, std::move(in),
                         [&](int line, const std::string&) -> std::optional<std::string_view> {
                           if (line != n + HISTORY_HEADER_LINES - 1) return std::nullopt;
                           return std::string_view();
                         },
                         {});
}

}  // namespace soran
