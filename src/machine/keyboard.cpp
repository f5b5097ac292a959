#include "machine/keyboard.h"

namespace soran {

namespace {
bool is_edit_key_number(int n) { return n >= FIRST_EDIT_KEY && n <= LAST_EDIT_KEY; }
size_t slot(int n) { return static_cast<size_t>(n - FIRST_EDIT_KEY); }
}  // namespace

Keyboard::Keyboard() {
  // The console's own definitions at power-on. The arrows are the codes every program relies
  // on; the roll keys send nothing until a program defines them.
  set_definition(0x17, "\x1BP");  // INS
  set_definition(0x18, "\x7F");   // DEL
  set_definition(0x19, "\x0B");   // UP
  set_definition(0x1A, "\x08");   // LEFT
  set_definition(0x1B, "\x0C");   // RIGHT
  set_definition(0x1C, "\x0A");   // DOWN
}

void Keyboard::type_byte(uint8_t byte) { queue_.push_back(byte); }

void Keyboard::type_bytes(std::string_view bytes) {
  for (char c : bytes) queue_.push_back(static_cast<uint8_t>(c));
}

void Keyboard::press_edit_key(EditKey key) { type_bytes(definition(static_cast<int>(key))); }

uint8_t Keyboard::take() {
  if (queue_.empty()) return 0;
  uint8_t b = queue_.front();
  queue_.pop_front();
  return b;
}

void Keyboard::set_definition(int key_number, std::string_view bytes) {
  if (!is_edit_key_number(key_number)) return;
  size_t end = bytes.find('\0');
  if (end == std::string_view::npos) end = bytes.size();
  if (end > KEY_DEFINITION_MAX) end = KEY_DEFINITION_MAX;
  definitions_[slot(key_number)] = std::string(bytes.substr(0, end));
}

std::string Keyboard::definition(int key_number) const {
  if (!is_edit_key_number(key_number)) return {};
  return definitions_[slot(key_number)];
}

}  // namespace soran
