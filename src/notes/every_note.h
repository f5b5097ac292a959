// Every note of the open book in one list: each reference phrase (its text and page) and each
// clipping (its header line, which names its page), in the order of their pages, in a window from
// which CR jumps to the page of the note under the bar.
#pragma once

#include <string_view>
#include <vector>

#include "program/page_list_window.h"
#include "program/program.h"
#include "records/phrase_file.h"

namespace soran {

constexpr size_t CLIPPINGS_LISTED = 9999;  // headers read from a clipping file, the first ones

// The notes of the book at `book_path` whose phrases `index` describes: the phrases in file
// order, then the clippings in file order, the whole sorted by page (the order of each kind
// kept within a page). A file that cannot be read adds nothing.
std::vector<PageListEntry> every_note(DosServices& dos, const PhraseIndex& index, std::string_view book_path);

// The list of every note, with the bar on the last note at or before page `page`. Gives the page
// chosen, or `page` after ESC. A book without notes says so on row 25 and waits for a key.
int view_every_note(Program& program, const PhraseIndex& index, int page);

}  // namespace soran
