#include "host/terminal/terminal_restore.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace soran {

namespace {

// Every signal whose default action ends the program and that a handler can catch, but for
// those the host handles itself (SIGINT, SIGTERM, SIGHUP) and SIGXFSZ, which the program
// ignores so that a write past a file size limit fails instead.
const int ENDING_SIGNALS[] = {
    SIGQUIT, SIGABRT, SIGILL,  SIGTRAP, SIGFPE,    SIGBUS,  SIGSEGV, SIGSYS, SIGPIPE,
    SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr size_t SIGNAL_COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];

// What the handler needs, made ready before it is armed; it reads nothing else.
char leave_bytes[TERMINAL_LEAVE_LIMIT];
size_t leave_length = 0;
termios found_modes{};
volatile sig_atomic_t armed = 0;

struct sigaction previous_actions[SIGNAL_COUNT];
bool installed[SIGNAL_COUNT] = {};

// A fault from a stack overflow has no stack left to run the handler on: it gets one of its own.
alignas(16) char handler_stack[64 * 1024];

void write_whole(const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(STDOUT_FILENO, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone, or will not take more: nothing to wait for
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

void on_ending_signal(int signal) {
  // Only write(), tcsetattr() and raise() here: all three are safe in a signal handler.
  if (armed != 0) {
    armed = 0;
    write_whole(leave_bytes, leave_length);
    tcsetattr(STDIN_FILENO, TCSANOW, &found_modes);
  }
  // The handler was installed to run once (SA_RESETHAND): the action is the default again, and
  // the signal raised now ends the program as soon as the handler returns.
  raise(signal);
}

}  // namespace

void arm_terminal_restore(const termios& modes, std::string_view leave_sequences) {
  disarm_terminal_restore();
  found_modes = modes;
  leave_length = std::min(leave_sequences.size(), sizeof leave_bytes);
  std::memcpy(leave_bytes, leave_sequences.data(), leave_length);

  stack_t stack{};
  stack.ss_sp = handler_stack;
  stack.ss_size = sizeof handler_stack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigfillset(&action.sa_mask);  // nothing else runs while the terminal is put back
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  armed = 1;
  for (size_t i = 0; i < SIGNAL_COUNT; ++i) {
    if (sigaction(ENDING_SIGNALS[i], nullptr, &previous_actions[i]) != 0) continue;
    // A signal ignored by whoever started the program stays ignored; one that already has a
    // handler (a debugging aid's) keeps it.
    bool by_default = (previous_actions[i].sa_flags & SA_SIGINFO) == 0 && previous_actions[i].sa_handler == SIG_DFL;
    if (!by_default) continue;
    installed[i] = sigaction(ENDING_SIGNALS[i], &action, nullptr) == 0;
  }
}

void disarm_terminal_restore() {
  armed = 0;
  for (size_t i = 0; i < SIGNAL_COUNT; ++i) {
    if (installed[i]) sigaction(ENDING_SIGNALS[i], &previous_actions[i], nullptr);
    installed[i] = false;
  }
}

}  // namespace soran
