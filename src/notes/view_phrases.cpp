/*
 * Steps a cursor through the phrases of one page and shows the explanation of the chosen one. The
 * position is an index into a list built once on entry; each turn of the loop writes the prompt,
 * paints the phrase at that index in the cursor colour and waits for a key. Moving and opening an
 * explanation both come back to the top of the loop, which repaints what they changed.
 */
#include "notes/view_phrases.h"

#include <array>

#include "console/keys.h"
#include "console/window.h"
#include "notes/phrase_screen.h"
#include "text/system_text.h"

namespace soran {

namespace {

// The cursor colour for each text colour 0..7, so that the cursor differs from the highlight.
constexpr std::array<int, 8> CURSOR_COLOURS = {1, 3, 0, 5, 2, 7, 4, 6};
constexpr int WINDOW_BOTTOM = 14;

void show_explanation(Program& program, const PagePhrase& phrase) {
  Console& console = program.console;
  Window window;
  open_explanation_window(program, window, WINDOW_BOTTOM);
  draw_explanation_frame(program, WINDOW_BOTTOM, phrase.phrase);
  console.print_at(EXPLANATION_TEXT_COLUMN, EXPLANATION_LINE1_ROW, sj("内容：%s"), phrase.explanation1);
  // The three full-width spaces take the six columns of the label above, so both lines of the
  // explanation start at column 13.
  console.print_at(EXPLANATION_TEXT_COLUMN, EXPLANATION_LINE2_ROW, sj("　　　%s"), phrase.explanation2);
  write_prompt(program, 25, "何かキーを押してください", 25);
  wait_key(console);
  close_explanation_window(program, window);
}

}  // namespace

int view_phrases(Program& program, const PhraseIndex& index, int page) {
  Console& console = program.console;
  console.set_color(color::WHITE);
  const std::vector<PagePhrase> phrases = build_page_phrases(program.machine.dos, index, page);
  highlight_page_phrases(program, phrases);

  // Returning here keeps the loop below from indexing an empty list.
  if (phrases.empty()) {
    console.set_color(color::YELLOW);
    write_prompt(program, 10, "このページに参照語句はありません！   何かキーを押してください", 5);
    console.set_color(color::WHITE);
    wait_key(console);
    clear_prompt_row(program);
    return page;
  }

  const int colour = page_text_colour(program);
  const int cursor_colour = CURSOR_COLOURS[static_cast<size_t>(colour)];
  size_t i = 0;
  for (;;) {
    console.set_color(color::WHITE);
    write_prompt(program, 11, "反転カーソルを移動してリターンキーを押してください  ESC:中止", 5);
    reverse_phrase(program, phrases[i], cursor_colour);
    switch (wait_key(console)) {
      case LEFT:
      case UP:
        // The old phrase gets its text colour back before the index moves, or two phrases would
        // look chosen. At the end of the list the index stays and the next turn paints the cursor
        // again.
        reverse_phrase(program, phrases[i], colour);
        if (i + 1 < phrases.size()) ++i;
        break;
      case RIGHT:
      case DOWN:
        reverse_phrase(program, phrases[i], colour);
        if (i > 0) --i;
        break;
      case ESC:
        console.set_color(color::WHITE);
        clear_prompt_row(program);
        return page;
      case CR:
        show_explanation(program, phrases[i]);
        break;
      default:
        break;
    }
  }
}

}  // namespace soran
