#include "reader/function_menu_table.h"

#include <array>
#include <string_view>

#include "text/system_text.h"

namespace soran {

namespace {

// The labels are written here in UTF-8 and kept as Shift-JIS for the run. The blanks are
// full-width spaces except the two half-width ones in "　　 本　　 " and "　色 変 更　", so
// that every label of one menu has the same byte length.
const char* label(std::string_view utf8) { return sj(utf8).c_str(); }

constexpr int16_t TITLE = 1;  // the title entry's code, never read

MenuEntry item(int code, std::string_view utf8, MenuTable submenu = nullptr) {
  return MenuEntry{static_cast<int16_t>(code), label(utf8), submenu};
}

constexpr MenuEntry END{};

struct FunctionMenuTables {
  std::array<MenuEntry, 6> jump{{
      item(TITLE, "ジャンプ"),
      item(CMD_JUMP_TO_PAGE, "　指定ページへジャンプ　"),
      item(CMD_FIRST_PAGE, "　先頭ページへジャンプ　"),
      item(CMD_LAST_PAGE, "　最後ページへジャンプ　"),
      item(CMD_CANCEL, "　中　　　　　　　　止　"),
      END,
  }};
  std::array<MenuEntry, 5> background{{
      item(TITLE, "背景変更"),
      item(CMD_BOOK_BACKGROUND, "　　 本　　 "),
      item(CMD_MANUSCRIPT_BACKGROUND, "　原稿用紙　"),
      item(CMD_CANCEL, "　中　　止　"),
      END,
  }};
  std::array<MenuEntry, 5> colour{{
      item(TITLE, "色変更"),
      item(CMD_BACKGROUND_COLOUR, "　背景色　"),
      item(CMD_TEXT_COLOUR, "　文字色　"),
      item(CMD_CANCEL, "　中　止　"),
      END,
  }};
  std::array<MenuEntry, 5> phrase{{
      item(TITLE, "参照語句"),
      item(CMD_VIEW_PHRASES, "　参照語句を見る　"),
      item(CMD_SET_PHRASE, "　参照語句を設定　"),
      item(CMD_CANCEL, "　中　　　　　止　"),
      END,
  }};
  std::array<MenuEntry, 10> top{{
      item(TITLE, "機能"),
      item(CMD_REST, "　休　　憩"),
      item(0, "　ジャンプ　", jump.data()),
      item(CMD_AUTO_PAGE, "　自動改頁　"),
      item(CMD_CLIPPINGS, "　切り抜き　"),
      item(0, "　背景変更　", background.data()),
      item(0, "　参照語句　", phrase.data()),
      item(0, "　色 変 更　", colour.data()),
      item(CMD_CANCEL, "　中　　止　"),
      END,
  }};
};

const FunctionMenuTables& tables() {
  static const FunctionMenuTables t;
  return t;
}

}  // namespace

MenuTable function_menu() { return tables().top.data(); }
MenuTable jump_menu() { return tables().jump.data(); }
MenuTable background_menu() { return tables().background.data(); }
MenuTable colour_menu() { return tables().colour.data(); }
MenuTable phrase_menu() { return tables().phrase.data(); }

}  // namespace soran
