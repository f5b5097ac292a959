// The terminal put back when the program is ended by a signal it does not wait for (SIGQUIT,
// SIGABRT, a fault, SIGPIPE, SIGALRM, ...): the host's own way out does not run then, and the
// shell would be left raw, with the mouse reported and the program's screen up.
//
// While armed, a handler for each such signal writes the prepared bytes that leave the
// program's screen and puts back the saved modes (both safe inside a signal handler), then lets
// the signal end the program as it would have, core dump and all. A signal that was ignored
// when the program started stays ignored, and one that has a handler keeps it. SIGINT, SIGTERM and SIGHUP are not among them: the
// host handles those itself and ends the program as closing the window does.
#pragma once

#include <string_view>
#include <termios.h>

namespace soran {

// Takes a copy of `modes` (as the terminal was found) and of `leave_sequences` (what gives the
// terminal's screen back; at most TERMINAL_LEAVE_LIMIT bytes are kept) and installs the
// handlers.
void arm_terminal_restore(const termios& modes, std::string_view leave_sequences);
// Puts the signals back as they were; the host gives the terminal back itself.
void disarm_terminal_restore();

constexpr size_t TERMINAL_LEAVE_LIMIT = 512;

}  // namespace soran
