// Every text of the corpus, tidied and converted: no reading mark, no note and no legend is left
// in the book, and every kanji of the source outside readings, notes and the legend is still
// there, in order.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "book/book_writer.h"
#include "book/notation_filter.h"
#include "book/vertical_form_codes.h"
#include "convert_test_helpers.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;

bool is_kanji(uint8_t lead, uint8_t trail) {
  return (lead == 0x88 && trail >= 0x9F) || (lead >= 0x89 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA);
}

bool is_sign(std::string_view s, size_t i, uint8_t trail) {
  return i + 1 < s.size() && static_cast<uint8_t>(s[i]) == 0x81 && static_cast<uint8_t>(s[i + 1]) == trail;
}

size_t char_size(std::string_view s, size_t i) {
  return is_sjis_lead(static_cast<uint8_t>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// The lines of a file as a text-mode read gives them.
std::vector<std::string> text_lines(const fs::path& file) {
  std::string raw = read_file(file);
  std::vector<std::string> lines(1);
  for (char c : raw) {
    if (c == '\x1A') break;
    if (c == '\r') continue;
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// The kanji of the source that must reach the book: those outside the legend block of the first
// lines, outside readings in 《》 and outside closed ［＃…］ notes.
std::vector<std::string> kanji_to_keep(const std::vector<std::string>& lines) {
  const std::string& heading = sj("【テキスト中に現れる記号について】");
  auto dashes = [](const std::string& l) { return l.size() >= 10 && l.find_first_not_of('-') == std::string::npos; };
  size_t first = 0, skip_to = 0;
  for (size_t k = 0; k + 1 < lines.size() && k < 20; ++k) {
    if (dashes(lines[k]) && lines[k + 1] == heading) {
      for (size_t m = k + 2; m < lines.size(); ++m) {
        if (dashes(lines[m])) {
          first = k;
          skip_to = m + 1;
          break;
        }
      }
      break;
    }
  }
  std::vector<std::string> kanji;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k >= first && k < skip_to) continue;
    std::string_view line = lines[k];
    for (size_t i = 0; i < line.size();) {
      size_t skip_end = 0;
      if (is_sign(line, i, 0x73)) {  // 《: to its 》
        for (size_t j = i + 2; j < line.size(); j += char_size(line, j)) {
          if (is_sign(line, j, 0x74)) {
            skip_end = j + 2;
            break;
          }
        }
      } else if (is_sign(line, i, 0x6D) && is_sign(line, i + 2, 0x94)) {  // ［＃: to its ］
        int depth = 0;
        for (size_t j = i; j < line.size(); j += char_size(line, j)) {
          if (is_sign(line, j, 0x6D)) ++depth;
          if (is_sign(line, j, 0x6E) && --depth == 0) {
            skip_end = j + 2;
            break;
          }
        }
      }
      if (skip_end != 0) {
        i = skip_end;
        continue;
      }
      size_t n = char_size(line, i);
      if (n == 2 && is_kanji(static_cast<uint8_t>(line[i]), static_cast<uint8_t>(line[i + 1]))) {
        kanji.emplace_back(line.substr(i, 2));
      }
      i += n;
    }
  }
  return kanji;
}

// The cells of a book in reading order, blank cells left out, vertical forms read back as the
// marks they stand for.
std::vector<std::string> book_cells(const std::string& book) {
  std::vector<std::string> cells;
  std::vector<std::string_view> rows;
  for (size_t at = 0; at < book.size();) {
    size_t crlf = book.find("\r\n", at);
    if (crlf == std::string::npos) break;
    rows.emplace_back(book.data() + at, crlf - at);
    at = crlf + 2;
  }
  for (size_t page = 0; page + BOOK_LINES_PER_PAGE <= rows.size(); page += BOOK_LINES_PER_PAGE) {
    for (int slot : COLUMN_SLOTS) {
      for (int r = 0; r < GRID_ROWS; ++r) {
        std::string_view row = rows[page + static_cast<size_t>(r)];
        std::string cell(row.substr(static_cast<size_t>(slot), 2));
        if (cell == "  ") continue;
        auto b0 = static_cast<uint8_t>(cell[0]), b1 = static_cast<uint8_t>(cell[1]);
        if (const VerticalFormCode* v = find_vertical_form_code(b0, b1)) {
          cell = {static_cast<char>(v->horizontal >> 8), static_cast<char>(v->horizontal & 0xFF)};
        } else if (!is_sjis_lead(b0)) {
          cell.resize(1);
        }
        cells.push_back(cell);
      }
    }
  }
  return cells;
}

// The annotations of a real text: spans of the plain text in order, each within a line; a
// reading over kanji of its own (or a base the text marked with ｜), an external character over
// its 〓, a heading over its text.
// Counts the readings, and those over characters that may stand in a base without ｜.
void expect_sound_annotations(const TextAnnotations& annotations, const std::string& plain, size_t& readings,
                              size_t& over_kanji) {
  uint64_t last = 0;
  for (const TextAnnotation& a : annotations) {
    ASSERT_LT(a.begin, a.end);
    ASSERT_LE(a.end, plain.size());
    ASSERT_GE(a.begin, last) << "out of order";
    last = a.begin;
    std::string_view span(plain.data() + a.begin, a.end - a.begin);
    ASSERT_EQ(span.find('\n'), std::string_view::npos) << "a span crosses a line end";
    if (a.kind == AnnotationKind::Ruby) {
      ++readings;
      EXPECT_FALSE(annotations.text(a).empty());
      if (is_reading_base_character(span.substr(0, 2))) ++over_kanji;
    }
    if (a.kind == AnnotationKind::ExternalCharacter) {
      EXPECT_EQ(span, sj("〓"));
    }
    if (a.kind == AnnotationKind::Heading) {
      std::string_view text = annotations.text(a);
      EXPECT_TRUE(span.starts_with(text.substr(0, std::min(text.size(), span.size()))));
    }
  }
}

TEST(NotationCorpus, TidiedBooksKeepEveryKanjiAndNoNotation) {
  std::vector<fs::path> files = corpus_files();
  ASSERT_FALSE(files.empty());
  const std::string ruby_open = sj("《"), note_open = sj("［"), note_sign = sj("＃");
  const std::string heading = sj("【テキスト中に現れる記号について】");
  TempDir dir;
  int recognised = 0;
  size_t readings = 0, over_kanji = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    auto source = TextFile::open(file.string(), TextFile::Mode::Read);
    ASSERT_TRUE(source);
    if (is_notation_text(*source)) ++recognised;
    TidiedSource tidied = tidy_notation(*source);
    ASSERT_TRUE(tidied.file);
    std::string plain;
    for (std::string line; tidied.file->gets(line, 1 << 20);) plain += line;
    ASSERT_TRUE(tidied.file->seek(0));
    expect_sound_annotations(tidied.annotations, plain, readings, over_kanji);
    if (HasFailure()) return;
    auto book = TextFile::open((dir / "BOOK.SRN").string(), TextFile::Mode::Write);
    uint32_t progress = 0;
    PageGrid grid;
    BookWriteResult result = write_book(*tidied.file, *book, {}, progress, grid);
    ASSERT_TRUE(result.ok && book->close());

    std::vector<std::string> cells = book_cells(read_file(dir / "BOOK.SRN"));
    std::string joined;
    for (size_t k = 0; k < cells.size(); ++k) {
      joined += cells[k];
      EXPECT_NE(cells[k], ruby_open) << "a 《 is left at cell " << k;
      if (k + 1 < cells.size() && cells[k] == note_open) {
        EXPECT_NE(cells[k + 1], note_sign) << "a ［＃ is left at cell " << k;
      }
      if (HasFailure()) return;
    }
    EXPECT_EQ(joined.find(heading), std::string::npos) << "the legend is left";

    std::vector<std::string> kept = kanji_to_keep(text_lines(file));
    size_t next = 0;
    for (const std::string& cell : cells) {
      if (next < kept.size() && cell == kept[next]) ++next;
    }
    ASSERT_EQ(next, kept.size()) << "kanji " << next << " of " << kept.size() << " ("
                                 << sjis_to_utf8(kept[std::min(next, kept.size() - 1)]) << ") is missing";
  }
  EXPECT_GT(recognised, static_cast<int>(files.size()) / 2) << "most of the corpus is of the convention";
  EXPECT_GT(readings, 10000u);
  EXPECT_GE(over_kanji * 100, readings * 98) << "nearly every reading stands over kanji";
}

}  // namespace
}  // namespace soran::test
