// What the terminal sends when a key is pressed or the mouse is clicked, turned into what the
// machine's keyboard and mouse receive, as the window does it: the editing keys go through the
// key definitions in force, typed text (UTF-8) arrives as Shift-JIS, and the mouse's left and
// right buttons come from the terminal's mouse reports (the SGR form, and the older X10 form).
//
// The terminal sends an editing key as an escape sequence, which begins with ESC like the ESC
// key itself: an ESC at the end of what has come is kept until more comes, or until the host
// decides the terminal has gone quiet (`flush`), and is then the ESC key.
//
// No key or mouse report a terminal sends is longer than LONGEST_SEQUENCE bytes. A control
// sequence that goes on past that (a line fault, or something pasted) is not waited for: it is
// left out to its end, as a terminal leaves out a sequence it cannot parse, so that neither its
// bytes reach the program nor its length makes each read slower.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/keyboard.h"
#include "machine/mouse.h"

namespace soran {

struct TerminalInput {
  enum class Kind : uint8_t { Bytes, Edit, Mouse };
  Kind kind = Kind::Bytes;
  std::string bytes;          // Kind::Bytes: what the keyboard gets
  EditKey key = EditKey::Up;  // Kind::Edit
  bool right_button = false;  // Kind::Mouse
  bool down = false;
  // Kind::Mouse: the terminal's cell of the pointer, from 1 at the top left; 0 when the report
  // did not say (an X10 report beyond column or row 223).
  int column = 0;
  int row = 0;
  friend bool operator==(const TerminalInput&, const TerminalInput&) = default;
};

class KeyDecoder {
 public:
  // Knows the sequences that terminals of the xterm family and the Linux console send.
  KeyDecoder();

  // A sequence that the terminal's description names for an editing key (from terminfo).
  void add_sequence(std::string sequence, EditKey key);

  // Decodes what came in, keeping a sequence cut off at the end for the next call.
  std::vector<TerminalInput> feed(std::string_view bytes);
  // Decodes what is kept as it stands: a lone ESC is the ESC key.
  std::vector<TerminalInput> flush();
  bool pending() const { return !buffer_.empty(); }
  // How many bytes are kept for the next call: always fewer than LONGEST_SEQUENCE.
  size_t held() const { return buffer_.size(); }

  static constexpr size_t LONGEST_SEQUENCE = 32;

 private:
  enum class Match : uint8_t { None, Partial, Full };
  std::vector<TerminalInput> decode(bool at_end);
  // At buffer_[at], which is ESC: sees no further than LONGEST_SEQUENCE bytes, and starts
  // leaving out a control sequence that is longer.
  Match bounded_escape_sequence(size_t at, size_t& length, std::vector<TerminalInput>& out);
  // Leaves out the rest of an overlong control sequence from buffer_[at]; the index after it.
  size_t skip_overlong(size_t at);
  // At buffer_[at], which is ESC: what the sequence there is and how long it is.
  Match escape_sequence(size_t at, size_t& length, std::vector<TerminalInput>& out) const;
  Match mouse_report(size_t at, size_t& length, std::vector<TerminalInput>& out) const;

  std::string buffer_;
  bool skipping_ = false;  // inside an overlong control sequence
  std::vector<std::pair<std::string, EditKey>> sequences_;
};

// Delivers decoded input to the machine.
void apply(const TerminalInput& input, Keyboard& keyboard, Mouse& mouse);

}  // namespace soran
