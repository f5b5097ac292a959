// Where and how the file chooser draws its list: entries at column 46 of rows 4 to 22 of the
// right-hand panel, directories in cyan, files in white with their sizes, the selection bar in
// reverse yellow over columns 46 to 72.
#pragma once

#include "chooser/chooser_entry.h"
#include "program/program.h"

namespace soran {

constexpr int CHOOSER_COLUMN = 46;
constexpr int CHOOSER_TOP_ROW = 4;
constexpr int CHOOSER_BOTTOM_ROW = 22;
constexpr int CHOOSER_PAGE_ROWS = CHOOSER_BOTTOM_ROW - CHOOSER_TOP_ROW + 1;  // 19
constexpr int CHOOSER_BAR_LAST_COLUMN = 72;
constexpr int CHOOSER_CLEAR_LAST_COLUMN = 73;
constexpr ColorValue CHOOSER_FILE_COLOR = color::WHITE;
constexpr ColorValue CHOOSER_DIR_COLOR = color::CYAN;
constexpr ColorValue CHOOSER_BAR_COLOR = 0x26;

// One entry on `row` at `column`: a directory as "このﾃﾞｨﾚｸﾄﾘ" (.), "親  ﾃﾞｨﾚｸﾄﾘ" (..) or
// "<DIR> NAME"; a file as its name in 13 columns, its size right-aligned in 9 and " byte".
void draw_chooser_line(Program& program, const ChooserList& list, int slot, int column, int row);

// Up to 19 entries from `first_slot` down from `top_row`, stopping after the last slot.
void draw_chooser_page(Program& program, const ChooserList& list, int first_slot, int column,
                       int top_row);

}  // namespace soran
