#include "console/line_input.h"

#include <algorithm>

#include "console/keys.h"
#include "text/sjis.h"

namespace soran {

namespace {

// The text as the editor can hold it: up to a NUL, as a C buffer ends, and at most max_len
// bytes of whole characters (a lead byte with nothing after it is not a character).
void cut_to_whole_characters(std::string& text, int max_len) {
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  size_t i = 0;
  while (i < text.size()) {
    size_t w = is_sjis_lead(static_cast<uint8_t>(text[i])) ? 2 : 1;
    if (i + w > text.size() || i + w > static_cast<size_t>(max_len)) break;
    i += w;
  }
  text.resize(i);
}

// Puts the cursor mode, the colour and the editing keys back however the input ends.
class InputGuard {
 public:
  explicit InputGuard(Console& console)
      : console_(console), mode_(console.get_cursor_mode()), color_(console.get_color()) {
    if (!console.edit_keys().assigned) {
      assign_edit_keys(console);
      assigned_here_ = true;
    }
  }
  ~InputGuard() {
    if (assigned_here_) restore_edit_keys(console_);
    console_.set_cursor_mode(mode_);
    console_.set_color(color_);
  }
  InputGuard(const InputGuard&) = delete;
  InputGuard& operator=(const InputGuard&) = delete;

 private:
  Console& console_;
  int mode_;
  ColorValue color_;
  bool assigned_here_ = false;
};

}  // namespace

LineEditor::LineEditor(Console& console, std::string& text, int max_len, int left, int top, int right, int bottom,
                       ColorValue text_color)
    : console_(console),
      text_(text),
      max_len_(std::clamp(max_len, 1, LINE_INPUT_MAX)),
      left_(std::clamp(left, 1, TEXT_COLUMNS - 1)),
      top_(std::max(top, 1)),
      // At least two columns, so that a full-width character fits on a row.
      right_(std::clamp(right, left_ + 1, TEXT_COLUMNS)),
      bottom_(std::max(bottom, top_)),
      width_(right_ - left_ + 1),
      text_attr_(color_to_attr(text_color == 0 ? console.get_color() : text_color)),
      fill_attr_(color_to_attr(LINE_INPUT_FILL_COLOR)) {
  cut_to_whole_characters(text_, max_len_);
  positions_[0] = Position{left_, top_};
}

int input_line(Console& console, std::string& text, int max_len, int left, int top, int right, int bottom,
               ColorValue text_color, InputStart start) {
  LineEditor editor(console, text, max_len, left, top, right, bottom, text_color);
  editor.set_typing_replaces(start == InputStart::TypingReplaces);
  return editor.run();
}

void LineEditor::fill_widths() {
  int i = 0;
  while (i < len()) {
    if (is_sjis_lead(static_cast<uint8_t>(text_[static_cast<size_t>(i)])) && i + 1 < len()) {
      widths_[static_cast<size_t>(i)] = 2;
      widths_[static_cast<size_t>(i + 1)] = 1;
      i += 2;
    } else {
      widths_[static_cast<size_t>(i)] = 1;
      ++i;
    }
  }
}

int LineEditor::run() {
  InputGuard guard(console_);
  insert_ = false;
  cursor_ = 0;
  fill_widths();
  draw(0, Blanking::ToFieldEnd);

  for (;;) {
    // The cursor never rests on the second byte of a full-width character.
    if (cursor_ > 0 && widths_[static_cast<size_t>(cursor_ - 1)] == 2) --cursor_;
    int previous = cursor_ > 1 ? widths_[static_cast<size_t>(cursor_ - 2)] : 1;
    int current = cursor_ < len() ? widths_[static_cast<size_t>(cursor_)] : 1;
    const Position& at = positions_[static_cast<size_t>(cursor_)];
    console_.locate(at.column, at.row);

    int key = 0;
    while ((key = poll_key(console_)) == 0) {
    }

    switch (key) {
      case ED_CLEAR:
        text_.clear();
        cursor_ = 0;
        draw(0, Blanking::ToFieldEnd);
        break;
      case ED_DEL:
        if (cursor_ < len()) {
          Position old_end = positions_[static_cast<size_t>(len())];
          erase(cursor_, current);
          draw(redraw_start(cursor_), Blanking::ToRowEnd);
          blank_after_end(old_end);
        }
        break;
      case BS:
        if (cursor_ > 0) {
          Position old_end = positions_[static_cast<size_t>(len())];
          cursor_ -= previous;
          erase(cursor_, previous);
          draw(redraw_start(cursor_), Blanking::ToRowEnd);
          blank_after_end(old_end);
        }
        break;
      case ED_INS:
        insert_ = !insert_;
        console_.set_cursor_mode(insert_ ? Console::CURSOR_SHOWN_BLINKING : Console::CURSOR_SHOWN);
        break;
      case ED_LEFT:
        if (cursor_ > 0) cursor_ -= previous;
        break;
      case ED_RIGHT:
        if (cursor_ < len()) cursor_ += current;
        break;
      case ED_DOWN:
        if (cursor_ + width_ < len()) cursor_ += width_;
        break;
      case ED_UP:
        if (cursor_ >= width_) cursor_ -= width_;
        break;
      default:
        if (key < 0x20 || key == 0x7F) return key;
        if (typing_replaces_) {
          text_.clear();
          cursor_ = 0;
          draw(0, Blanking::ToFieldEnd);
        }
        type(static_cast<uint8_t>(key));
        break;
    }
    typing_replaces_ = false;
    if (cursor_ >= max_len_) return key;
  }
}

// ---- editing ------------------------------------------------------------------------------

void LineEditor::erase(int at, int count) {
  int old_len = len();
  text_.erase(static_cast<size_t>(at), static_cast<size_t>(count));
  std::copy(widths_.begin() + at + count, widths_.begin() + old_len, widths_.begin() + at);
}

void LineEditor::type(uint8_t byte) {
  uint8_t bytes[2] = {byte, 0};
  int n = 1;
  if (is_sjis_lead(byte)) {
    bytes[1] = static_cast<uint8_t>(wait_key(console_));
    n = 2;
  }
  if (cursor_ + n > max_len_) {  // half of it would lie beyond the text's room
    console_.machine().bell();
    return;
  }
  Position old_end = positions_[static_cast<size_t>(len())];
  int first = cursor_;
  put_bytes(bytes, n);
  cursor_ += n;
  draw(redraw_start(first), Blanking::None);
  blank_after_end(old_end);
}

void LineEditor::put_bytes(const uint8_t* bytes, int n) {
  auto at = [](int i) { return static_cast<size_t>(i); };
  char lead = static_cast<char>(bytes[0]);
  char trail = static_cast<char>(bytes[1]);
  if (cursor_ == len()) {
    text_.push_back(lead);
    if (n == 2) text_.push_back(trail);
  } else if (insert_) {
    int old_len = len();
    text_.insert(at(cursor_), reinterpret_cast<const char*>(bytes), at(n));
    std::copy_backward(widths_.begin() + cursor_, widths_.begin() + old_len, widths_.begin() + old_len + n);
    widths_[at(cursor_)] = static_cast<uint8_t>(n);
    if (n == 2) widths_[at(cursor_ + 1)] = 1;
    if (len() > max_len_) {
      text_.resize(at(max_len_));  // the last bytes fall off
      if (widths_[at(max_len_ - 1)] == 2) text_.resize(at(max_len_ - 1));  // and never half a character
    }
  } else if (n == 1) {
    if (widths_[at(cursor_)] == 2) {
      text_[at(cursor_ + 1)] = ' ';  // the rest of the character it replaces
      widths_[at(cursor_ + 1)] = 1;
    }
    text_[at(cursor_)] = lead;
  } else {
    text_[at(cursor_)] = lead;
    if (widths_[at(cursor_)] == 2) {
      text_[at(cursor_ + 1)] = trail;
    } else if (cursor_ + 1 == len()) {
      text_.push_back(trail);
    } else {
      // Over a single-byte character followed by a full-width one: the trail takes that
      // character's first byte and its second byte is left a space.
      if (widths_[at(cursor_ + 1)] == 2) {
        text_[at(cursor_ + 2)] = ' ';
        widths_[at(cursor_ + 2)] = 1;
      }
      text_[at(cursor_ + 1)] = trail;
    }
  }
  widths_[at(cursor_)] = static_cast<uint8_t>(n);
  if (n == 2) widths_[at(cursor_ + 1)] = 1;
}

// ---- drawing ------------------------------------------------------------------------------

// Where a redraw for a change at `index` starts: one character earlier when the change stands
// at the start of a row below the top, since the change can pull a character back from there.
int LineEditor::redraw_start(int index) const {
  const Position& p = positions_[static_cast<size_t>(index)];
  if (index == 0 || p.column != left_ || p.row <= top_) return index;
  int start = index - 1;
  if (start > 0 && widths_[static_cast<size_t>(start - 1)] == 2) --start;
  return start;
}

void LineEditor::blank_cells(int column, int row, int last_column) {
  for (int c = column; c <= last_column; ++c) console_.write_cell(c - 1, row - 1, ' ', fill_attr_);
}

void LineEditor::draw(int from, Blanking blanking) {
  console_.set_cursor_mode(1);
  Position p = positions_[static_cast<size_t>(from)];
  int column = p.column;
  int row = p.row;
  int i = from;
  while (i < len()) {
    if (column > right_) {
      column = left_;
      ++row;
    }
    size_t k = static_cast<size_t>(i);
    uint8_t byte = static_cast<uint8_t>(text_[k]);
    if (widths_[k] == 2) {
      if (column == right_) {  // no room for both halves: a blank, and on to the next row
        blank_cells(column, row, column);
        column = left_;
        ++row;
      }
      positions_[k] = Position{column, row};
      positions_[k + 1] = Position{column + 1, row};
      FullWidthWords words = full_width_words(byte, static_cast<uint8_t>(text_[k + 1]));
      console_.write_cell(column - 1, row - 1, words.left, text_attr_);
      console_.write_cell(column, row - 1, words.right, text_attr_);
      column += 2;
      i += 2;
    } else {
      positions_[k] = Position{column, row};
      console_.write_cell(column - 1, row - 1, byte, text_attr_);
      ++column;
      ++i;
    }
  }
  if (column > right_) {
    column = left_;
    ++row;
  }
  positions_[static_cast<size_t>(len())] = Position{column, row};

  // The blanks after the text stay inside the field.
  if (blanking != Blanking::None && row <= bottom_) blank_cells(column, row, right_);
  if (blanking == Blanking::ToFieldEnd) {
    for (int r = row + 1; r <= bottom_; ++r) blank_cells(left_, r, right_);
  }
  console_.set_cursor_mode(2);
}

// A change that made the text end earlier than before leaves the cells between the new end and
// the old one blank, so that nothing of the old text stays on the screen.
void LineEditor::blank_after_end(Position old_end) {
  Position end = positions_[static_cast<size_t>(len())];
  int row = end.row;
  int column = end.column;
  while (row <= bottom_ && (row < old_end.row || (row == old_end.row && column < old_end.column))) {
    int last = row < old_end.row ? right_ : old_end.column - 1;
    if (column <= last) blank_cells(column, row, last);
    ++row;
    column = left_;
  }
}

}  // namespace soran
