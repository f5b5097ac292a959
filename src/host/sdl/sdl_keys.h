// What the window's keyboard events send to the machine. Keys that produce characters arrive
// as text from SDL (and from the system's input method); the keys handled here are the ones
// that produce no text: RETURN, ESC, BS, TAB, the editing keys and CTRL with a letter.
#pragma once

#include <SDL.h>
#include <string>

#include "machine/keyboard.h"

namespace soran {

struct KeyAction {
  enum class Kind { None, Bytes, Edit };
  Kind kind = Kind::None;
  std::string bytes;         // Kind::Bytes
  EditKey key = EditKey::Up;  // Kind::Edit: sends the key's definition in force
};

// The action of a key going down. Printable keys give None: their character comes as text.
KeyAction key_action(const SDL_Keysym& key);

// The mouse wheel turns pages as the roll keys do: a notch towards the person (the text moves
// up) is ROLL UP, onwards; a notch away is ROLL DOWN. A wheel that spins on gives a few presses
// at most per event, so that the program is not flooded.
struct WheelTurn {
  EditKey key = EditKey::RollUp;
  int presses = 0;
};
constexpr int WHEEL_MOST_PRESSES = 3;
WheelTurn wheel_turn(const SDL_MouseWheelEvent& wheel);

// Text from SDL as the bytes the machine gets: Shift-JIS, a full-width character as its two
// bytes; a character that has no Shift-JIS code is left out.
std::string text_input_bytes(const char* utf8);

// Delivers the action to the keyboard.
void apply(const KeyAction& action, Keyboard& keyboard);

}  // namespace soran
