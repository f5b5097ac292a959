// The keyboard of the substitute machine, as the DOS console shows it to a program: a queue of
// bytes, and a definition table that says which bytes each editing key sends.
//
// A host turns what the person types into bytes: ordinary keys and input-method text go in as
// bytes (a full-width character as its two Shift-JIS bytes); the editing keys go in through
// `press_edit_key`, which sends the key's current definition.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace soran {

// Key numbers of the editing keys in the console's definition table.
enum class EditKey : uint8_t {
  RollUp = 0x15,
  RollDown = 0x16,
  Ins = 0x17,
  Del = 0x18,
  Up = 0x19,
  Left = 0x1A,
  Right = 0x1B,
  Down = 0x1C,
};

constexpr int FIRST_EDIT_KEY = 0x15;
constexpr int LAST_EDIT_KEY = 0x1C;
constexpr size_t KEY_DEFINITION_MAX = 5;  // bytes a definition can hold (plus NUL in a 6-byte slot)

class Keyboard {
 public:
  Keyboard();

  // Host side.
  void type_byte(uint8_t byte);
  void type_bytes(std::string_view bytes);
  void press_edit_key(EditKey key);

  // Program side (through the DOS console functions of the machine).
  bool has_key() const { return !queue_.empty(); }
  uint8_t take();  // 0 when nothing waits

  // The definition table. Key numbers outside 15h..1Ch are ignored / read as empty.
  void set_definition(int key_number, std::string_view bytes);  // cut to 5 bytes, ends at NUL
  std::string definition(int key_number) const;

 private:
  std::deque<uint8_t> queue_;
  std::array<std::string, LAST_EDIT_KEY - FIRST_EDIT_KEY + 1> definitions_;
};

}  // namespace soran
