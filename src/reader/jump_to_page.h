// Choosing a page to jump to, on the bottom row: the page line with the number being chosen where
// the page number stands, and the keys that move it. CR is the only way out.
#pragma once

#include "program/program.h"

namespace soran {

// Lets the person choose a page, starting from `page`: LEFT and RIGHT move it by one, DOWN and
// UP by ten, always within 1..total_pages; CR takes the number shown (the current page when
// nothing moved it), every other key does nothing. Clears the row and returns the page chosen.
int jump_to_page(Program& program, int page);

}  // namespace soran
