// Marking a reference phrase on the page shown: the cursor goes to the first and then to the
// last character of the phrase within one character column, the characters are read back from
// the screen in horizontal form, and two lines of explanation are typed into a window. Yes adds
// the phrase to the book's phrase file and lets the user mark the next one; no goes back to the
// explanation; cancel (or ESC while marking) leaves.
#pragma once

#include "program/program.h"
#include "records/phrase_file.h"

namespace soran {

// Marks phrases on page `page` of the book whose phrases `index` describes. The phrases added
// are in the file only: the caller loads the index again to know them. Returns `page`.
int set_phrase(Program& program, const PhraseIndex& index, int page);

}  // namespace soran
