// The reader's function menu: the top menu "機能" and its four sub-menus, as static menu tables
// for the menu engine, with the codes the reader acts on.
#pragma once

#include "console/menu.h"

namespace soran {

constexpr int CMD_CANCEL = 0;
constexpr int CMD_JUMP_TO_PAGE = 10;
constexpr int CMD_FIRST_PAGE = 11;
constexpr int CMD_LAST_PAGE = 12;
constexpr int CMD_BOOK_BACKGROUND = 20;
constexpr int CMD_MANUSCRIPT_BACKGROUND = 21;
constexpr int CMD_BACKGROUND_COLOUR = 30;
constexpr int CMD_TEXT_COLOUR = 31;
constexpr int CMD_CLIPPINGS = 40;
constexpr int CMD_AUTO_PAGE = 50;
constexpr int CMD_REST = 60;
constexpr int CMD_VIEW_PHRASES = 70;
constexpr int CMD_SET_PHRASE = 71;

// Where the reader opens the menu; every sub-menu then opens 6 columns right and 5 rows down.
constexpr int FUNCTION_MENU_X = 33;
constexpr int FUNCTION_MENU_Y = 12;

// The tables, built once on first use and kept for the run.
MenuTable function_menu();          // "機能"
MenuTable jump_menu();              // "ジャンプ"
MenuTable background_menu();        // "背景変更"
MenuTable colour_menu();            // "色変更"
MenuTable phrase_menu();            // "参照語句"

}  // namespace soran
