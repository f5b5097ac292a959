#include "records/annotation_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "book/page_grid.h"
#include "records/companion_files.h"
#include "records/scratch_rewrite.h"
#include "text/sjis.h"

namespace soran {

namespace {

// Pages beyond this are no page of a book the composer could make from a 4 GB text.
constexpr int MAX_PAGE = 10'000'000;

char kind_letter(AnnotationKind kind) {
  switch (kind) {
    case AnnotationKind::Ruby: return 'R';
    case AnnotationKind::Emphasis: return 'E';
    case AnnotationKind::SideLine: return 'L';
    case AnnotationKind::ExternalCharacter: return 'G';
    case AnnotationKind::Heading: return 'H';
    case AnnotationKind::RaiseFromFoot: return 0;  // the composer's alone: nothing to show
  }
  return 0;
}

std::optional<AnnotationKind> kind_of_letter(char letter) {
  switch (letter) {
    case 'R': return AnnotationKind::Ruby;
    case 'E': return AnnotationKind::Emphasis;
    case 'L': return AnnotationKind::SideLine;
    case 'G': return AnnotationKind::ExternalCharacter;
    case 'H': return AnnotationKind::Heading;
    default: return std::nullopt;
  }
}

// The largest value of `style` for each kind that has one.
int style_limit(AnnotationKind kind) {
  switch (kind) {
    case AnnotationKind::Emphasis: return static_cast<int>(EmphasisMark::Cross);
    case AnnotationKind::SideLine: return static_cast<int>(SideLineStyle::Wavy);
    case AnnotationKind::Heading: return static_cast<int>(HeadingLevel::Small);
    default: return 0;
  }
}

bool is_slot(int slot) {
  return std::find(COLUMN_SLOTS.begin(), COLUMN_SLOTS.end(), slot) != COLUMN_SLOTS.end();
}

// Whole Shift-JIS characters and no control byte: what a record's text may hold.
bool is_clean_text(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (b < 0x20 || b == 0x7F) return false;
    if (is_sjis_lead(b)) {
      if (i + 1 >= text.size() || !is_sjis_trail(static_cast<uint8_t>(text[i + 1]))) return false;
      ++i;
    }
  }
  return true;
}

// Appends `text` made fit for a record: control bytes dropped, cut to ANNOTATION_TEXT_BYTES at
// a character boundary, a lead byte without its trail dropped.
void append_clean_text(std::string& out, std::string_view text) {
  if (text.size() <= ANNOTATION_TEXT_BYTES && is_clean_text(text)) {
    out += text;  // what the tidying gives
    return;
  }
  size_t kept = 0;
  for (size_t i = 0; i < text.size();) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    size_t len = is_sjis_lead(b) ? 2 : 1;
    if (i + len > text.size() || kept + len > ANNOTATION_TEXT_BYTES) break;
    if (len == 2 && !is_sjis_trail(static_cast<uint8_t>(text[i + 1]))) {
      i += 1;
      continue;
    }
    if (len == 2 || (b >= 0x20 && b != 0x7F)) {
      out.append(text.substr(i, len));
      kept += len;
    }
    i += len;
  }
}

// Reads the space-separated decimal number at the front of `rest`, taking it and the space
// after it (none after the last field).
std::optional<int> take_number(std::string_view& rest, char separator = ' ') {
  int value = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  size_t used = static_cast<size_t>(end - rest.data());
  if (ec != std::errc() || used == 0 || used > 8 || rest[0] == '-' || rest[0] == '+') {
    return std::nullopt;
  }
  rest.remove_prefix(used);
  if (separator != 0) {
    if (rest.empty() || rest[0] != separator) return std::nullopt;
    rest.remove_prefix(1);
  }
  return value;
}

// A JIS X 0213 plane-row-cell: plane 1 or 2, row and cell 1 to 94.
std::optional<uint32_t> parse_code(std::string_view text) {
  auto plane = take_number(text, '-');
  auto row = plane ? take_number(text, '-') : std::nullopt;
  auto cell = row ? take_number(text, 0) : std::nullopt;
  if (!cell || !text.empty() || *plane < 1 || *plane > 2 || *row < 1 || *row > 94 || *cell < 1 ||
      *cell > 94) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(*plane << 16 | *row << 8 | *cell);
}

// Puts the decimal digits of `value` (negative ones as 0) at `at`; gives the end. At most ten.
// Most numbers of a record have one or two digits.
char* put_number(char* at, int value) {
  unsigned rest = value > 0 ? static_cast<unsigned>(value) : 0;
  if (rest < 10) {
    *at = static_cast<char>('0' + rest);
    return at + 1;
  }
  if (rest < 100) {
    at[0] = static_cast<char>('0' + rest / 10);
    at[1] = static_cast<char>('0' + rest % 10);
    return at + 2;
  }
  char digits[10];
  int count = 0;
  while (rest != 0 && count < 10) {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  while (count > 0) *at++ = digits[--count];
  return at;
}

// Writes `text` a line-ended run of about 64 KB at a time, as the file's buffer takes them.
bool write_in_runs(TextFile& out, std::string_view text) {
  constexpr size_t RUN_BYTES = 64 * 1024;
  while (text.size() > RUN_BYTES) {
    size_t end = text.find('\n', RUN_BYTES);
    end = end == std::string_view::npos ? text.size() : end + 1;
    if (!out.write(text.substr(0, end))) return false;
    text.remove_prefix(end);
  }
  return out.write(text);
}

}  // namespace

void append_annotation_record(std::string& out, const PlacedAnnotation& placed) {
  char letter = kind_letter(placed.kind);
  if (letter == 0) return;
  // The fields before the text, made in a buffer of their own: a large book has many records.
  char head[128];
  char* at = head;
  *at++ = letter;
  for (int field : {placed.page, placed.slot, placed.first_row, placed.last_row}) {
    *at++ = ' ';
    at = put_number(at, field);
  }
  *at++ = ' ';
  switch (placed.kind) {
    case AnnotationKind::ExternalCharacter:  // plane-row-cell
      at = put_number(at, static_cast<int>(placed.code >> 16));
      *at++ = '-';
      at = put_number(at, static_cast<int>((placed.code >> 8) & 0xFF));
      *at++ = '-';
      at = put_number(at, static_cast<int>(placed.code & 0xFF));
      break;
    case AnnotationKind::Ruby:
      break;
    default:  // the mark, the line or the level
      at = put_number(at, placed.style);
      if (placed.kind == AnnotationKind::Heading) *at++ = ' ';
      break;
  }
  const bool has_text = placed.kind == AnnotationKind::Ruby || placed.kind == AnnotationKind::Heading;
  if (!has_text || placed.text.size() > ANNOTATION_TEXT_BYTES || !is_clean_text(placed.text)) {
    out.append(head, at);
    if (has_text) append_clean_text(out, placed.text);
    out += '\n';
    return;
  }
  // The usual record: the fields, the text and the line end in one append.
  const size_t head_size = static_cast<size_t>(at - head);
  const size_t start = out.size();
  out.resize(start + head_size + placed.text.size() + 1);
  char* to = out.data() + start;
  std::memcpy(to, head, head_size);
  std::memcpy(to + head_size, placed.text.data(), placed.text.size());
  to[head_size + placed.text.size()] = '\n';
}

std::string annotation_record(const PlacedAnnotation& placed) {
  std::string line;
  append_annotation_record(line, placed);
  return line;
}

std::optional<PlacedAnnotation> parse_annotation_record(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.size() < 2 || line[1] != ' ') return std::nullopt;
  auto kind = kind_of_letter(line[0]);
  if (!kind) return std::nullopt;
  std::string_view rest = line.substr(2);
  PlacedAnnotation placed;
  placed.kind = *kind;
  auto page = take_number(rest);
  auto slot = page ? take_number(rest) : std::nullopt;
  auto first = slot ? take_number(rest) : std::nullopt;
  auto last = first ? take_number(rest) : std::nullopt;
  if (!last || *page < 1 || *page > MAX_PAGE || !is_slot(*slot) || *first < 0 ||
      *first > *last || *last > HANG_ROW) {
    return std::nullopt;
  }
  placed.page = *page;
  placed.slot = *slot;
  placed.first_row = *first;
  placed.last_row = *last;
  switch (placed.kind) {
    case AnnotationKind::Ruby:
      if (rest.empty() || rest.size() > ANNOTATION_TEXT_BYTES || !is_clean_text(rest)) return std::nullopt;
      placed.text = rest;
      break;
    case AnnotationKind::ExternalCharacter: {
      auto code = parse_code(rest);
      if (!code || *first != *last) return std::nullopt;
      placed.code = *code;
      break;
    }
    case AnnotationKind::Heading: {
      auto level = take_number(rest);
      if (!level || *level < 1 || *level > style_limit(placed.kind) ||
          rest.size() > ANNOTATION_TEXT_BYTES || !is_clean_text(rest)) {
        return std::nullopt;
      }
      placed.style = static_cast<uint8_t>(*level);
      placed.text = rest;
      break;
    }
    default: {
      auto style = take_number(rest, 0);
      if (!style || !rest.empty() || *style > style_limit(placed.kind)) return std::nullopt;
      placed.style = static_cast<uint8_t>(*style);
      break;
    }
  }
  return placed;
}

bool write_annotation_records(DosServices& dos, std::string_view book_path,
                              std::string_view records) {
  std::string path = annotation_file_path(book_path);
  if (records.empty()) {
    if (dos.entry_kind(path) == DosServices::EntryKind::Missing) return true;
    return dos.remove_file(path);
  }
  return rewrite_through_scratch(dos, path, [&](TextFile& out) {
    return out.write(ANNOTATION_FILE_HEADER) && write_in_runs(out, records);
  });
}

bool write_annotation_file(DosServices& dos, std::string_view book_path,
                           const PlacedAnnotations& annotations) {
  std::string records;
  for (const PlacedAnnotation& placed : annotations) append_annotation_record(records, placed);
  return write_annotation_records(dos, book_path, records);
}

}  // namespace soran
