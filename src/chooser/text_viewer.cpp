/*
 * Shows a text file full screen by keeping only the file positions of its lines and reading each
 * line again whenever it is drawn. The viewing function opens the file and indexes it before it
 * touches the screen, then runs a key loop in which the top line number alone decides what is
 * visible. One-line moves scroll the text area and draw the single new row, while page moves clear
 * the area and redraw it. On CR the file is released, the palette set again and the covering
 * window closed.
 */
#include "chooser/text_viewer.h"

#include <algorithm>
#include <string>

#include "book/source_encoding.h"
#include "chooser/chooser_path.h"
#include "console/keys.h"
#include "console/window.h"
#include "program/page_background.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int LAST_TEXT_ROW = VIEWER_FIRST_ROW + VIEWER_TEXT_ROWS - 1;  // 24
constexpr ColorValue BAR_COLOR = 0x24;
constexpr ColorValue MARK_COLOR = color::YELLOW;
constexpr uint8_t LINE_END_MARK = 0x1F;
constexpr int TAB_STOP = 8;
constexpr std::string_view FILE_NAME_LABEL = "ﾌｧｲﾙ名：";

// The line as it can stand on one row of 80 cells: tabs spaced out to their stops, a
// double-byte character kept whole or not at all, nothing past the last column; a lead byte
// whose second byte lies in the next piece shows as a space.
std::string fit_to_row(std::string_view text) {
  // Every byte added stands for one column, and a double-byte character for two of each, so the
  // size of the result is also the width it takes; draw_viewer_line relies on this.
  std::string out;
  int column = 0;
  for (size_t i = 0; i < text.size() && column < TEXT_COLUMNS;) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (b == '\t') {
      // A tab at column 3 goes to (3 / 8 + 1) * 8 = 8, five spaces; one at column 78 goes to 80,
      // two spaces.
      int stop = std::min(TEXT_COLUMNS, (column / TAB_STOP + 1) * TAB_STOP);
      out.append(static_cast<size_t>(stop - column), ' ');
      column = stop;
      ++i;
    } else if (is_sjis_lead(b)) {
      if (i + 1 >= text.size()) {
        out.push_back(' ');
        ++column;
        break;
      }
      if (column + 2 > TEXT_COLUMNS) break;
      out.append(text.substr(i, 2));
      column += 2;
      i += 2;
    } else {
      out.push_back(static_cast<char>(b));
      ++column;
      ++i;
    }
  }
  return out;
}

// Reads line `line` from its stored start.
std::string read_line(TextFile& file, const LineIndex& index, int line) {
  std::string text;
  // The piece size must be the one index_lines used, or the lines drawn would overlap or leave
  // gaps. A failed seek gives an empty line.
  if (file.seek(index.starts[static_cast<size_t>(line)])) file.gets(text, VIEWER_PIECE_BYTES);
  return text;
}

void draw_bars(Program& program) {
  Console& con = program.console;
  con.set_color(BAR_COLOR);
  for (int row : {1, 2, 25}) {
    con.locate(1, row);
    con.put_spaces(TEXT_COLUMNS);
  }
  con.print_at(27, 1, "%s", sj("★ファイルビュアー実行中★"));
  // Measured in Shift-JIS, where the label takes 4 + 2 + 2 = 8 bytes, leaving 72 for the path. The
  // format string below repeats the label and must stay equal to it.
  size_t label_bytes = sj(FILE_NAME_LABEL).size();
  std::string shown = fit_path_to_width(program.state.source_path, TEXT_COLUMNS - label_bytes);
  con.print_at(1, 2, sj("ﾌｧｲﾙ名：%s"), shown);
  con.print_at(12, 25, "%s", sj("Rup/Rdown：1画面ｽｸﾛｰﾙ       ↑↓：1行ｽｸﾛｰﾙ     　CR：戻る"));
  con.set_color(color::WHITE);
}

}  // namespace

LineIndex index_lines(TextFile& file) {
  LineIndex index;
  std::string piece;
  file.seek(0);
  while (!file.eof() && static_cast<int>(index.starts.size()) < VIEWER_MAX_LINES) {
    // Taken before the read, so it is where the piece begins: 200 bytes without a line feed give
    // starts at 0, 80 and 160.
    index.starts.push_back(file.tell());
    file.gets(piece, VIEWER_PIECE_BYTES);
  }
  return index;
}

void draw_viewer_line(Program& program, int row_offset, bool show_marks, std::string_view text) {
  Console& con = program.console;
  int row = VIEWER_FIRST_ROW + row_offset;
  bool line_end = text.ends_with('\n');
  if (line_end) text.remove_suffix(1);
  std::string shown = fit_to_row(text);
  con.print_at(1, row, "%s", shown);
  // A row filled to column 80 gets no mark, because the cursor has already wrapped and the mark
  // would land on the row below.
  if (line_end && shown.size() < static_cast<size_t>(TEXT_COLUMNS)) {
    if (show_marks) {
      con.set_color(MARK_COLOR);
      con.put_char(LINE_END_MARK);
    } else {
      // Overwrites a mark left from before SPACE switched them off.
      con.put_char(' ');
    }
  }
  con.set_color(color::WHITE);
}

void draw_viewer_page(Program& program, TextFile& file, const LineIndex& index, int top_line,
                      bool show_marks) {
  // Rows below the last line are left untouched, so a caller changing pages has to clear the area
  // first.
  for (int k = 0; k < VIEWER_TEXT_ROWS && top_line + k <= index.last_line(); ++k) {
    draw_viewer_line(program, k, show_marks, read_line(file, index, top_line + k));
  }
}

bool view_text_file(Program& program) {
  Console& con = program.console;
  std::optional<std::string> host = program.machine.dos.host_path(program.state.source_path);
  if (!host) return false;
  SourceText source = open_source_text(*host);
  if (!source.file) return false;
  TextFile& file = *source.file;
  LineIndex index = index_lines(file);

  Window window;
  open_window(con, window, 1, 1, TEXT_COLUMNS, 25, WS_BAND, color::WHITE, color::WHITE);
  blank_palette(program.graphics);
  draw_bars(program);

  int top_line = 0;
  bool show_marks = true;
  draw_viewer_page(program, file, index, top_line, show_marks);
  for (;;) {
    int key = wait_key(con);
    if (key == CR) break;
    bool room_below = top_line + VIEWER_TEXT_ROWS <= index.last_line();
    switch (key) {
      case UP:
        if (top_line == 0) break;
        scroll_rect(con, 1, VIEWER_FIRST_ROW, TEXT_COLUMNS, LAST_TEXT_ROW, 1);
        --top_line;
        draw_viewer_line(program, 0, show_marks, read_line(file, index, top_line));
        break;
      case DOWN:
        if (!room_below) break;
        scroll_rect(con, 1, VIEWER_FIRST_ROW, TEXT_COLUMNS, LAST_TEXT_ROW, -1);
        // Read before top_line moves on: this line becomes the bottom one, top_line + 21, after
        // the increment.
        draw_viewer_line(program, VIEWER_TEXT_ROWS - 1, show_marks,
                         read_line(file, index, top_line + VIEWER_TEXT_ROWS));
        ++top_line;
        break;
      case ROLL_DOWN:
        if (top_line == 0) break;
        top_line = std::max(0, top_line - VIEWER_TEXT_ROWS);
        con.clear_rect(1, VIEWER_FIRST_ROW, TEXT_COLUMNS, LAST_TEXT_ROW);
        draw_viewer_page(program, file, index, top_line, show_marks);
        break;
      case ROLL_UP:
        if (!room_below) break;
        top_line += VIEWER_TEXT_ROWS;
        con.clear_rect(1, VIEWER_FIRST_ROW, TEXT_COLUMNS, LAST_TEXT_ROW);
        draw_viewer_page(program, file, index, top_line, show_marks);
        break;
      case SPACE:
        show_marks = !show_marks;
        // No clearing is needed, as the text stays the same and only the cell after each line end
        // changes.
        draw_viewer_page(program, file, index, top_line, show_marks);
        break;
      default:
        break;
    }
  }
  // The reference `file` dangles from here on.
  source.file.reset();
  set_standard_palette(program.graphics, program.settings);
  close_window(con, window);
  return true;
}

}  // namespace soran
