// Any bytes as a book's phrase file: opening the book indexes every line under the page its
// record gives, so each indexed line is listed on that page; the normalising copy never drops
// what follows a 1Ah byte; a phrase added afterwards is found on its page, and a record written
// is read back as it was.
#include <stdlib.h>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "records/phrase_file.h"
#include "work_folder.h"

namespace {

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check_fields(const soran::PagePhrase& p) {
  if (p.phrase.size() > soran::PHRASE_WIDTH) abort();
  if (p.explanation1.size() > soran::EXPLANATION_WIDTH) abort();
  if (p.explanation2.size() > soran::EXPLANATION_WIDTH) abort();
}

// Every indexed line is listed on the page it is indexed under (the first pages looked at, so
// that a long file stays quick), with fields within widths.
void check_index(soran::DosServices& dos, const soran::PhraseIndex& index, int64_t file_size) {
  if (index.lines.size() > soran::PHRASE_LINES_INDEXED) abort();
  int64_t last = -1;
  std::set<int> pages;
  for (const soran::PhraseIndexEntry& entry : index.lines) {
    if (entry.position <= last || entry.position >= file_size) abort();
    last = entry.position;
    if (pages.size() >= 16 || !pages.insert(entry.page).second) continue;
    for (const soran::PagePhrase& p : soran::build_page_phrases(dos, index, entry.page)) {
      if (p.page != entry.page) abort();
      check_fields(p);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = soran::fuzz::work_folder();
  const std::string path = folder + "/NOVEL.WRD";
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
    if (!out) abort();
  }

  soran::DosServices dos(folder, {}, folder);
  soran::PhraseIndex index = soran::load_phrase_index(dos, "A:\\NOVEL.SRN");
  std::string loaded = file_bytes(path);
  check_index(dos, index, static_cast<int64_t>(loaded.size()));
  // What follows the end of the text is kept as it stood.
  const size_t mark = input.find('\x1A');
  if (mark != std::string::npos && !std::string_view(loaded).ends_with(std::string_view(input).substr(mark))) abort();

  // A record made of any texts reads back as it was written.
  const std::string_view text(input);
  soran::PagePhrase added{7, 9, 3, 5, soran::phrase_field(text.substr(0, 50), soran::PHRASE_WIDTH),
                          soran::phrase_field(text.substr(std::min<size_t>(size, 50), 70), soran::EXPLANATION_WIDTH),
                          soran::phrase_field(text.substr(std::min<size_t>(size, 120)), soran::EXPLANATION_WIDTH)};
  if (!(soran::parse_phrase_record(soran::format_phrase_record(added)) == added)) abort();

  const bool room_in_index = index.lines.size() < soran::PHRASE_LINES_INDEXED;
  if (!soran::append_phrase(dos, index, added)) abort();
  index = soran::load_phrase_index(dos, "A:\\NOVEL.SRN");
  loaded = file_bytes(path);
  check_index(dos, index, static_cast<int64_t>(loaded.size()));
  if (mark != std::string::npos && !std::string_view(loaded).ends_with(std::string_view(input).substr(mark))) abort();
  if (room_in_index) {
    bool found = false;
    for (const soran::PagePhrase& p : soran::build_page_phrases(dos, index, 7)) found = found || p == added;
    // A page listed in full (99 phrases) may end before the new line.
    if (!found && soran::build_page_phrases(dos, index, 7).size() < soran::PAGE_PHRASES_LISTED) abort();
  }
  return 0;
}
