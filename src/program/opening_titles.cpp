/*
 * Writes a fixed set of text lines, each held with its column and row and passed through sj on its
 * way to the console.
 */
#include "program/opening_titles.h"

#include <string_view>

#include "text/system_text.h"

namespace soran {

namespace {

struct Title {
  int column;
  int row;
  std::string_view text;
};

constexpr Title TITLE_LINE = {15, 9, "縦書き変換読書ソフト"};
constexpr Title PRODUCT_NAME = {21, 11, "そらん！"};
constexpr Title VERSION_LINE = {21, 12, "Ver 2.2"};
constexpr Title PRESENTER_LINE = {15, 14, "Presented by KOROMO"};

void write_title(Console& console, const Title& t) {
  console.locate(t.column, t.row);
  console.put_string(sj(t.text));
}

}  // namespace

void show_opening_titles(Console& console) {
  console.set_color(color::WHITE);
  // The product name stays out of this white loop, although its row, 11, lies between the title's
  // 9 and the version's 12.
  for (const Title& t : {TITLE_LINE, VERSION_LINE, PRESENTER_LINE}) write_title(console, t);
  console.set_color(color::YELLOW);
  write_title(console, PRODUCT_NAME);
}

}  // namespace soran
