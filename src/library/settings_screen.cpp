#include "library/settings_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/line_input.h"
#include "graphics/graphics.h"
#include "machine/dos_paths.h"
#include "program/panel.h"
#include "records/field_values.h"
#include "text/system_text.h"

namespace soran {

namespace {

// The items as the screen numbers them: the label (on the row above the value) and what the
// value row shows.
struct Item {
  std::string_view label;
  int label_row;
  std::string_view explanation;
};

constexpr std::array<Item, SETTINGS_ITEM_COUNT> ITEMS = {{
    {"縦ﾌｧｲﾙを置くﾃﾞｨﾚｸﾄﾘ", 7, "縦書きに変換されたﾌｧｲﾙを収納するﾃﾞｨﾚｸﾄﾘを指定します"},
    {"元ﾌｧｲﾙの拡張子     ", 9, "縦書きに変換する元ﾌｧｲﾙの拡張子を指定します"},
    {"ﾍﾟｰｼﾞ移動時の音    ", 11, "ページをめくった時に音を出すか出さないかを指定します"},
    {"半角文字を全角文字に変換", 13, "半角文字をすべて全角文字に変換するかを指定します"},
    {"ｱﾗﾋﾞｱ数字を漢数字に変換 ", 15, "ｱﾗﾋﾞｱ数字（算用数字）を漢数字に変換するかを指定します"},
    {"行頭の半全角ｽﾍﾟｰｽを無視 ", 17, "行頭に半全角ｽﾍﾟｰｽがあった場合、取り除く（無視する）かを指定します"},
    {"改行条件の選択          ", 19, ""},  // the explanation follows the rule chosen
}};

constexpr std::string_view RULE_A_EXPLANATION = "。．）〕〉》］｝」』】 ’”の次に改行文字があった場合改行します";
constexpr std::string_view RULE_B_EXPLANATION = "全半角ｽﾍﾟｰｽ 及び（〔［｛〈《「『【‘“ が次行先頭にあった場合改行します";

constexpr int ITEM_BOOK_DIR = 1, ITEM_SOURCE_EXT = 2, ITEM_PAGE_BEEP = 3, ITEM_FULL_WIDTH = 4,
              ITEM_KANJI_NUMERALS = 5, ITEM_SKIP_SPACES = 6, ITEM_BREAK_RULE = 7;

// The texts of a yes/no setting: for 1, then for 0.
struct Choice {
  std::string_view on;
  std::string_view off;
};
constexpr Choice BEEP_CHOICE = {"Ｏ　Ｎ", "ＯＦＦ"};
constexpr Choice DO_CHOICE = {"す　る", "しない"};
constexpr Choice RULE_CHOICE = {"改行条件Ａ", "改行条件Ｂ"};

constexpr std::string_view HEADING = "★★環境＆変換等設定★★";
constexpr int HEADING_ROW = 5;
constexpr ColorValue HEADING_COLOR = 0x44;  // green, underlined

// The help line on the left-hand page, and the rows the confirmation uses there.
constexpr std::string_view HELP_LINE = " ↑↓CR：選択    ESC：終了";
constexpr int HELP_COLUMN = 11, HELP_ROW = 21, HELP_WIDTH = 26;
constexpr int QUESTION_ROW = 20, ANSWER_ROW = 22, QUESTION_WIDTH = 27;
constexpr int YES_COLUMN = 14, NO_COLUMN = 26;
constexpr ColorValue CHOSEN_COLOR = 0x26, OTHER_COLOR = 0x27;

// The explanation of the selected item on the bottom row.
constexpr int EXPLANATION_COLUMN = 8, EXPLANATION_ROW = 25, EXPLANATION_WIDTH = 72;

// The panel's cells this screen clears: all but its last column.
constexpr int PANEL_TEXT_WIDTH = PANEL_RIGHT - PANEL_LEFT;

// The line inputs of the two text settings end at the panel's right edge.
constexpr int INPUT_RIGHT = 72;


int value_row(int item) { return ITEMS[static_cast<size_t>(item - 1)].label_row + 1; }

// Cells a value may take: from the value column to the panel's right edge, so that a long
// directory from a hand-edited settings file never runs over the picture or onto the next row.
constexpr size_t VALUE_MAX_BYTES = INPUT_RIGHT - SETTINGS_COLUMN + 1;

void write_value(Console& console, int item, std::string_view text) {
  console.locate(SETTINGS_COLUMN, value_row(item));
  console.put_spaces(SETTINGS_VALUE_WIDTH);
  console.print_at(SETTINGS_COLUMN, value_row(item), "%s", cut_to_width(text, VALUE_MAX_BYTES));
}

// A yes/no setting: its text for 1 or 0; any other value leaves the row as it stands.
void write_choice(Console& console, int item, int value, const Choice& choice) {
  if (value == 1) write_value(console, item, sj(choice.on));
  if (value == 0) write_value(console, item, sj(choice.off));
}

void write_help_line(Console& console) {
  console.set_color(color::GREEN);
  console.locate(HELP_COLUMN, HELP_ROW);
  console.put_spaces(HELP_WIDTH);
  console.print_at(HELP_COLUMN, HELP_ROW, "%s", sj(HELP_LINE));
}

void clear_question_rows(Console& console) {
  for (int row : {QUESTION_ROW, HELP_ROW, ANSWER_ROW}) {
    console.locate(HELP_COLUMN, row);
    console.put_spaces(QUESTION_WIDTH);
  }
}

std::string_view explanation(const Settings& settings, int item) {
  if (item == ITEM_BREAK_RULE) return settings.break_rule == 0 ? RULE_B_EXPLANATION : RULE_A_EXPLANATION;
  return ITEMS[static_cast<size_t>(item - 1)].explanation;
}

// The text settings are edited in place in their value rows; the line input leaves the edited
// text in the field whichever key ends it.
void edit_text_setting(Console& console, std::string& text, int max_bytes, int row) {
  console.set_color(color::YELLOW);
  console.set_cursor_mode(Console::CURSOR_SHOWN);
  input_line(console, text, max_bytes, SETTINGS_COLUMN, row, INPUT_RIGHT, row, 0);
}

void edit_book_dir(Console& console, Settings& settings) {
  int row = value_row(ITEM_BOOK_DIR);
  edit_text_setting(console, settings.book_dir, BOOK_DIR_TYPED_MAX, row);
  // The separator is looked for as a character: a folder name ending in a double-byte character
  // whose second byte is 5Ch (表) still gets one, so the books go into that folder.
  settings.book_dir = with_final_backslash(settings.book_dir);
  console.print_at(SETTINGS_COLUMN, row, "%s", settings.book_dir);
  console.set_cursor_mode(Console::CURSOR_HIDDEN);
}

void edit_source_ext(Console& console, Settings& settings) {
  edit_text_setting(console, settings.source_ext, static_cast<int>(SOURCE_EXT_WIDTH), value_row(ITEM_SOURCE_EXT));
  console.set_cursor_mode(Console::CURSOR_HIDDEN);
}

// Items 3 to 7 flip between 1 and 0; a value above 0 counts as on.
void toggle(int& value) { value = value > 0 ? 0 : 1; }

int* yes_no_field(Settings& settings, int item) {
  switch (item) {
    case ITEM_PAGE_BEEP:
      return &settings.page_beep;
    case ITEM_FULL_WIDTH:
      return &settings.to_full_width;
    case ITEM_KANJI_NUMERALS:
      return &settings.to_kanji_numerals;
    case ITEM_SKIP_SPACES:
      return &settings.skip_leading_spaces;
    case ITEM_BREAK_RULE:
      return &settings.break_rule;
    default:
      return nullptr;
  }
}

void draw_panel(Program& program) {
  draw_panel_box(program);
  Console& console = program.console;
  for (int row = PANEL_TOP; row <= PANEL_BOTTOM; ++row) {
    console.locate(PANEL_LEFT, row);
    console.put_spaces(PANEL_TEXT_WIDTH);
  }
}

}  // namespace

void draw_settings_labels(Console& console) {
  console.set_color(HEADING_COLOR);
  console.print_at(SETTINGS_COLUMN, HEADING_ROW, "%s", sj(HEADING));
  console.set_color(color::WHITE);
  for (const Item& item : ITEMS) console.print_at(SETTINGS_COLUMN, item.label_row, "%s", sj(item.label));
}

void draw_settings_values(Console& console, Settings& settings, int selected) {
  auto colour_for = [&](int item) {
    console.set_color(item == selected ? SETTINGS_SELECTED_COLOR : SETTINGS_VALUE_COLOR);
  };

  colour_for(ITEM_BOOK_DIR);
  write_value(console, ITEM_BOOK_DIR, settings.book_dir.empty() ? sj("ｶﾚﾝﾄﾃﾞｨﾚｸﾄﾘ") : settings.book_dir);

  colour_for(ITEM_SOURCE_EXT);
  if (settings.source_ext.empty()) settings.source_ext.push_back('*');
  write_value(console, ITEM_SOURCE_EXT, settings.source_ext == "*" ? sj("不特定") : settings.source_ext);

  colour_for(ITEM_PAGE_BEEP);
  write_choice(console, ITEM_PAGE_BEEP, settings.page_beep, BEEP_CHOICE);
  colour_for(ITEM_FULL_WIDTH);
  write_choice(console, ITEM_FULL_WIDTH, settings.to_full_width, DO_CHOICE);
  colour_for(ITEM_KANJI_NUMERALS);
  write_choice(console, ITEM_KANJI_NUMERALS, settings.to_kanji_numerals, DO_CHOICE);

  // Rule B cannot leave leading spaces out, and leaving them out needs rule A: the rows always
  // show a pair that a conversion can use.
  if (settings.break_rule == 0) settings.skip_leading_spaces = 0;
  colour_for(ITEM_SKIP_SPACES);
  write_choice(console, ITEM_SKIP_SPACES, settings.skip_leading_spaces, DO_CHOICE);
  if (settings.skip_leading_spaces == 1) settings.break_rule = 1;
  colour_for(ITEM_BREAK_RULE);
  write_choice(console, ITEM_BREAK_RULE, settings.break_rule, RULE_CHOICE);

  console.set_color(color::YELLOW);
  console.locate(EXPLANATION_COLUMN, EXPLANATION_ROW);
  console.put_spaces(EXPLANATION_WIDTH);
  console.print_at(EXPLANATION_COLUMN, EXPLANATION_ROW, "%s", sj(explanation(settings, selected)));
}

int confirm_settings(Console& console, int answer) {
  console.set_color(color::WHITE);
  clear_question_rows(console);
  console.print_at(HELP_COLUMN, QUESTION_ROW, "%s", sj("この設定でよろしいですか？ "));
  for (;;) {
    console.print_at_color(YES_COLUMN, ANSWER_ROW, answer == ANSWER_YES ? CHOSEN_COLOR : OTHER_COLOR, "%s",
                           sj(" は  い "));
    console.print_at_color(NO_COLUMN, ANSWER_ROW, answer == ANSWER_NO ? CHOSEN_COLOR : OTHER_COLOR, "%s",
                           sj(" いいえ "));
    int key = wait_key(console);
    if (key == LEFT || key == RIGHT || key == UP || key == DOWN) answer = answer == ANSWER_YES ? ANSWER_NO : ANSWER_YES;
    if (key == CR) break;
  }
  console.set_color(color::WHITE);
  clear_question_rows(console);
  return answer;
}

void edit_settings(Program& program) {
  Console& console = program.console;
  Settings& settings = program.settings;
  write_help_line(console);
  draw_panel(program);
  draw_settings_labels(console);

  int selected = 1;
  int answer = ANSWER_YES;
  for (;;) {
    draw_settings_values(console, settings, selected);
    console.set_color(color::WHITE);
    int key = wait_key(console);
    if (key == UP) {
      selected = selected == 1 ? SETTINGS_ITEM_COUNT : selected - 1;
    } else if (key == DOWN) {
      selected = selected == SETTINGS_ITEM_COUNT ? 1 : selected + 1;
    } else if (key == CR) {
      if (selected == ITEM_BOOK_DIR) {
        edit_book_dir(console, settings);
      } else if (selected == ITEM_SOURCE_EXT) {
        edit_source_ext(console, settings);
      } else if (int* field = yes_no_field(settings, selected)) {
        toggle(*field);
      }
    } else if (key == ESC) {
      console.set_color(color::WHITE);
      answer = confirm_settings(console, answer);
      if (answer == ANSWER_YES) return;
      write_help_line(console);
      console.set_color(color::WHITE);
    }
  }
}

}  // namespace soran
