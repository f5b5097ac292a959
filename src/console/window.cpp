/*
 * Draws pop-up windows over the text screen and puts back what they covered. Opening a window
 * saves its cells and two columns on either side, then sets up a context holding the client area,
 * cursor and colour; closing writes the saved cells back. Output functions work on the console's
 * current context, so a WindowSelection must make the window's context current around them.
 * Contexts count columns and rows from 0, while rectangles and the calls that take them count from
 * 1, which explains the many additions and subtractions of 1.
 */
#include "console/window.h"

#include <algorithm>
#include <array>
#include <new>

#include "text/sjis.h"

namespace soran {

namespace {

constexpr uint16_t SPACE_CELL = 0x0020;

// A 1-based inclusive rectangle.
struct Rect {
  int x1, y1, x2, y2;
  bool empty() const { return x2 < x1 || y2 < y1; }
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
};

// The result may be empty when the rectangle lies wholly off the screen, so callers test empty()
// before using its size. Columns 70..90 become 70..80.
Rect cut_to_screen(const Console& console, Rect r) {
  return Rect{std::max(r.x1, 1), std::max(r.y1, 1), std::min(r.x2, TEXT_COLUMNS), std::min(r.y2, console.rows())};
}

size_t saved_words(Rect r) { return r.empty() ? 0 : static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()) * 2; }

// The two columns beside a window that are saved with it.
Rect left_strip(Rect w) {
  // At the screen's edge the strip overlaps the window: with x1 = 2 it is columns 1..2. That does
  // no harm, since both copies are saved before anything is drawn and hold the same cells.
  int x = w.x1 < 3 ? 1 : w.x1 - 2;
  return Rect{x, w.y1, x + 1, w.y2};
}

Rect right_strip(Rect w) {
  int x = w.x2 > TEXT_COLUMNS - 2 ? TEXT_COLUMNS - 1 : w.x2 + 1;
  return Rect{x, w.y1, x + 1, w.y2};
}

Rect window_rect(const Window& w) { return Rect{w.x1, w.y1, w.x2, w.y2}; }

bool is_full_width_cell(uint16_t code) { return (code >> 8) != 0; }
bool is_right_half_cell(uint16_t code) { return (code & 0x8000) != 0; }

// Half of a full-width character beside the window would lose its other half under it: it
// becomes a space while the window is open (the strips bring it back).
void blank_cut_characters(Console& console, Rect r) {
  TextMemory& text = console.machine().text;
  for (int y = r.y1; y <= r.y2; ++y) {
    int row = y - 1;
    // Cells count from 0 here, so r.x1 - 2 is the column just left of the window and r.x2 the one
    // just right of it; the edge tests keep both on the screen.
    if (r.x1 > 1 && is_full_width_cell(text.cell(r.x1 - 2, row).code)) text.set_code(r.x1 - 2, row, SPACE_CELL);
    if (r.x2 < TEXT_COLUMNS && is_right_half_cell(text.cell(r.x2, row).code)) text.set_code(r.x2, row, SPACE_CELL);
  }
}

void append(SavedCells& to, const SavedCells& cells) { to.insert(to.end(), cells.begin(), cells.end()); }

// The offset is derived from column and row, so the three are set together; changing one alone
// would leave them disagreeing.
void set_context_cursor(ConsoleContext& c, int column, int row) {
  c.column = static_cast<int16_t>(column);
  c.row = static_cast<int16_t>(row);
  c.offset = cell_offset(column, row);
}

}  // namespace

// ---- windows ------------------------------------------------------------------------------

void set_far_buffers(Console& console, int on) {
  // A zero leaves the setting as it is; it does not switch it off.
  if (on != 0) console.far_buffers = true;
}

int open_window(Console& console, Window& window, int x1, int y1, int x2, int y2, int style, ColorValue body,
                ColorValue border) {
  Rect r = cut_to_screen(console, Rect{x1, y1, x2, y2});
  if (r.empty()) return -1;

  // The save buffer: a flag byte and four bytes for every cell of the rectangle and its strips.
  size_t bytes = 1 + 4 * static_cast<size_t>(r.height()) * static_cast<size_t>(r.width() + 4);
  // For a window of 20 columns by 5 rows this is 1 + 4 * 5 * 24 = 481 bytes. Both this refusal and
  // the next leave the window and the screen unchanged.
  if (bytes > console.save_buffer_limit) return -1;
  SavedCells save;
  try {
    save.reserve(saved_words(r) + saved_words(left_strip(r)) + saved_words(right_strip(r)));
  } catch (const std::bad_alloc&) {
    return -1;
  }

  window.x1 = static_cast<int16_t>(r.x1);
  window.x2 = static_cast<int16_t>(r.x2);
  window.y1 = static_cast<int16_t>(r.y1);
  window.y2 = static_cast<int16_t>(r.y2);

  ConsoleContext& c = window.context;
  bool plain = (style & WS_PLAIN) != 0;
  // A framed window keeps its border out of the client area: columns 10..30 give left 10 and right
  // 28 counted from 0, which are screen columns 11..29. A plain one uses its whole rectangle.
  int inset = plain ? 0 : 1;
  c.left = static_cast<int16_t>(r.x1 - 1 + inset);
  c.top = static_cast<int16_t>(r.y1 - 1 + inset);
  c.right = static_cast<int16_t>(r.x2 - 1 - inset);
  c.bottom = static_cast<int16_t>(r.y2 - 1 - inset);
  set_context_cursor(c, c.left, c.top);
  c.pending_wrap = 0;

  // Saving must come before the drawing below, and in this order (window, left strip, right
  // strip), because close_window cuts the buffer up in the same order.
  append(save, save_rect(console, r.x1, r.y1, r.x2, r.y2));
  Rect left = left_strip(r);
  Rect right = right_strip(r);
  append(save, save_rect(console, left.x1, left.y1, left.x2, left.y2));
  append(save, save_rect(console, right.x1, right.y1, right.x2, right.y2));
  window.save = std::move(save);
  window.saved = true;

  // A window less than three cells wide or high is saved and counts as open, but nothing is drawn
  // for it.
  if (r.x2 - r.x1 >= 2 && r.y2 - r.y1 >= 2) {
    blank_cut_characters(console, r);
    console.clear_rect(r.x1, r.y1, r.x2, r.y2);
    if (plain) {
      console.color_rect(r.x1, r.y1, r.x2, r.y2, body);
    } else {
      console.color_rect(r.x1, r.y1, r.x2, r.y1, border);
      console.color_rect(r.x1, r.y1, r.x1, r.y2, border);
      console.color_rect(r.x1, r.y2, r.x2, r.y2, border);
      console.color_rect(r.x2, r.y1, r.x2, r.y2, border);
      console.color_rect(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1, body);
    }
  }
  c.attr = color_to_attr(body);
  return 0;
}

int close_window(Console& console, Window& window) {
  // Closing twice is harmless: the second call finds nothing saved and leaves the screen alone.
  // Windows that overlap must be closed in the reverse order of opening, or an older picture is
  // written over a newer one.
  if (!window.saved) return 0;
  Rect r = window_rect(window);
  Rect parts[] = {r, left_strip(r), right_strip(r)};
  size_t at = 0;
  for (const Rect& p : parts) {
    size_t n = saved_words(p);
    if (at + n > window.save.size()) break;
    SavedCells cells(window.save.begin() + static_cast<std::ptrdiff_t>(at),
                     window.save.begin() + static_cast<std::ptrdiff_t>(at + n));
    restore_rect(console, p.x1, p.y1, p.x2, p.y2, cells);
    at += n;
  }
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  SavedCells().swap(window.save);
  window.saved = false;
  return 0;
}

// The console works on a copy of the window's context until the destructor copies it back, so
// cursor, colour and waiting wrap carry over to the next selection. Nested selections must end in
// reverse order, and the window must outlive its selection.
WindowSelection::WindowSelection(Console& console, Window& window)
    : console_(console), window_(window), previous_(console.context()) {
  console_.context() = window_.context;
}

WindowSelection::~WindowSelection() {
  window_.context = console_.context();
  console_.context() = previous_;
}

void window_clear(Console& console, Window& window) {
  WindowSelection selected(console, window);
  console.clear_area();
}

void window_put_string_at(Console& console, Window& window, int x, int y, std::string_view text) {
  WindowSelection selected(console, window);
  window_locate(console, x, y);
  window_put_string(console, text);
}

void window_title(Console& console, Window& window, int edge, ColorValue color, std::string_view text) {
  size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  int len = std::min(static_cast<int>(text.size()), window.x2 - window.x1 - 1);
  // Centres the title: in columns 10..29 a text of 6 bytes starts at (10 + 29 - 6 + 1) / 2 = 17,
  // leaving 7 cells on each side.
  int column = (window.x1 + window.x2 - len + 1) / 2;
  console.print_at_color(column, edge == 0 ? window.y1 : window.y2, color, "%s", text);
}

// ---- output in the current context --------------------------------------------------------

namespace {

// A framed window two columns wide gets right = left - 1, so it has no client area and
// window_put_char ignores its output.
bool has_client_area(const ConsoleContext& c) { return c.left <= c.right && c.top <= c.bottom; }

// The client area's rows move up one; the last is cleared and the cursor goes to its start.
void scroll_client(Console& console) {
  ConsoleContext& c = console.context();
  // The second row, c.top + 2 counted from 1, moves to the first. With a single row the source is
  // empty, nothing is copied, and the clearing below does all the work.
  copy_rect(console, c.left + 1, c.top + 2, c.right + 1, c.bottom + 1, c.left + 1, c.top + 1);
  console.clear_rect(c.left + 1, c.bottom + 1, c.right + 1, c.bottom + 1);
  set_context_cursor(c, c.left, c.bottom);
  c.pending_wrap = 0;
}

void next_client_row(Console& console) {
  ConsoleContext& c = console.context();
  if (c.row < c.bottom) {
    set_context_cursor(c, c.left, c.row + 1);
  } else {
    scroll_client(console);
  }
}

// Past the right edge: the next row, or on the last row a wrap that waits for the next output.
void after_client_write(Console& console) {
  ConsoleContext& c = console.context();
  if (c.column > c.right) {
    if (c.row < c.bottom) {
      set_context_cursor(c, c.left, c.row + 1);
    } else {
      // Scrolling at once would push the top row out as soon as the last cell is filled. The
      // cursor stays on the edge instead, and the next character scrolls first.
      set_context_cursor(c, c.right, c.row);
      c.pending_wrap = 1;
    }
  } else {
    // The callers advance only the column, so the offset is brought back in step here.
    c.offset = cell_offset(c.column, c.row);
  }
}

void client_full_width(Console& console, uint8_t lead, uint8_t trail) {
  ConsoleContext& c = console.context();
  // The scroll puts the cursor at the start of the last row, so it must come before the edge test,
  // which would otherwise see the old column.
  if (c.pending_wrap != 0) scroll_client(console);
  if (c.column >= c.right) next_client_row(console);  // a full-width character never starts on the edge
  FullWidthWords words = full_width_words(lead, trail);
  console.write_cell(c.column, c.row, words.left, c.attr);
  if (c.column + 1 <= c.right) {  // a client area one column wide has no room for the right half
    console.write_cell(c.column + 1, c.row, words.right, c.attr);
  }
  c.column = static_cast<int16_t>(c.column + 2);
  after_client_write(console);
}

}  // namespace

void window_locate(Console& console, int x, int y) {
  ConsoleContext& c = console.context();
  // Counts from 1 inside the client area: with low 10 and high 28, 5 gives 14 and 40 stops at 28.
  // Zero gives 9, the cell before the area, and a negative value gives 10. The clamp catches the
  // -1 that zero gives when low is 0.
  auto place = [](int v, int low, int high) {
    if (v < 0) return low;
    if (v == 0) return low - 1;
    return std::min(low + v - 1, high);
  };
  int column = std::clamp(place(x, c.left, c.right), 0, TEXT_COLUMNS - 1);
  int row = std::clamp(place(y, c.top, c.bottom), 0, console.rows() - 1);
  set_context_cursor(c, column, row);
  c.pending_wrap = 0;
  console.locate(column + 1, row + 1);
}

void window_put_char(Console& console, uint8_t byte) {
  ConsoleContext& c = console.context();
  if (!has_client_area(c)) return;
  // The lead byte waits in the console between calls, so a full-width character may arrive split
  // over two strings. Whatever byte comes next is taken as its trail.
  uint8_t& held = console.held_lead_byte();
  if (held != 0) {
    uint8_t lead = held;
    held = 0;
    client_full_width(console, lead, byte);
    return;
  }
  if (is_sjis_lead(byte)) {
    held = byte;
    return;
  }
  if (byte == 0x0B || byte == 0x0C) return;
  // A waiting wrap is carried out before control codes too, so a CR after a full last row lands on
  // a fresh row.
  if (c.pending_wrap != 0) scroll_client(console);
  switch (byte) {
    case 0x09: {
      int n = TAB_WIDTH - (c.column - c.left + 1) % TAB_WIDTH;
      // The spaces pass through this function again, so a tab near the right edge wraps and
      // scrolls as typed spaces do.
      for (int i = 0; i < n; ++i) window_put_char(console, ' ');
      return;
    }
    case 0x0D:
      set_context_cursor(c, c.left, c.row);
      return;
    case 0x0A:
      next_client_row(console);
      return;
    case 0x08:
      // Only the cursor moves; the cell keeps its character, and the left edge stops it.
      if (c.column > c.left) set_context_cursor(c, c.column - 1, c.row);
      return;
    case 0x07:
      console.machine().bell();
      return;
    default:
      break;
  }
  console.write_cell(c.column, c.row, byte, c.attr);
  c.column = static_cast<int16_t>(c.column + 1);
  after_client_write(console);
}

void window_put_string(Console& console, std::string_view text) {
  for (char ch : text) {
    if (ch == '\0') break;
    window_put_char(console, static_cast<uint8_t>(ch));
  }
  const ConsoleContext& c = console.context();
  // window_put_char changes only the context, so the console's cursor is placed once, after the
  // whole string.
  console.locate(c.column + 1, c.row + 1);
}

// ---- rectangles ---------------------------------------------------------------------------

SavedCells save_rect(const Console& console, int x1, int y1, int x2, int y2) {
  Rect r = cut_to_screen(console, Rect{x1, y1, x2, y2});
  SavedCells cells;
  if (r.empty()) return cells;
  cells.reserve(saved_words(r));
  const TextMemory& text = console.machine().text;
  // Each row is stored as all its codes, then all its attributes: with 3 columns, words 0..2 are
  // codes, 3..5 attributes, and the next row begins at 6. restore_rect reads the same layout.
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) cells.push_back(text.cell(x - 1, y - 1).code);
    for (int x = r.x1; x <= r.x2; ++x) cells.push_back(text.cell(x - 1, y - 1).attr);
  }
  return cells;
}

void restore_rect(Console& console, int x1, int y1, int x2, int y2, const SavedCells& cells) {
  Rect r = cut_to_screen(console, Rect{x1, y1, x2, y2});
  if (r.empty() || cells.size() != saved_words(r)) return;  // not the cells of this rectangle
  TextMemory& text = console.machine().text;
  size_t w = static_cast<size_t>(r.width());
  size_t at = 0;
  for (int y = r.y1; y <= r.y2; ++y, at += 2 * w) {
    for (size_t i = 0; i < w; ++i) {
      int x = r.x1 - 1 + static_cast<int>(i);
      text.set_cell(x, y - 1, TextCell{cells[at + i], static_cast<uint8_t>(cells[at + w + i])});
    }
  }
}

void copy_rect(Console& console, int x1, int y1, int x2, int y2, int dx, int dy) {
  Rect r = cut_to_screen(console, Rect{x1, y1, x2, y2});
  if (r.empty()) return;
  // When the source loses columns or rows at its left or top, the target shifts by as many: x1 =
  // -1 with dx = 5 copies from column 1 to column 7.
  dx += r.x1 - x1;
  dy += r.y1 - y1;
  TextMemory& text = console.machine().text;
  std::array<TextCell, TEXT_COLUMNS> row{};
  int h = r.height();
  int w = r.width();
  // Moving up copies the top row first and moving down the bottom row first, so no source row is
  // overwritten before it is read. The row buffer does the same for sideways overlap.
  bool from_top = dy < r.y1;  // so that overlapping moves stay intact
  for (int k = 0; k < h; ++k) {
    int i = from_top ? k : h - 1 - k;
    for (int j = 0; j < w; ++j) row[static_cast<size_t>(j)] = text.cell(r.x1 - 1 + j, r.y1 - 1 + i);
    for (int j = 0; j < w; ++j) {
      int x = dx - 1 + j;
      int y = dy - 1 + i;
      if (console.on_screen(x, y)) text.set_cell(x, y, row[static_cast<size_t>(j)]);
    }
  }
}

void scroll_rect(Console& console, int x1, int y1, int x2, int y2, int n) {
  int h = y2 - y1 + 1;
  if (n == 0 || h <= 0 || x2 < x1) return;
  if (n >= h || -n >= h) {  // everything moves out: all of it is left empty
    console.clear_rect(x1, y1, x2, y2);
    return;
  }
  // Positive n moves the rows down, negative up. For rows 5..10, n = 2 copies 5..8 to 7..10 and
  // clears 5..6; n = -2 copies 7..10 to 5..8 and clears 9..10.
  if (n > 0) {
    copy_rect(console, x1, y1, x2, y2 - n, x1, y1 + n);
    console.clear_rect(x1, y1, x2, y1 + n - 1);
  } else {
    copy_rect(console, x1, y1 - n, x2, y2, x1, y1);
    console.clear_rect(x1, y2 + n + 1, x2, y2);
  }
}

int draw_box(Console& console, int x1, int y1, int x2, int y2) {
  // A box needs at least one cell inside its lines; a smaller one is refused before anything is
  // drawn.
  if (x2 - x1 < 2 || y2 - y1 < 2) return -1;
  CellAttr a = console.context().attr;
  auto put = [&](int x, int y, uint16_t code) { console.write_cell(x - 1, y - 1, code, a); };
  for (int x = x1 + 1; x <= x2 - 1; ++x) {
    put(x, y1, 0x95);
    put(x, y2, 0x95);
  }
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    put(x1, y, 0x96);
    put(x2, y, 0x96);
  }
  put(x1, y1, 0x9C);
  put(x2, y1, 0x9D);
  put(x1, y2, 0x9E);
  put(x2, y2, 0x9F);
  return 0;
}

}  // namespace soran
