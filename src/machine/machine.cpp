/*
 * Keyboard reads take from the queue and hand control to the host when it is empty, mouse reads
 * hand over every time, and output is filtered on its way to the host. Input calls check for a
 * closed window before and after each hand-over, so a close leaves by exception.
 */
#include "machine/machine.h"

namespace soran {

void Machine::check_closed() const {
  if (host_->closed()) throw HostClosed{};
}

uint8_t Machine::dos_poll_char() {
  check_closed();
  if (!keyboard.has_key()) {
    polling_keyboard_ = true;
    host_->idle(*this);
    polling_keyboard_ = false;
    check_closed();
  }
  return keyboard.take();
}

uint8_t Machine::dos_wait_char() {
  check_closed();
  while (!keyboard.has_key()) {
    host_->wait_for_key(*this);
    // The wait can end through a close with no key queued; without this check the loop would wait
    // again.
    check_closed();
  }
  return keyboard.take();
}

void Machine::wait_for_key_or_press() {
  check_closed();
  while (!keyboard.has_key() && !(mouse.present && mouse.left_press_unseen())) {
    host_->wait_for_key(*this);
    check_closed();
  }
}

uint16_t Machine::mouse_driver(uint16_t function) {
  if (!mouse.present) return 0;
  switch (function) {
    case 0:  // reset: a driver answers
      return 0xFFFF;
    case 5:
    case 7: {
      // A program reads the buttons in loops (waiting for a release); let the host deliver
      // events between the reads.
      check_closed();
      host_->idle(*this);
      check_closed();
      // The read uses up an unseen press: a quick click answers 1 once, then 0.
      return (function == 5 ? mouse.read_left() : mouse.read_right()) ? 1 : 0;
    }
    default:
      return 0;
  }
}

DateTime Machine::now() { return host_->now(); }

void Machine::bell() { host_->beep(); }

void Machine::write_stdout(std::string_view bytes) {
  constexpr std::string_view hide = "\x1B[>1h";
  constexpr std::string_view show = "\x1B[>1l";
  while (!bytes.empty()) {
    size_t esc = bytes.find('\x1B');
    if (esc != 0) {
      host_->standard_output(bytes.substr(0, esc));
      if (esc == std::string_view::npos) return;
      bytes.remove_prefix(esc);
    }
    if (bytes.starts_with(hide)) {
      function_key_line_shown = false;
      bytes.remove_prefix(hide.size());
    } else if (bytes.starts_with(show)) {
      function_key_line_shown = true;
      bytes.remove_prefix(show.size());
    } else {
      // An ESC that starts neither sequence goes out alone, so the next search begins past it:
      // "\x1B[K" is sent as ESC, then "[K".
      host_->standard_output(bytes.substr(0, 1));
      bytes.remove_prefix(1);
    }
  }
}

}  // namespace soran
