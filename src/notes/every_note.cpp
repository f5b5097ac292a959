/*
 * Gathers the phrases and clippings of a book into one list of text and page, and lets the user
 * jump to one. Phrases are read through the positions in the index, clippings by scanning their
 * file for header lines; both go into the same vector, which is then sorted by page. The viewer
 * builds this list afresh on each call, and needs the sorted order to find its starting note by
 * binary search.
 */
#include "notes/every_note.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "console/keys.h"
#include "records/clipping_file.h"
#include "records/companion_files.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int MESSAGE_ROW = 25;
constexpr int ROW_SPACES = 78;

// "【phrase】", as the phrase windows show a phrase.
std::string phrase_entry_text(const PagePhrase& phrase) { return sj("【") + phrase.phrase + sj("】"); }

void add_phrases(DosServices& dos, const PhraseIndex& index, std::vector<PageListEntry>& notes) {
  if (index.file_path.empty()) return;
  auto in = dos.open_text(index.file_path, TextFile::Mode::Read);
  if (!in) return;
  std::string line;
  for (const PhraseIndexEntry& entry : index.lines) {
    // A failed seek or read skips this phrase alone; the later ones have positions of their own
    // and are still tried.
    if (!in->seek(entry.position) || !in->gets(line, PHRASE_LINE_READ_BYTES)) continue;
    PagePhrase phrase = parse_phrase_record(line);
    notes.push_back({phrase_entry_text(phrase), phrase.page});
  }
}

// The page a clipping's header line names, or none for any other line.
std::optional<int> header_page(std::string_view line) {
  static const std::string before = sj("=-=-=-=-=-= 切り抜きページ ");
  if (!line.starts_with(before)) return std::nullopt;
  std::string_view rest = line.substr(before.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  int page = 0;
  // from_chars does not skip blanks, hence the loop before it, and it stops at the first character
  // after the digits: "  12 =-=" gives 12. No digits, or a number too large for an int, makes the
  // line no header.
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), page);
  if (error != std::errc() || end == rest.data()) return std::nullopt;
  return page;
}

void add_clippings(DosServices& dos, std::string_view book_path, std::vector<PageListEntry>& notes) {
  if (!names_companions(book_path)) return;
  auto in = dos.open_text(clipping_file_path(book_path), TextFile::Mode::Read);
  if (!in) return;
  std::string line;
  size_t found = 0;
  // The count is tested first, so that nothing more is read once the limit is reached. Lines that
  // are not headers do not count towards it.
  while (found < CLIPPINGS_LISTED && in->gets(line, CLIP_LINE_READ_BYTES)) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (std::optional<int> page = header_page(line)) {
      notes.push_back({line, *page});
      ++found;
    }
  }
}

void report_no_notes(Console& console) {
  console.set_color(color::YELLOW);
  console.locate(1, MESSAGE_ROW);
  console.put_spaces(ROW_SPACES);
  console.print_at(6, MESSAGE_ROW, "%s", sj("この本に参照語句と切り抜きはありません！　　何かキーを押してください"));
  console.set_color(color::WHITE);
  wait_key(console);
  console.locate(1, MESSAGE_ROW);
  console.put_spaces(ROW_SPACES);
}

}  // namespace

std::vector<PageListEntry> every_note(DosServices& dos, const PhraseIndex& index, std::string_view book_path) {
  std::vector<PageListEntry> notes;
  add_phrases(dos, index, notes);
  add_clippings(dos, book_path, notes);
  // The sort must be stable: phrases on pages 7 and 3 followed by clippings on 3 and 7 become
  // phrase 3, clipping 3, phrase 7, clipping 7.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const PageListEntry& a, const PageListEntry& b) { return a.page < b.page; });
  return notes;
}

int view_every_note(Program& program, const PhraseIndex& index, int page) {
  const std::vector<PageListEntry> notes = every_note(program.machine.dos, index, program.state.book_path);
  if (notes.empty()) {
    report_no_notes(program.console);
    return page;
  }
  // The last note at or before the page shown, else the first one.
  auto after = std::upper_bound(notes.begin(), notes.end(), page,
                                [](int p, const PageListEntry& note) { return p < note.page; });
  // With notes on pages 3, 5, 5, 9 and page 5 shown, the search stops at index 3 and the bar goes
  // to index 2.
  size_t selected = after == notes.begin() ? 0 : static_cast<size_t>(after - notes.begin()) - 1;
  return choose_from_page_list(program, sj(" 参照語句と切り抜き "), notes, selected).value_or(page);
}

}  // namespace soran
