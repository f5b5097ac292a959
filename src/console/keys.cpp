/*
 * Passes key reads and definitions through to the machine, and swaps the eight editing keys
 * between their own definitions and the editing codes. assign_edit_keys saves into the Console's
 * EditKeyState and restore_edit_keys reads from it, so the calls must pair up in that order.
 */
#include "console/keys.h"

#include "console/console.h"

namespace soran {

int poll_key(Console& console) { return console.machine().dos_poll_char(); }

int wait_key(Console& console) { return console.machine().dos_wait_char(); }

void set_key_definition(Console& console, int key_number, std::string_view definition) {
  console.machine().keyboard.set_definition(key_number, definition);
}

KeyDefinition get_key_definition(Console& console, int key_number) {
  KeyDefinition slot{};
  std::string text = console.machine().keyboard.definition(key_number);
  // The slot starts zeroed and its last byte is never written, so a longer text is cut to 5 bytes
  // and still ends in a NUL.
  for (size_t i = 0; i < text.size() && i + 1 < slot.size(); ++i) slot[i] = text[i];
  return slot;
}

std::string_view definition_text(const KeyDefinition& definition) {
  size_t n = 0;
  while (n < definition.size() && definition[n] != '\0') ++n;
  return std::string_view(definition.data(), n);
}

void assign_edit_keys(Console& console) {
  EditKeyState& keys = console.edit_keys();
  // A second call before a restore would save the editing codes over the original definitions;
  // InputGuard tests `assigned` before calling.
  for (int i = 0; i < EDIT_KEY_COUNT; ++i) {
    keys.saved[static_cast<size_t>(i)] = get_key_definition(console, KEY_ROLL_UP + i);
  }
  for (int i = 0; i < EDIT_KEY_COUNT; ++i) {
    set_key_definition(console, KEY_ROLL_UP + i, definition_text(EDIT_KEY_CODES[static_cast<size_t>(i)]));
  }
  keys.assigned = true;
}

void restore_edit_keys(Console& console) {
  EditKeyState& keys = console.edit_keys();
  for (int i = 0; i < EDIT_KEY_COUNT; ++i) {
    set_key_definition(console, KEY_ROLL_UP + i, definition_text(keys.saved[static_cast<size_t>(i)]));
  }
  keys.assigned = false;
}

void assign_roll_keys(Console& console) {
  set_key_definition(console, KEY_ROLL_UP, "\xB3");
  set_key_definition(console, KEY_ROLL_DOWN, "\xBC");
}

}  // namespace soran
