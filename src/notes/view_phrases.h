// Viewing the reference phrases of the page shown: the phrases marked there stand in reverse
// video, a cursor of another colour steps through them in file order, and CR opens the
// explanation of the one under it.
#pragma once

#include "program/program.h"
#include "records/phrase_file.h"

namespace soran {

// Views the phrases of page `page` of the book whose phrases `index` describes. LEFT or UP
// steps to the next phrase of the page, RIGHT or DOWN to the one before, neither beyond the
// ends; ESC leaves. The phrases stay reversed until the page is shown again. Returns `page`.
int view_phrases(Program& program, const PhraseIndex& index, int page);

}  // namespace soran
