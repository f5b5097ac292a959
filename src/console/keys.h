// The keyboard as the program reads it: DOS console characters, one byte at a time. What the
// editing keys send is whatever the console's key-definition table says; the program sets the
// roll keys at start and puts its own editing codes in force during line input.
//
// A poll that finds no key gives 0. A full-width character typed through the input method
// arrives as two successive bytes, its Shift-JIS lead and trail bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace soran {

class Console;

// Key codes outside line input (the arrows are the console's own definitions).
constexpr int LEFT = 0x08;  // the left arrow, and BS, which sends the same code
constexpr int DOWN = 0x0A;
constexpr int UP = 0x0B;
constexpr int RIGHT = 0x0C;
constexpr int CR = 0x0D;
constexpr int ESC = 0x1B;
constexpr int SPACE = 0x20;
constexpr int ROLL_UP = 0xB3;    // as defined by the program at start
constexpr int ROLL_DOWN = 0xBC;  // as defined by the program at start

// Key codes inside line input, while the editing-code table is in force.
constexpr int ED_LEFT = 0x13;
constexpr int ED_RIGHT = 0x04;
constexpr int ED_UP = 0x05;
constexpr int ED_DOWN = 0x18;
constexpr int ED_INS = 0x16;
constexpr int ED_DEL = 0x07;
constexpr int ED_ROLL_UP = 0x12;
constexpr int ED_ROLL_DOWN = 0x03;
constexpr int ED_CLEAR = 0x19;  // CTRL+Y
constexpr int BS = 0x08;        // not redefined

// Key numbers of the editing keys in the console's definition table.
constexpr int KEY_ROLL_UP = 0x15;
constexpr int KEY_ROLL_DOWN = 0x16;
constexpr int KEY_INS = 0x17;
constexpr int KEY_DEL = 0x18;
constexpr int KEY_UP = 0x19;
constexpr int KEY_LEFT = 0x1A;
constexpr int KEY_RIGHT = 0x1B;
constexpr int KEY_DOWN = 0x1C;
constexpr int EDIT_KEY_COUNT = 8;  // key numbers 15h..1Ch

// One key's definition: up to 5 bytes and a NUL in a 6-byte slot.
using KeyDefinition = std::array<char, 6>;

// The editing-code table: for key numbers 15h..1Ch in order, one code byte followed by zeros.
using EditKeyTable = std::array<KeyDefinition, EDIT_KEY_COUNT>;

constexpr EditKeyTable EDIT_KEY_CODES = {{
    {ED_ROLL_UP, 0, 0, 0, 0, 0},
    {ED_ROLL_DOWN, 0, 0, 0, 0, 0},
    {ED_INS, 0, 0, 0, 0, 0},
    {ED_DEL, 0, 0, 0, 0, 0},
    {ED_UP, 0, 0, 0, 0, 0},
    {ED_LEFT, 0, 0, 0, 0, 0},
    {ED_RIGHT, 0, 0, 0, 0, 0},
    {ED_DOWN, 0, 0, 0, 0, 0},
}};

// The definitions found before the editing codes replaced them, and whether the editing codes
// are in force. Lives in the Console for the whole run.
struct EditKeyState {
  EditKeyTable saved{};
  bool assigned = false;
};

// The next character if one is waiting, else 0; never waits.
int poll_key(Console& console);
// Waits for the next character.
int wait_key(Console& console);

// The console sends `definition` (cut at a NUL and to 5 bytes) for the key from now on.
void set_key_definition(Console& console, int key_number, std::string_view definition);
// The key's current definition, NUL-padded.
KeyDefinition get_key_definition(Console& console, int key_number);

// Puts the editing-code table in force, keeping the definitions it replaces.
void assign_edit_keys(Console& console);
// Puts the kept definitions back.
void restore_edit_keys(Console& console);

// Start-up: the roll keys send the single codes ROLL_UP and ROLL_DOWN from now on (they stay so
// after the program ends).
void assign_roll_keys(Console& console);

// The text of a definition slot, up to its NUL.
std::string_view definition_text(const KeyDefinition& definition);

}  // namespace soran
