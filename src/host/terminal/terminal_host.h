// The terminal: shows the machine's 80 x 25 text screen cell for cell in the terminal the
// program runs in, with the picture under the text as half-block characters, and turns what the
// terminal sends (keys, typed text, mouse reports) into what the machine's keyboard and mouse
// receive. The window host's counterpart for a server, a remote shell or a console without a
// desktop.
//
// The terminal's own sequences for its screen, its cursor and its keys come from its terminfo
// description; colours, the half-block picture and which cells to send are this host's (see
// terminal_screen.h). While the program polls or waits the host sleeps on the terminal and on
// its signals until input comes or, while the program watches the clock, until its next second
// (see IdlePacing); right after a key or a click it does not sleep until what the key led to
// is drawn. The terminal blinks the cursor and blinking text itself.
//
// A terminal of one row fewer than the screen (80 x 24) shows it with a row that holds no text
// left out (see terminal_screen.h); a larger one shows it in the middle. A smaller terminal
// gets one line saying so, and the program waits until it is
// made large enough. The terminal is put back as it was on every way out: the end of the
// program, the terminal closing (SIGHUP), SIGINT (CTRL+C) and SIGTERM, which end the program as
// closing the window does, so that the page being read is recorded; and every other signal that
// ends the program (terminal_restore.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <termios.h>

#include "host/render/idle_pacing.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_screen.h"
#include "machine/machine.h"

namespace soran {

class TerminalHost final : public MachineHost {
 public:
  // Takes over the terminal on standard input and output. Returns null with a one-line reason
  // in `error` when they are not a terminal or its type is unknown.
  static std::unique_ptr<TerminalHost> open(std::string& error);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  Machine& machine() { return machine_; }

  // MachineHost.
  void idle(Machine& machine) override;
  void wait_for_key(Machine& machine) override;
  bool closed() const override { return closed_; }
  DateTime now() override;
  void beep() override;
  void standard_output(std::string_view bytes) override;
  void set_clipboard_text(std::string_view utf8) override;

 private:
  TerminalHost(ColourDepth depth, bool cursor_shapes);
  bool start(std::string& error);
  void restore();
  void load_key_sequences();
  bool check_signals();  // false once the program is to end
  void stop_for_job_control();
  void take_terminal_again();
  void take_modes_again();
  void check_size();
  // Says in one line that the terminal of `columns` x `rows` is too small, and waits until it
  // is resized or the program is to end.
  void wait_for_resize(int columns, int rows);
  bool present();
  // Waits up to `timeout_ms` (IdlePacing::UNTIL_INPUT: no limit) for the terminal or a
  // signal, then takes what the terminal sent; true when something came.
  bool take_input(int64_t timeout_ms);
  bool read_terminal();
  void write_out(std::string_view bytes);

  Machine machine_;
  TerminalScreen screen_;
  KeyDecoder keys_;
  termios saved_modes_{};    // the terminal as the program found it
  termios program_modes_{};  // the terminal as the program uses it
  bool started_ = false;
  bool closed_ = false;
  bool large_enough_ = true;
  IdlePacing pacing_;
  std::string enter_sequences_;  // what gives the program the terminal's screen
  std::string leave_sequences_;  // what puts the terminal's screen back
  std::string bell_ = "\a";
  std::string standard_output_;  // shown once the terminal is given back
};

}  // namespace soran
