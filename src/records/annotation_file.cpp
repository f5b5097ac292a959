#include "records/annotation_file.h"

#include <algorithm>
#include <charconv>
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

// `text` made fit for a record: control bytes dropped, cut to ANNOTATION_TEXT_BYTES at a
// character boundary, a lead byte left alone at its end dropped.
std::string clean_text(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    size_t len = is_sjis_lead(b) ? 2 : 1;
    if (i + len > text.size() || out.size() + len > ANNOTATION_TEXT_BYTES) break;
    if (len == 2 && !is_sjis_trail(static_cast<uint8_t>(text[i + 1]))) {
      i += 1;  // a lead byte without its trail
      continue;
    }
    if (len == 2 || (b >= 0x20 && b != 0x7F)) out.append(text.substr(i, len));
    i += len;
  }
  return out;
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

std::string code_text(uint32_t code) {
  return std::to_string(code >> 16) + "-" + std::to_string((code >> 8) & 0xFF) + "-" +
         std::to_string(code & 0xFF);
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

bool is_own_scratch(std::string_view first_line) {
  return first_line.empty() || first_line == ANNOTATION_FILE_HEADER;
}

}  // namespace

std::string annotation_record(const PlacedAnnotation& placed) {
  char letter = kind_letter(placed.kind);
  if (letter == 0) return {};
  std::string line(1, letter);
  for (int field : {placed.page, placed.slot, placed.first_row, placed.last_row}) {
    line += ' ';
    line += std::to_string(field);
  }
  line += ' ';
  switch (placed.kind) {
    case AnnotationKind::Ruby:
      line += clean_text(placed.text);
      break;
    case AnnotationKind::ExternalCharacter:
      line += code_text(placed.code);
      break;
    case AnnotationKind::Heading:
      line += std::to_string(placed.style) + " " + clean_text(placed.text);
      break;
    default:
      line += std::to_string(placed.style);
      break;
  }
  line += '\n';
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

bool write_annotation_file(DosServices& dos, std::string_view book_path,
                           const PlacedAnnotations& annotations) {
  std::string path = annotation_file_path(book_path);
  std::vector<std::string> records;
  bool any = std::any_of(annotations.begin(), annotations.end(), [](const PlacedAnnotation& a) {
    return kind_letter(a.kind) != 0;
  });
  if (!any) {
    if (dos.entry_kind(path) == DosServices::EntryKind::Missing) return true;
    return dos.remove_file(path);
  }
  return rewrite_through_scratch(dos, path, annotation_scratch_path(book_path), is_own_scratch,
                                 [&](TextFile& out) {
                                   if (!out.write(ANNOTATION_FILE_HEADER)) return false;
                                   // One write for many records keeps a large book quick.
                                   std::string run;
                                   for (const PlacedAnnotation& placed : annotations) {
                                     run += annotation_record(placed);
                                     if (run.size() >= 64 * 1024) {
                                       if (!out.write(run)) return false;
                                       run.clear();
                                     }
                                   }
                                   return out.write(run);
                                 });
}

}  // namespace soran
