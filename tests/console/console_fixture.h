// A console on the headless host: keys, input-method text and mouse buttons come from the
// host's script, the clock is virtual, and a wait with nothing left to deliver ends the run
// (HostClosed), so that a test that runs out of keys fails instead of hanging.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "host/headless/headless_host.h"
#include "machine/machine.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran::test {

class ConsoleTest : public ::testing::Test {
 protected:
  HeadlessHost host;
  Machine& machine = host.machine();
  Console con{machine};

  void SetUp() override { con.console_init(); }

  const TextCell& cell(int x, int y) const { return machine.text.cell(x - 1, y - 1); }
  uint16_t code(int x, int y) const { return cell(x, y).code; }
  uint8_t attr(int x, int y) const { return cell(x, y).attr; }
  // Part of a row as a person reads it, in UTF-8.
  std::string row_utf8(int y, int x = 1, int n = TEXT_COLUMNS) const {
    return sjis_to_utf8(con.read_screen_text(x, y, n));
  }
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
