#include "convert/notation_question.h"

#include "book/notation_filter.h"
#include "console/keys.h"
#include "program/panel.h"
#include "text/system_text.h"

namespace soran {

namespace {

// The question takes two rows, as it is wider than the panel; the answers go under it.
constexpr int QUESTION_ROW = 10;
constexpr int ANSWER_ROW = 13;
// Under the answers, what tidying drops and what it keeps.
constexpr int EXPLANATION_ROW = 15;
constexpr int YES_COLUMN = 51, NO_COLUMN = 61;
constexpr ColorValue CHOSEN_COLOR = 0x26;  // reverse yellow
constexpr ColorValue OTHER_COLOR = 0x27;   // reverse white

void show_answers(Console& console, bool yes) {
  console.print_at_color(YES_COLUMN, ANSWER_ROW, yes ? CHOSEN_COLOR : OTHER_COLOR, "%s", sj(" は  い "));
  console.print_at_color(NO_COLUMN, ANSWER_ROW, yes ? OTHER_COLOR : CHOSEN_COLOR, "%s", sj(" いいえ "));
}

}  // namespace

bool ask_tidy_notation(Program& program) {
  Console& console = program.console;
  clear_panel(console);
  console.print_at(PANEL_TEXT_COLUMN, QUESTION_ROW, "%s", sj("青空文庫の注記を"));
  console.print_at(PANEL_TEXT_COLUMN, QUESTION_ROW + 1, "%s", sj("整理しますか？"));
  const char* explanation[] = {"消すもの：", "　凡例、ルビ《》と｜、", "　傍点・見出し等の注記", "残すもの：",
                               "　改ページ、字下げ、外字、", "　図の説明、返り点、割り注"};
  int row = EXPLANATION_ROW;
  for (const char* line : explanation) console.print_at(PANEL_TEXT_COLUMN, row++, "%s", sj(line));
  bool yes = true;
  for (;;) {
    show_answers(console, yes);
    int key = wait_key(console);
    if (key == LEFT || key == RIGHT || key == UP || key == DOWN) yes = !yes;
    if (key == CR) break;
  }
  clear_panel(console);
  return yes;
}

}  // namespace soran
