#include "records/phrase_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "records/companion_files.h"
#include "records/field_values.h"
#include "records/scratch_rewrite.h"
#include "text/sjis.h"

namespace soran {

namespace {

constexpr size_t COPY_PIECE_BYTES = 4096;

// Copies the text of `in` into `out` in text mode: every CR is dropped, a 1Ah byte ends the
// text and every LF is written as CR LF. `ends_line` tells whether the text copied was empty or
// ended in a line end. False when the text could not be read or written whole.
bool copy_text(TextFile& in, TextFile& out, bool& ends_line) {
  ends_line = true;
  std::string piece;
  while (in.gets(piece, COPY_PIECE_BYTES)) {
    if (!out.write(piece)) return false;
    ends_line = piece.back() == '\n';
  }
  return !in.error();
}

// Copies what follows the end of the text (a 1Ah byte and everything after it, in a file edited
// by hand) as it lies on the disk, so that a copy never loses bytes the text does not show.
bool copy_after_text(TextFile& in, TextFile& out) {
  std::string piece;
  while (in.read_bytes(piece, COPY_PIECE_BYTES)) {
    if (!out.write_bytes(piece)) return false;
  }
  return !in.error();
}

// The fields of a line, one after the other: up to the next `separator` each time.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : rest_(text) {}
  std::string_view next(char separator) {
    size_t end = rest_.find(separator);
    std::string_view field = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    return field;
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

}  // namespace

std::string phrase_field(std::string_view text, size_t width) {
  std::string field;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<uint8_t>(text[i]);
    if (is_sjis_lead(c) && i + 1 < text.size() && is_sjis_trail(static_cast<uint8_t>(text[i + 1]))) {
      if (field.size() + 2 > width) break;
      field.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    if (field.size() + 1 > width) break;
    field.push_back(c < 0x20 || is_sjis_lead(c) ? ' ' : static_cast<char>(c));
    ++i;
  }
  return field;
}

std::string format_phrase_record(const PagePhrase& p) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%d,%d,%d,%d\t", p.page, p.column, p.first_row, p.last_row);
  std::string line = numbers;
  line.append(phrase_field(p.phrase, PHRASE_WIDTH)).append("\t");
  line.append(phrase_field(p.explanation1, EXPLANATION_WIDTH)).append("\t");
  line.append(phrase_field(p.explanation2, EXPLANATION_WIDTH)).append("\n");
  return line;
}

PagePhrase parse_phrase_record(std::string_view line) {
  line = up_to_nul(line);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  // The page is read as a number is read: blanks before it are passed over, a tab among them,
  // so that such a line is the same line to the index and to the list of its page.
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  FieldReader fields(line);
  FieldReader numbers(fields.next('\t'));
  PagePhrase p;
  p.page = parse_page_number(numbers.next(','));
  p.column = parse_decimal(numbers.next(','));
  p.first_row = parse_decimal(numbers.next(','));
  p.last_row = parse_decimal(numbers.rest());
  p.phrase = phrase_field(fields.next('\t'), PHRASE_WIDTH);
  p.explanation1 = phrase_field(fields.next('\t'), EXPLANATION_WIDTH);
  p.explanation2 = phrase_field(fields.rest(), EXPLANATION_WIDTH);
  return p;
}

PhraseIndex load_phrase_index(DosServices& dos, std::string_view book_path) {
  PhraseIndex index;
  if (!names_companions(book_path)) return index;
  index.file_path = phrase_file_path(book_path);

  auto in = dos.open_text(index.file_path, TextFile::Mode::Read);
  if (!in) {
    // Only a file that is not there is created: one that exists but cannot be read (or a
    // folder of that name) is never truncated, nor one another copy has just made.
    if (dos.last_error() == DosError::FileNotFound) {
      dos.open_text(index.file_path, TextFile::Mode::Append);
    }
    return index;
  }
  in.reset();
  rewrite_through_scratch(dos, index.file_path, [&](TextFile& out) {
    bool ends_line = true;
    auto old = dos.open_text(index.file_path, TextFile::Mode::Read);
    return old && copy_text(*old, out, ends_line) && copy_after_text(*old, out);
  });

  in = dos.open_text(index.file_path, TextFile::Mode::Read);
  if (!in) return index;
  std::string line;
  while (index.lines.size() < PHRASE_LINES_INDEXED) {
    int64_t position = in->tell();
    if (!in->gets(line, PHRASE_LINE_READ_BYTES)) break;
    index.lines.push_back({parse_phrase_record(line).page, position});
  }
  return index;
}

std::vector<PagePhrase> build_page_phrases(DosServices& dos, const PhraseIndex& index, int page) {
  std::vector<PagePhrase> phrases;
  if (index.file_path.empty()) return phrases;
  auto in = dos.open_text(index.file_path, TextFile::Mode::Read);
  if (!in) return phrases;
  std::string line;
  for (const PhraseIndexEntry& entry : index.lines) {
    if (phrases.size() >= PAGE_PHRASES_LISTED) break;
    if (entry.page != page) continue;
    if (!in->seek(entry.position) || !in->gets(line, PHRASE_LINE_READ_BYTES)) continue;
    phrases.push_back(parse_phrase_record(line));
  }
  return phrases;
}

bool append_phrase(DosServices& dos, const PhraseIndex& index, const PagePhrase& phrase) {
  if (index.file_path.empty()) return false;
  return rewrite_through_scratch(dos, index.file_path, [&](TextFile& out) {
    auto in = dos.open_text(index.file_path, TextFile::Mode::Read);
    if (!in && dos.last_error() != DosError::FileNotFound) return false;
    bool ends_line = true;
    if (in && !copy_text(*in, out, ends_line)) return false;
    // The line added must not run into a last line that has no line end; it goes before a 1Ah
    // byte, where the index can find it, and what follows that byte is kept.
    return (ends_line || out.write("\n")) && out.write(format_phrase_record(phrase)) &&
           (!in || copy_after_text(*in, out));
  });
}

}  // namespace soran
