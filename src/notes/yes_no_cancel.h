// The yes / no / cancel question of the phrase screens: three buttons on row 13, the chosen one
// in reverse yellow and the others in reverse white, moved with the arrows and answered with CR.
#pragma once

#include "program/program.h"

namespace soran {

constexpr int ANSWER_YES = 1;
constexpr int ANSWER_NO = 2;
constexpr int ANSWER_CANCEL = 3;

// Writes the three buttons " は  い ", " いいえ " and " 中  止 " with `chosen` (1 to 3) in
// reverse yellow.
void show_yes_no_cancel(Program& program, int chosen);

// Lets the user choose, starting on `chosen` (1 to 3): LEFT or UP moves to the button before
// (from the first to the last), RIGHT or DOWN to the next (from the last to the first); only CR
// answers. Returns ANSWER_YES, ANSWER_NO or ANSWER_CANCEL.
int choose_yes_no_cancel(Program& program, int chosen);

}  // namespace soran
