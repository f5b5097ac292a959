// A list of places in the open book (a line of text and its page each) in a window over the
// page, from which the person picks one to jump to: the bar moves with the arrows and scrolls the
// list at its ends, the roll keys move it a window at a time, CR takes the place under the bar
// and ESC goes back. The contents and the list of every note of the book are such lists.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/program.h"

namespace soran {

struct PageListEntry {
  std::string text;  // Shift-JIS; cut to the window where it is longer
  int page = 1;
};

constexpr int PAGE_LIST_ROWS = 17;            // entries in view at once
constexpr size_t PAGE_LIST_TEXT_BYTES = 46;   // of an entry's text shown

// Shows `entries` under `title` (Shift-JIS) with the bar on entry `selected`. Gives the page of
// the entry chosen with CR, or none after ESC. The page's paper and lines are dimmed behind the
// window and given back their colours afterwards; the window leaves the screen as it found it.
std::optional<int> choose_from_page_list(Program& program, std::string_view title,
                                         const std::vector<PageListEntry>& entries, size_t selected);

}  // namespace soran
