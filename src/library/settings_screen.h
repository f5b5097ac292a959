// The settings screen of the main menu: a panel over the right-hand page where the user sets the
// seven settings that govern conversion and page turning (the directory for converted books,
// the extension of source files, the page-turn beep and the four conversion options). Every
// change goes straight into the Settings record; the main menu saves it once the user has left
// the screen and confirmed.
#pragma once

#include "console/console.h"
#include "program/program.h"
#include "records/settings.h"

namespace soran {

constexpr int SETTINGS_ITEM_COUNT = 7;
constexpr int SETTINGS_COLUMN = 48;        // labels and values
constexpr int SETTINGS_VALUE_WIDTH = 24;   // cells blanked before a value is drawn
constexpr int BOOK_DIR_TYPED_MAX = 24;     // bytes the user can type for the book directory
constexpr ColorValue SETTINGS_VALUE_COLOR = 0x25;     // reverse cyan
constexpr ColorValue SETTINGS_SELECTED_COLOR = 0x26;  // reverse yellow

// Answers of the confirmation.
constexpr int ANSWER_NO = 0;
constexpr int ANSWER_YES = 1;

// Runs the screen until the user leaves it with ESC and answers "は  い".
void edit_settings(Program& program);

// The heading and the seven labels, each on the row above its value.
void draw_settings_labels(Console& console);

// The seven values, the `selected` one (1 to 7) highlighted, and its explanation on the bottom
// row. The two tied settings are held together first: break rule B turns off the skipping of
// leading spaces, and skipping leading spaces turns on break rule A. A yes/no setting that holds
// neither 1 nor 0 (a hand-edited file) leaves its row undrawn.
void draw_settings_values(Console& console, Settings& settings, int selected);

// "この設定でよろしいですか？" with "は  い" and "いいえ"; the arrows switch, CR answers.
// Starts on `answer` and returns the answer chosen (ANSWER_YES or ANSWER_NO).
int confirm_settings(Console& console, int answer);

}  // namespace soran
