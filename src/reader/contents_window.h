// The contents of the open book: its headings (their text, indented by level, and their pages)
// in a window from which CR jumps to one, the heading at or before the page shown under the bar.
// Above them the window always offers the book's first page and the page last recorded in the
// history. A book without headings says so on row 25 while the window is open.
#pragma once

#include <span>
#include <vector>

#include "book/text_annotation.h"
#include "program/page_list_window.h"
#include "program/program.h"

namespace soran {

// The entries of the contents: the first page, the page last recorded, then one entry for each
// heading among `placed` (a heading that runs over several columns is placed in several parts,
// and is listed once, at its first part).
std::vector<PageListEntry> contents_entries(std::span<const PlacedAnnotation> placed, int recorded_page);

// Shows the contents with the bar on the last heading at or before `page` (on the first page
// when no heading comes that early). Gives the page chosen, or `page` after ESC.
int show_contents(Program& program, std::span<const PlacedAnnotation> placed, int recorded_page, int page);

}  // namespace soran
