#include "records/annotation_file.h"

#include <algorithm>
#include <array>
#include <bit>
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
// The room for a record: a letter, four numbers and a code (or a style) of at most ten digits
// each, with their separators; its text; its line end.
constexpr size_t RECORD_BYTES = 96 + ANNOTATION_TEXT_BYTES + 2;

constexpr char kind_letter(AnnotationKind kind) {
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

// kind_letter for every value a kind's byte may hold, looked up with no test.
constexpr std::array<char, 256> KIND_LETTERS = [] {
  std::array<char, 256> letters{};
  for (int k = 0; k <= static_cast<int>(AnnotationKind::RaiseFromFoot); ++k)
    letters[static_cast<size_t>(k)] = kind_letter(static_cast<AnnotationKind>(k));
  return letters;
}();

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

// What each byte is at the start of a character of a record's text: a control byte, which no
// text holds; a character of its own; or the lead byte of a pair.
enum class TextByte : uint8_t { Control, Single, Lead };
constexpr std::array<TextByte, 256> TEXT_BYTES = [] {
  std::array<TextByte, 256> kinds{};
  for (int b = 0; b < 256; ++b) {
    uint8_t byte = static_cast<uint8_t>(b);
    kinds[byte] = (b < 0x20 || b == 0x7F) ? TextByte::Control
                  : is_sjis_lead(byte)    ? TextByte::Lead
                                          : TextByte::Single;
  }
  return kinds;
}();

// Whole Shift-JIS characters and no control byte: what a record's text may hold.
bool is_clean_text(std::string_view text) {
  const uint8_t* at = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* end = at + text.size();
  while (at < end) {
    TextByte kind = TEXT_BYTES[*at];
    if (kind == TextByte::Single) {
      ++at;
    } else if (kind == TextByte::Lead && at + 1 < end && is_sjis_trail(at[1])) {
      at += 2;
    } else {
      return false;
    }
  }
  return true;
}

// Whether each pair of bytes is one double-byte character, by the pair as it lies in memory read
// as a 16-bit number: the usual reading is checked a pair at a time with one look-up.
constexpr std::array<uint8_t, 65536> WHOLE_PAIRS = [] {
  std::array<uint8_t, 65536> pairs{};
  const bool little = std::endian::native == std::endian::little;
  for (int lead = 0; lead < 256; ++lead) {
    if (!is_sjis_lead(static_cast<uint8_t>(lead))) continue;
    for (int trail = 0; trail < 256; ++trail) {
      const int pair = little ? trail << 8 | lead : lead << 8 | trail;
      pairs[static_cast<size_t>(pair)] = is_sjis_trail(static_cast<uint8_t>(trail));
    }
  }
  return pairs;
}();

// Whether every pair of bytes in `word`, as the bytes lay in memory, is one double-byte
// character.
inline uint8_t whole_pairs(uint32_t word) {
  return WHOLE_PAIRS[word & 0xFFFF] & WHOLE_PAIRS[word >> 16];
}
inline uint8_t whole_pairs(uint64_t word) {
  return whole_pairs(static_cast<uint32_t>(word)) & whole_pairs(static_cast<uint32_t>(word >> 32));
}

// Copies `size` bytes (one to two words) from `from` to `at` as a first and a last word, which
// overlap; whether both hold whole pairs.
template <typename Word>
__attribute__((always_inline)) inline uint8_t copy_as_two_words(const uint8_t* from, char* at, size_t size) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
  std::memcpy(at, &head, sizeof head);
  std::memcpy(at + size - sizeof tail, &tail, sizeof tail);
  return whole_pairs(head) & whole_pairs(tail);
}

// Puts `text` at `at` when it is whole characters without a control byte and not too long, as
// the tidying gives it, and gives the end; null when it is not.
__attribute__((always_inline)) inline char* put_text_as_it_is(char* at, std::string_view text) {
  if (text.size() > ANNOTATION_TEXT_BYTES) return nullptr;
  const uint8_t* from = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  // Most texts are double-byte characters alone: those are copied and checked a pair at a time.
  // Most readings take 2 to 16 bytes: those are copied as two words (overlapping, both at an even
  // offset, so that each word holds whole pairs), with no loop.
  if (size % 2 == 0) {
    uint8_t whole = 1;
    if (size >= 4 && size <= 8) {
      whole = copy_as_two_words<uint32_t>(from, at, size);
    } else if (size >= 10 && size <= 16) {
      whole = copy_as_two_words<uint64_t>(from, at, size);
    } else {
      for (size_t i = 0; i < size; i += 2) {
        uint16_t pair;
        std::memcpy(&pair, from + i, 2);
        std::memcpy(at + i, &pair, 2);
        whole &= WHOLE_PAIRS[pair];
      }
    }
    if (whole) return at + size;
  }
  const uint8_t* end = from + size;
  while (from < end) {
    TextByte kind = TEXT_BYTES[*from];
    if (kind == TextByte::Single) {
      *at++ = static_cast<char>(*from++);
    } else if (kind == TextByte::Lead && from + 1 < end && is_sjis_trail(from[1])) {
      at[0] = static_cast<char>(from[0]);
      at[1] = static_cast<char>(from[1]);
      at += 2;
      from += 2;
    } else {
      return nullptr;
    }
  }
  return at;
}

// Puts `text` made fit for a record at `at`: control bytes dropped, cut to ANNOTATION_TEXT_BYTES
// at a character boundary, a lead byte without its trail dropped. Gives the end.
char* put_clean_text(char* at, std::string_view text) {
  if (char* end = put_text_as_it_is(at, text)) return end;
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
      std::memcpy(at, text.data() + i, len);
      at += len;
      kept += len;
    }
    i += len;
  }
  return at;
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

// Each number below 100 as a record writes it: its one or two digits (the second byte of a
// one-digit number is a space, which the field after it overwrites), and how many.
struct SmallNumber {
  char digits[2];
  uint8_t length;
  uint8_t unused;  // four bytes a number
};
constexpr std::array<SmallNumber, 100> SMALL_NUMBERS = [] {
  std::array<SmallNumber, 100> numbers{};
  for (int n = 0; n < 100; ++n) {
    SmallNumber& number = numbers[static_cast<size_t>(n)];
    number.digits[0] = static_cast<char>(n < 10 ? '0' + n : '0' + n / 10);
    number.digits[1] = static_cast<char>(n < 10 ? ' ' : '0' + n % 10);
    number.length = n < 10 ? 1 : 2;
  }
  return numbers;
}();

// The two digits of `below_100`, at `at`; gives the end.
char* put_pair(char* at, unsigned below_100) {
  at[0] = static_cast<char>('0' + below_100 / 10);
  at[1] = static_cast<char>('0' + below_100 % 10);
  return at + 2;
}

// Puts the decimal digits of `value` at `at`; gives the end.
char* put_long_number(char* at, unsigned value) {
  if (value < 10) {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  if (value < 100) return put_pair(at, value);
  if (value < 1000) {
    *at = static_cast<char>('0' + value / 100);
    return put_pair(at + 1, value % 100);
  }
  if (value < 10'000) return put_pair(put_pair(at, value / 100), value % 100);
  return std::to_chars(at, at + 10, value).ptr;
}

// Puts the decimal digits of `value` (negative ones as 0) at `at`; gives the end. At most ten.
// But for the page, the numbers of a record have one or two digits. A field always follows a
// number, so two bytes are put even for one digit: the same way each time, with no branch on
// the length to foresee.
inline char* put_number(char* at, int value) {
  if (static_cast<unsigned>(value) >= 100) {
    return put_long_number(at, static_cast<unsigned>(std::max(value, 0)));
  }
  const SmallNumber& number = SMALL_NUMBERS[static_cast<size_t>(value)];
  std::memcpy(at, number.digits, 2);
  return at + number.length;
}

// The digits of a page, made once for all the parts on it.
struct PageDigits {
  int page = 0;
  size_t length = 0;
  char digits[16];

  void set(int new_page) {
    page = new_page;
    length = static_cast<size_t>(put_number(digits, new_page) - digits);
  }
};

// The front of a record, "R page slot ", made once for all the parts on one column of a page
// (most columns hold more than one), with room for the longest numbers.
struct RecordFront {
  static constexpr uint8_t NO_KIND = 0xFF;
  uint8_t kind = NO_KIND;  // none yet
  int slot = 0;
  PageDigits page;
  size_t length = 0;
  char bytes[32];

  bool is_for(AnnotationKind part_kind, int part_page, int part_slot) const {
    return slot == part_slot && page.page == part_page && kind == static_cast<uint8_t>(part_kind);
  }
  void set(AnnotationKind part_kind, int part_page, int part_slot) {
    if (part_page != page.page || kind == NO_KIND) page.set(part_page);
    kind = static_cast<uint8_t>(part_kind);
    slot = part_slot;
    char* at = bytes;
    *at++ = KIND_LETTERS[kind];
    *at++ = ' ';
    std::memcpy(at, page.digits, sizeof page.digits);
    at += page.length;
    *at++ = ' ';
    at = put_number(at, slot);
    *at++ = ' ';
    length = static_cast<size_t>(at - bytes);
  }
};

// "first last " for each pair of rows of a column, in eight bytes with its length in the last,
// so that a record's rows are one copy of eight bytes (the bytes past the length are
// overwritten by what follows).
struct RowPair {
  char bytes[7];
  uint8_t length;
};
constexpr int ROW_LIMIT = 32;  // past HANG_ROW: one test of both rows
constexpr std::array<RowPair, ROW_LIMIT * ROW_LIMIT> ROW_PAIRS = [] {
  std::array<RowPair, ROW_LIMIT * ROW_LIMIT> pairs{};
  for (int first = 0; first < ROW_LIMIT; ++first) {
    for (int last = 0; last < ROW_LIMIT; ++last) {
      RowPair& pair = pairs[static_cast<size_t>(first * ROW_LIMIT + last)];
      size_t n = 0;
      for (int row : {first, last}) {
        if (row >= 10) pair.bytes[n++] = static_cast<char>('0' + row / 10);
        pair.bytes[n++] = static_cast<char>('0' + row % 10);
        pair.bytes[n++] = ' ';
      }
      pair.length = static_cast<uint8_t>(n);
    }
  }
  return pairs;
}();

// Where the parts to write come from: the placer, whose rows are always those of a column
// (0 to HANG_ROW), or anywhere else.
enum class PartSource { Placer, Elsewhere };

// The rows of `part` and the space after them, at `at`; gives the end.
template <PartSource source>
__attribute__((always_inline)) inline char* put_rows(char* at, const PlacedPart& part) {
  if (source == PartSource::Placer ||
      static_cast<unsigned>(part.first_row | part.last_row) < ROW_LIMIT) [[likely]] {
    const RowPair& pair = ROW_PAIRS[static_cast<size_t>(part.first_row * ROW_LIMIT + part.last_row)];
    std::memcpy(at, &pair, sizeof pair);
    return at + pair.length;
  }
  at = put_number(at, part.first_row);
  *at++ = ' ';
  at = put_number(at, part.last_row);
  *at++ = ' ';
  return at;
}

// The last field of a record other than a reading, at `at`; gives the end.
char* put_other_field(char* at, AnnotationKind kind, uint8_t style, uint32_t code,
                      std::string_view text) {
  switch (kind) {
    case AnnotationKind::ExternalCharacter:  // plane-row-cell
      at = put_number(at, static_cast<int>(code >> 16));
      *at++ = '-';
      at = put_number(at, static_cast<int>((code >> 8) & 0xFF));
      *at++ = '-';
      return put_number(at, static_cast<int>(code & 0xFF));
    case AnnotationKind::Heading:
      at = put_number(at, style);
      *at++ = ' ';
      return put_clean_text(at, text);
    default:  // the mark or the line
      return put_number(at, style);
  }
}

// The record of `part` at `at`, its CR LF included; gives the end. The room at `at` is
// RECORD_BYTES. Made in place where it is called, with the part's fields where they are.
template <PartSource source>
__attribute__((always_inline)) inline char* put_record(char* at, const RecordFront& front,
                                                       const PlacedPart& part) {
  std::memcpy(at, front.bytes, sizeof front.bytes);  // all of them: the same copy each time
  at = put_rows<source>(at + front.length, part);
  if (part.kind == AnnotationKind::Ruby) [[likely]] {
    char* end = put_text_as_it_is(at, part.text);
    at = end != nullptr ? end : put_clean_text(at, part.text);  // the usual reading, or made fit
  } else {
    at = put_other_field(at, part.kind, part.style, part.code, part.text);
  }
  std::memcpy(at, "\r\n", 2);
  return at + 2;
}

// Writes `bytes` as they are, a run of 64 KB at a time, as the file's buffer takes them.
bool write_in_runs(TextFile& out, std::string_view bytes) {
  constexpr size_t RUN_BYTES = 64 * 1024;
  while (bytes.size() > RUN_BYTES) {
    if (!out.write_bytes(bytes.substr(0, RUN_BYTES))) return false;
    bytes.remove_prefix(RUN_BYTES);
  }
  return out.write_bytes(bytes);
}

// Makes the records of the parts that `give_parts` gives to the call it is handed, one after
// another at the end of `out`. They are made in a buffer of their own, which goes to `out`
// whenever it is nearly full: one append for hundreds of records.
template <PartSource source, typename GiveParts>
void append_records_of(std::string& out, GiveParts&& give_parts) {
  char buffer[16 * 1024];
  static_assert(sizeof buffer > RECORD_BYTES);
  char* const full = buffer + sizeof buffer - RECORD_BYTES;
  char* at = buffer;
  RecordFront front;
  // Made in place wherever it is called (the compilers would call it, as it is long), so that
  // a part goes into its record without being stored first.
  give_parts([&](const PlacedPart& part) __attribute__((always_inline)) {
    if (source == PartSource::Elsewhere && KIND_LETTERS[static_cast<uint8_t>(part.kind)] == 0) {
      return;  // a kind with no record: the placer gives none such
    }
    if (!front.is_for(part.kind, part.page, part.slot)) [[unlikely]] {
      front.set(part.kind, part.page, part.slot);
    }
    if (at > full) [[unlikely]] {
      out.append(buffer, static_cast<size_t>(at - buffer));
      at = buffer;
    }
    at = put_record<source>(at, front, part);
  });
  out.append(buffer, static_cast<size_t>(at - buffer));
}

}  // namespace

void append_annotation_records(std::string& out, std::span<const PlacedPart> parts) {
  append_records_of<PartSource::Elsewhere>(out, [parts](auto&& take) {
    for (const PlacedPart& part : parts) take(part);
  });
}

AnnotationRecordPlacer::AnnotationRecordPlacer(TextAnnotations annotations, std::string& records)
    : AnnotationPlacer(std::move(annotations)), records_(records) {}

void AnnotationRecordPlacer::place_page(int page, uint64_t consumed) {
  append_records_of<PartSource::Placer>(records_,
                                        [&](auto&& take) { place_parts(page, consumed, take); });
}

void AnnotationRecordPlacer::finish() {
  append_records_of<PartSource::Placer>(records_, [&](auto&& take) { finish_parts(take); });
}

void append_annotation_record(std::string& out, const PlacedAnnotation& placed) {
  PlacedPart part{placed.kind, placed.style,     placed.code,     placed.page,
                  placed.slot, placed.first_row, placed.last_row, placed.text};
  append_annotation_records(out, std::span<const PlacedPart>(&part, 1));
}

std::string annotation_record(const PlacedAnnotation& placed) {
  std::string line;
  append_annotation_record(line, placed);
  return line;
}

std::optional<PlacedAnnotation> parse_annotation_record(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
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

bool write_annotation_contents(TextFile& out, std::string_view records) {
  return write_in_runs(out, ANNOTATION_FILE_HEADER) && write_in_runs(out, records);
}

bool write_annotation_records(DosServices& dos, std::string_view book_path,
                              std::string_view records) {
  std::string path = annotation_file_path(book_path);
  if (records.empty()) {
    if (dos.entry_kind(path) == DosServices::EntryKind::Missing) return true;
    return dos.remove_file(path);
  }
  return rewrite_through_scratch(dos, path, [&](TextFile& out) { return write_annotation_contents(out, records); });
}

bool write_annotation_file(DosServices& dos, std::string_view book_path,
                           const PlacedAnnotations& annotations) {
  std::string records;
  for (const PlacedAnnotation& placed : annotations) append_annotation_record(records, placed);
  return write_annotation_records(dos, book_path, records);
}

}  // namespace soran
