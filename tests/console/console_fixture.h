// A console on a machine with a minimal host: keys are queued straight into the keyboard, the
// clock stands still, and a wait with nothing queued ends the run (HostClosed), so that a test
// that runs out of keys fails instead of hanging. `on_idle` runs at every poll that finds
// nothing, for tests that change the machine while the program polls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "machine/machine.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran::test {

class QuietHost final : public MachineHost {
 public:
  std::function<void(Machine&)> on_idle;
  int idle_calls = 0;
  int beeps = 0;
  std::string output;
  bool gone = false;

  void idle(Machine& machine) override {
    ++idle_calls;
    if (on_idle) on_idle(machine);
    if (idle_calls > 100000) gone = true;  // a poll loop that never ends
  }
  void wait_for_key(Machine&) override { gone = true; }
  bool closed() const override { return gone; }
  DateTime now() override { return DateTime{}; }
  void beep() override { ++beeps; }
  void standard_output(std::string_view bytes) override { output += bytes; }
};

class ConsoleTest : public ::testing::Test {
 protected:
  QuietHost host;
  Machine machine{host};
  Console con{machine};

  void SetUp() override { con.console_init(); }

  const TextCell& cell(int x, int y) const { return machine.text.cell(x - 1, y - 1); }
  uint16_t code(int x, int y) const { return cell(x, y).code; }
  uint8_t attr(int x, int y) const { return cell(x, y).attr; }
  // The row as the program would read it back, in UTF-8.
  std::string row_utf8(int y, int x = 1, int n = TEXT_COLUMNS) const {
    return sjis_to_utf8(con.read_screen_text(x, y, n));
  }
  void type(std::string_view bytes) { machine.keyboard.type_bytes(bytes); }
  void type_utf8(std::string_view utf8) { machine.keyboard.type_bytes(sj(utf8)); }
  void press(EditKey key) { machine.keyboard.press_edit_key(key); }
};

// The low byte of the attribute that a colour value gives.
inline uint8_t screen_attr(ColorValue v) { return static_cast<uint8_t>(color_to_attr(v) & 0xFF); }

// The left and right cell words of a full-width Shift-JIS character.
inline std::pair<uint16_t, uint16_t> full_width_cells(std::string_view sjis) {
  JisCode j = sjis_to_jis(static_cast<uint8_t>(sjis[0]), static_cast<uint8_t>(sjis[1]));
  uint16_t low = static_cast<uint16_t>(j.j1 - 0x20);
  return {static_cast<uint16_t>(low + 0x100 * j.j2), static_cast<uint16_t>(low + 0x100 * (j.j2 + 0x80))};
}

}  // namespace soran::test
