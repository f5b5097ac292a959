/*
 * Draws what marking and viewing phrases have in common: reversed phrases, the prompt row and the
 * explanation window. The window functions go together: opening dims two palette entries and
 * drawing the frame fills the window, while closing removes it and restores the palette, so each
 * opening needs its closing.
 */
#include "notes/phrase_screen.h"

#include "program/page_background.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int PROMPT_WIDTH = 78;
// A box reaching down to row 15 still has its whole inside blanked, since only its border lies on
// that row.
constexpr int BLANKED_BOTTOM = 14;  // the window's rows blanked before its box is drawn

}  // namespace

// The mask keeps the result within 0..7, which the phrase viewer relies on when it uses it as an
// array index.
int page_text_colour(const Program& program) { return program.settings.text_color & 7; }

void reverse_phrase(Program& program, const PagePhrase& phrase, int colour) {
  // One character fills two screen columns, hence column and column + 1.
  reverse_area(program.console, phrase.column, phrase.first_row, phrase.column + 1, phrase.last_row, colour);
}

void highlight_page_phrases(Program& program, const std::vector<PagePhrase>& phrases) {
  for (const PagePhrase& phrase : phrases) reverse_phrase(program, phrase, page_text_colour(program));
  program.console.set_color(color::WHITE);
}

void clear_prompt_row(Program& program) {
  program.console.locate(1, PROMPT_ROW);
  program.console.put_spaces(PROMPT_WIDTH);
}

// The row is not cleared first, so the text and its spaces together must cover what stood there:
// 11 spaces, 60 columns of text and 5 spaces overwrite columns 1 to 76.
void write_prompt(Program& program, int spaces_before, std::string_view utf8, int spaces_after) {
  Console& console = program.console;
  console.locate(1, PROMPT_ROW);
  console.put_spaces(spaces_before);
  console.put_string(sj(utf8));
  console.put_spaces(spaces_after);
}

void open_explanation_window(Program& program, Window& window, int bottom) {
  program.graphics.gr_color2(LINES_ENTRY, MENU_DIM_COLOUR);
  program.graphics.gr_color2(PAPER_ENTRY, MENU_DIM_COLOUR);
  open_window(program.console, window, EXPLANATION_LEFT, EXPLANATION_TOP, EXPLANATION_RIGHT, bottom, WS_PLAIN,
              color::WHITE, 0);
}

void draw_explanation_frame(Program& program, int bottom, std::string_view phrase) {
  Console& console = program.console;
  console.set_color(color::WHITE);
  // Blanking here rather than on opening lets the frame be drawn again in an open window, which
  // removes the earlier explanation and question.
  for (int row = EXPLANATION_TOP; row <= BLANKED_BOTTOM; ++row) {
    console.locate(EXPLANATION_LEFT, row);
    console.put_spaces(EXPLANATION_RIGHT - EXPLANATION_LEFT + 1);
  }
  console.set_color(color::YELLOW);
  draw_box(console, EXPLANATION_LEFT, EXPLANATION_TOP, EXPLANATION_RIGHT, bottom);
  console.set_color(color::WHITE);
  console.print_at(EXPLANATION_TEXT_COLUMN, EXPLANATION_PHRASE_ROW, sj("【%s】"), phrase);
}

void close_explanation_window(Program& program, Window& window) {
  close_window(program.console, window);
  set_standard_palette(program.graphics, program.settings);
}

}  // namespace soran
