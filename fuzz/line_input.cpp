// Any keys typed into a line input, over any starting text and field: the edit never leaves
// the text longer than its limit or ending in half a character, and nothing is written outside
// the screen. The same bytes are then printed through the console and a window.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keys.h"
#include "console/line_input.h"
#include "console/window.h"
#include "machine/machine.h"
#include "text/sjis.h"

namespace {

// Keys come from the input; once it is used up the window counts as closed.
class ScriptHost final : public soran::MachineHost {
 public:
  void idle(soran::Machine& m) override { feed(m); }
  void wait_for_key(soran::Machine& m) override {
    if (!feed(m)) gone_ = true;
  }
  bool closed() const override { return gone_; }
  soran::DateTime now() override { return {}; }
  void beep() override {}
  void standard_output(std::string_view) override {}

  std::string_view keys;

 private:
  // 1Eh k presses editing key k; any other byte is typed as it is.
  bool feed(soran::Machine& m) {
    if (keys.empty()) {
      gone_ = true;
      return false;
    }
    uint8_t b = static_cast<uint8_t>(keys[0]);
    keys.remove_prefix(1);
    if (b == 0x1E && !keys.empty()) {
      int k = static_cast<uint8_t>(keys[0]) % 8;
      keys.remove_prefix(1);
      m.keyboard.press_edit_key(static_cast<soran::EditKey>(soran::KEY_ROLL_UP + k));
    } else {
      m.keyboard.type_byte(b);
    }
    return true;
  }
  bool gone_ = false;
};

bool ends_in_whole_character(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) i += soran::is_sjis_lead(static_cast<uint8_t>(text[i])) ? 2 : 1;
  return i == text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  int max_len = 1 + static_cast<uint8_t>(in[0]) % 64;
  int left = 1 + static_cast<uint8_t>(in[1]) % 80;
  int width = 1 + static_cast<uint8_t>(in[2]) % 30;
  int top = 1 + static_cast<uint8_t>(in[3]) % 25;
  int height = 1 + static_cast<uint8_t>(in[4]) % 4;
  size_t start = static_cast<uint8_t>(in[5]) % 40;
  in.remove_prefix(6);
  start = std::min(start, in.size());
  std::string text(in.substr(0, start));
  in.remove_prefix(start);

  ScriptHost host;
  host.keys = in;
  soran::Machine machine(host, soran::DosServices::unmounted());
  soran::Console con(machine);
  con.console_init();
  soran::assign_roll_keys(con);
  try {
    soran::input_line(con, text, max_len, left, top, left + width - 1, top + height - 1, 0);
  } catch (const soran::HostClosed&) {
  }
  if (text.size() > static_cast<size_t>(max_len) || !ends_in_whole_character(text)) abort();
  if (con.edit_keys().assigned) abort();  // the editing keys are put back however the input ends

  // The bytes through the console and a window.
  con.locate(left, top);
  con.put_string(in);
  soran::Window w;
  if (soran::open_window(con, w, left, top, left + width + 1, top + height + 1, soran::WS_BAND, 0x27, 0x22) == 0) {
    soran::window_put_string_at(con, w, 1, 1, in);
    soran::window_title(con, w, 0, 0x24, in);
    soran::scroll_rect(con, left, top, left + width, top + height, height % 2 == 0 ? 1 : -1);
    soran::close_window(con, w);
  }
  std::string back = con.read_screen_text(left, top, width);
  if (back.size() > static_cast<size_t>(width)) abort();
  return 0;
}
