// Line input: a Shift-JIS string edited in place inside a rectangular field of the text screen.
// The text flows through the field row by row and never splits a full-width character across
// rows (a lead byte that would fall on the last column leaves a blank there and moves on to
// the next row). The user moves by character, deletes, inserts or overwrites, and ends the
// input with any control key, which is handed back to the caller.
//
// While the input runs the editing keys send the editing codes (keys.h); they are put back at
// the end, as are the cursor mode and the current colour.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.h"

namespace soran {

constexpr int LINE_INPUT_MAX = 1023;            // bytes a text can hold
constexpr ColorValue LINE_INPUT_FILL_COLOR = 7;  // the colour of the blanks after the text

// Edits `text` within the field (left, top)..(right, bottom), 1-based and inclusive, keeping it
// at most max_len bytes (1..1023). `text_color` 0 keeps the colour current at the call. Returns
// the key that ended the input: a control byte, or the byte typed when the text reached
// max_len. A text that comes in longer than max_len is cut to it, never inside a character.
//
// With `start` TypingReplaces, the text that comes in is a suggestion: RETURN takes it as it
// stands, an editing key (an arrow, DEL, BS, INS) edits it, and a character typed first
// replaces it whole, as a field whose text is selected does.
enum class InputStart { Edit, TypingReplaces };
int input_line(Console& console, std::string& text, int max_len, int left, int top, int right, int bottom,
               ColorValue text_color, InputStart start = InputStart::Edit);

// The state of one input.
//
// One case is left open by the rules of overwriting: a full-width character typed over a
// single-byte character that is directly followed by a full-width character. Its trail byte
// replaces the first byte of the following character; the byte left over from that character
// becomes a space, just as the second byte of a full-width character does when a single-byte
// character is typed over its first byte. So the text keeps its length and its layout on the
// screen, and never holds a lone trail byte.
//
// A full-width character that would not fit in max_len (its lead byte on the last byte) is not
// taken: the bell sounds and the input goes on, so the text never ends in half a character.
// When inserting pushes the last byte out of a full text and that byte was the trail of a
// full-width character, its lead byte goes with it.
class LineEditor {
 public:
  LineEditor(Console& console, std::string& text, int max_len, int left, int top, int right, int bottom,
             ColorValue text_color);
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  int run();
  // The text that comes in is replaced whole by a character typed before any editing key.
  void set_typing_replaces(bool replaces) { typing_replaces_ = replaces; }

 private:
  enum class Blanking { None, ToRowEnd, ToFieldEnd };
  struct Position {
    int column = 1;
    int row = 1;
  };

  int len() const { return static_cast<int>(text_.size()); }
  void fill_widths();
  void draw(int from, Blanking blanking);
  void blank_cells(int column, int row, int last_column);
  void blank_after_end(Position old_end);
  int redraw_start(int index) const;
  void erase(int at, int count);
  void type(uint8_t byte);
  void put_bytes(const uint8_t* bytes, int n);

  Console& console_;
  std::string& text_;
  int max_len_;
  int left_;
  int top_;
  int right_;
  int bottom_;
  int width_;
  CellAttr text_attr_;
  CellAttr fill_attr_;
  int cursor_ = 0;
  bool insert_ = false;
  bool typing_replaces_ = false;
  std::array<uint8_t, LINE_INPUT_MAX + 3> widths_{};  // room for an insertion before the cut
  std::array<Position, LINE_INPUT_MAX + 1> positions_{};
};

}  // namespace soran
