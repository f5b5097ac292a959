// Choosing a page to jump to, on the bottom row: the page line with the number being chosen where
// the page number stands, and the keys that move it. CR is the only way out.
#pragma once

#include <optional>

#include "program/program.h"

namespace soran {

// Lets the person choose a page, starting from `page`: digits type the number itself, LEFT and
// RIGHT move it by one, DOWN and UP by ten, always within 1..total_pages; CR takes the number
// shown (the current page when nothing moved it), every other key does nothing. Clears the row
// and returns the page chosen.
int jump_to_page(Program& program, int page);

// The number after `digit` is typed behind `typed` (0 when nothing is typed yet): the longer
// number while it names a page of the book, else the digit alone starting a new number; none
// when neither is a page (a first 0), and the number stays as it was.
std::optional<int> typed_page(int typed, int digit, int total_pages);

}  // namespace soran
