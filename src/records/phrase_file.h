// The reference phrases of a book: its phrase file (.WRD beside the book), one line per phrase
// marked on a page, written "%d,%d,%d,%d\t%s\t%s\t%s\n" with the page, the screen column of the
// phrase's character column, its first and last screen rows, the phrase in horizontal form and
// two lines of explanation. Lines are only added at the end, so the file keeps the phrases in
// the order in which they were marked.
//
// Opening a book normalises the file (a copy through a scratch file in text mode: clean CR LF
// line ends) and indexes its lines by page; showing a page reads the phrases of that page through
// the index. A 1Ah byte ends the text, as text mode reads it: the lines after it are not indexed,
// but every copy keeps them, and the byte, as they stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos_services.h"

namespace soran {

constexpr size_t PHRASE_LINES_INDEXED = 999;  // lines of the file an index holds, the first ones
constexpr size_t PAGE_PHRASES_LISTED = 99;    // phrases of one page listed, in file order
constexpr size_t PHRASE_LINE_READ_BYTES = 255;  // a longer line is read as several lines
constexpr size_t PHRASE_WIDTH = 42;           // bytes of a phrase: 21 rows of one column
constexpr size_t EXPLANATION_WIDTH = 60;      // bytes of each line of the explanation

// One line of the phrase file: the page it was marked on and where it starts in the file.
struct PhraseIndexEntry {
  int page = 0;
  int64_t position = 0;
};

// The phrases of the open book. The names of its files are built when the index is loaded and
// stay in effect while the book is open; they are empty for a book path that names no
// companion files, and then the book has no phrases.
struct PhraseIndex {
  std::string file_path;
  std::vector<PhraseIndexEntry> lines;
};

// One phrase as the line of the file gives it.
struct PagePhrase {
  int page = 0;
  int column = 0;     // screen column of the left half of the phrase's character column
  int first_row = 0;  // screen rows of its first and last characters
  int last_row = 0;
  std::string phrase;
  std::string explanation1;
  std::string explanation2;
  friend bool operator==(const PagePhrase&, const PagePhrase&) = default;
};

// A text as one text field of a line: at most `width` bytes, never cut inside a double-byte
// character. A control byte (tab, CR, LF, 1Ah among them) and a lead byte without a valid trail
// become a space, so that no text typed, read from the screen or edited into the file by hand
// can split a line into more fields or more lines, or end the file early.
std::string phrase_field(std::string_view text, size_t width);

// The line of the file for a phrase, LF at its end; the texts go through phrase_field.
std::string format_phrase_record(const PagePhrase& phrase);

// A line of the file read back, by the index as by the list of a page: after any blanks at its
// start (spaces, tabs), the four numbers before the first tab (separated by commas; a
// missing one is 0), then the phrase, explanation 1 up to the next tab and explanation 2 up to
// the line end. A line cut at a NUL ends there. The texts go through phrase_field, so a tab
// edited into explanation 2 reads as a space.
PagePhrase parse_phrase_record(std::string_view line);

// Builds the index of the book at `book_path`: a missing phrase file is created empty; an
// existing one is normalised through a scratch file (written whole, put on the disk and only
// then renamed over it, so that a crash or a full disk leaves the old file or the new one, whole)
// and its first 999 lines are indexed by their page, as parse_phrase_record reads it. When the
// copy cannot be made the file stays as it is and is indexed as it stands.
PhraseIndex load_phrase_index(DosServices& dos, std::string_view book_path);

// The phrases of page `page`, at most 99, in file order; none when the file cannot be read.
std::vector<PagePhrase> build_page_phrases(DosServices& dos, const PhraseIndex& index, int page);

// Adds the line of `phrase` at the end of the phrase file's text (before a 1Ah byte, when one
// ends it). The file is written anew through a scratch file, so that a failure or a crash at any
// moment leaves it as it was or with the whole line added; a last line without its line end (a
// file edited by hand) gets one first. False when the line could not be added; the file is then
// unchanged.
bool append_phrase(DosServices& dos, const PhraseIndex& index, const PagePhrase& phrase);

}  // namespace soran
