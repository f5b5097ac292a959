// What the two phrase screens share: the marked phrases of a page shown in reverse video, the
// prompt row at the bottom of the screen, and the window in which a phrase and its explanation
// stand, over a page dimmed to dark blue.
#pragma once

#include <string_view>
#include <vector>

#include "console/window.h"
#include "program/program.h"
#include "records/phrase_file.h"

namespace soran {

constexpr int PROMPT_ROW = 25;
constexpr int EXPLANATION_TOP = 5;        // the window's top row and its columns
constexpr int EXPLANATION_LEFT = 5;
constexpr int EXPLANATION_RIGHT = 76;
constexpr int EXPLANATION_TEXT_COLUMN = 7;
constexpr int EXPLANATION_PHRASE_ROW = 7;
constexpr int EXPLANATION_LINE1_ROW = 9;
constexpr int EXPLANATION_LINE2_ROW = 11;

// The text colour of the page, 0..7.
int page_text_colour(const Program& program);

// Every phrase of the list in reverse video in the text colour; then the current colour is white.
void highlight_page_phrases(Program& program, const std::vector<PagePhrase>& phrases);

// One phrase in reverse video in `colour`.
void reverse_phrase(Program& program, const PagePhrase& phrase, int colour);

// 78 spaces from column 1 of the prompt row, in the current colour.
void clear_prompt_row(Program& program);

// Writes `spaces_before` spaces, the text and `spaces_after` spaces from column 1 of the prompt
// row, in the current colour.
void write_prompt(Program& program, int spaces_before, std::string_view utf8, int spaces_after);

// Dims paper and lines to dark blue and opens the explanation window down to row `bottom`.
void open_explanation_window(Program& program, Window& window, int bottom);
// Blanks the window, draws its box in yellow and writes the phrase in 【】 in white.
void draw_explanation_frame(Program& program, int bottom, std::string_view phrase);
// Closes the window and loads the page palette again.
void close_explanation_window(Program& program, Window& window);

}  // namespace soran
