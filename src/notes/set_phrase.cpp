#include "notes/set_phrase.h"

#include <algorithm>
#include <string>

#include "console/keys.h"
#include "console/line_input.h"
#include "console/window.h"
#include "notes/horizontal_form.h"
#include "notes/phrase_screen.h"
#include "notes/yes_no_cancel.h"
#include "program/page_background.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int CURSOR_HIDDEN = 1, CURSOR_SHOWN = 2;

// The character columns of the page: 9, 12, .. 36 on the left-hand page and 45, 48, .. 72 on
// the right-hand one; the cursor jumps the gutter between them.
constexpr int FIRST_COLUMN = 9;
constexpr int LAST_COLUMN = 72;
constexpr int COLUMN_STEP = 3;
constexpr int LEFT_PAGE_LAST = 36;
constexpr int RIGHT_PAGE_FIRST = 45;
constexpr int FIRST_ROW = 3;
constexpr int LAST_ROW = 23;

constexpr int PROMPT_WORD_COLUMN = 8;  // where "先頭" or "最後" goes in the prompt
constexpr ColorValue START_WORD_COLOR = color::CYAN;
constexpr ColorValue END_WORD_COLOR = color::GREEN;

constexpr int WINDOW_BOTTOM = 15;
constexpr int FIELD_LEFT = 13, FIELD_RIGHT = 73;
constexpr int QUESTION_COLUMN = 27, QUESTION_ROW = 13;

struct Cursor {
  int x = LAST_COLUMN;
  int y = FIRST_ROW;
};

void move_right(Cursor& c) {
  c.x += COLUMN_STEP;
  if (c.x == LEFT_PAGE_LAST + COLUMN_STEP) c.x = RIGHT_PAGE_FIRST;
  c.x = std::min(c.x, LAST_COLUMN);
}

void move_left(Cursor& c) {
  c.x -= COLUMN_STEP;
  if (c.x == RIGHT_PAGE_FIRST - COLUMN_STEP) c.x = LEFT_PAGE_LAST;
  c.x = std::max(c.x, FIRST_COLUMN);
}

void show_start_prompt(Program& program) {
  Console& console = program.console;
  write_prompt(program, 0, " 語句の    にカーソルを合わせリターンキー  （反転文字は設定済み）  ESC:中止  ", 0);
  console.print_at_color(PROMPT_WORD_COLUMN, PROMPT_ROW, START_WORD_COLOR, "%s", sj("先頭"));
  console.set_color(color::WHITE);
}

// The cursor walks the character columns and rows of the page. True on CR at the start of the
// phrase, false on ESC.
bool choose_start(Program& program, Cursor& cursor) {
  Console& console = program.console;
  for (;;) {
    console.set_cursor_mode(CURSOR_SHOWN);
    console.locate(cursor.x, cursor.y);
    switch (wait_key(console)) {
      case RIGHT: move_right(cursor); break;
      case LEFT: move_left(cursor); break;
      case DOWN: cursor.y = std::min(cursor.y + 1, LAST_ROW); break;
      case UP: cursor.y = std::max(cursor.y - 1, FIRST_ROW); break;
      case ESC: return false;
      case CR: return true;
      default: break;
    }
  }
}

// The end moves down the start's column only, the phrase growing in reverse video as it goes.
// True on CR, false on ESC.
bool choose_end(Program& program, Cursor& cursor, int first_row) {
  Console& console = program.console;
  const int colour = page_text_colour(program);
  for (;;) {
    console.locate(cursor.x, first_row);
    reverse_area(console, cursor.x, first_row, cursor.x + 1, cursor.y, colour);
    switch (wait_key(console)) {
      case DOWN:
        cursor.y = std::min(cursor.y + 1, LAST_ROW);
        break;
      case UP:
        if (--cursor.y < first_row) {
          cursor.y = first_row;
        } else {
          colour_area(console, cursor.x, cursor.y + 1, cursor.x + 1, cursor.y + 1, colour);  // leaves the phrase
        }
        break;
      case ESC: return false;
      case CR: return true;
      default: break;
    }
  }
}

// The characters of column `x` from `first_row` to `last_row`, cell by cell in horizontal form.
std::string read_phrase(const Console& console, int x, int first_row, int last_row) {
  std::string phrase;
  for (int row = first_row; row <= last_row; ++row) {
    std::string text = console.read_screen_text(x, row, 2);
    text.resize(2, ' ');
    CellBytes cell = to_horizontal_form({static_cast<uint8_t>(text[0]), static_cast<uint8_t>(text[1])});
    phrase.push_back(static_cast<char>(cell[0]));
    phrase.push_back(static_cast<char>(cell[1]));
  }
  return phrase;
}

// The phrase could not be added: said on the prompt row, with one key.
void report_not_saved(Program& program) {
  program.console.set_color(color::YELLOW);
  write_prompt(program, 10, "参照語句ファイルの書込ができません！  何かキーを押してください", 8);
  program.console.set_color(color::WHITE);
  wait_key(program.console);
}

// The explanation of a phrase typed into the window and the question whether it is right. True
// when the phrase was added to the file, false when the user cancelled.
bool explain_and_store(Program& program, const PhraseIndex& index, PagePhrase& phrase) {
  Console& console = program.console;
  Window window;
  open_explanation_window(program, window, WINDOW_BOTTOM);
  for (;;) {
    draw_explanation_frame(program, WINDOW_BOTTOM, phrase.phrase);
    console.print_at(EXPLANATION_TEXT_COLUMN, EXPLANATION_LINE1_ROW, "%s", sj("内容："));
    console.set_cursor_mode(CURSOR_SHOWN);
    const int width = static_cast<int>(EXPLANATION_WIDTH);
    input_line(console, phrase.explanation1, width, FIELD_LEFT, EXPLANATION_LINE1_ROW, FIELD_RIGHT,
               EXPLANATION_LINE1_ROW, 0);
    input_line(console, phrase.explanation2, width, FIELD_LEFT, EXPLANATION_LINE2_ROW, FIELD_RIGHT,
               EXPLANATION_LINE2_ROW, 0);
    console.set_cursor_mode(CURSOR_HIDDEN);
    console.print_at(QUESTION_COLUMN, QUESTION_ROW, "%s", sj("正しいですか？"));
    show_yes_no_cancel(program, ANSWER_YES);
    int answer = choose_yes_no_cancel(program, ANSWER_YES);
    console.set_color(color::WHITE);
    if (answer == ANSWER_CANCEL) break;
    if (answer == ANSWER_YES) {
      // What was typed is never dropped without a word: when the line cannot be added the user
      // comes back to the explanation, which keeps its text.
      if (append_phrase(program.machine.dos, index, phrase)) {
        close_explanation_window(program, window);
        return true;
      }
      report_not_saved(program);
    }
  }
  close_explanation_window(program, window);
  return false;
}

}  // namespace

int set_phrase(Program& program, const PhraseIndex& index, int page) {
  Console& console = program.console;
  console.set_color(color::WHITE);
  const std::vector<PagePhrase> phrases = build_page_phrases(program.machine.dos, index, page);
  Cursor cursor;
  for (;;) {
    highlight_page_phrases(program, phrases);
    show_start_prompt(program);
    if (!choose_start(program, cursor)) {
      console.set_cursor_mode(CURSOR_HIDDEN);
      clear_prompt_row(program);
      return page;
    }
    const int first_row = cursor.y;
    console.set_cursor_mode(CURSOR_HIDDEN);
    console.print_at_color(PROMPT_WORD_COLUMN, PROMPT_ROW, END_WORD_COLOR, "%s", sj("最後"));
    bool chosen = choose_end(program, cursor, first_row);
    console.set_color(color::WHITE);
    clear_prompt_row(program);
    if (!chosen) return page;

    PagePhrase phrase;
    phrase.page = page;
    phrase.column = cursor.x;
    phrase.first_row = first_row;
    phrase.last_row = cursor.y;
    phrase.phrase = read_phrase(console, cursor.x, first_row, cursor.y);
    if (!explain_and_store(program, index, phrase)) return page;
  }
}

}  // namespace soran
