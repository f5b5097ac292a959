#include "host/terminal/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/terminal/terminal_restore.h"
#include "host/terminal/terminfo.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int WAIT_SLEEP_MS = 1000;
// How long the rest of an escape sequence may take to come before the ESC that began it is
// taken as the ESC key. A terminal sends a sequence in one write, so this is mostly a remote
// connection's delay.
constexpr int ESCAPE_WAIT_MS = 30;

// A signal handler can only leave a word for the program and wake it, so what the handlers and
// the host share lives here: the signal that asks the program to end, whether the terminal was
// resized, whether the program is asked to stop (by the shell's job control) or was continued
// after a stop, and the pipe whose other end the host sleeps on.
volatile sig_atomic_t end_signal = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t stop_asked = 0;
volatile sig_atomic_t continued = 0;
int wake_pipe[2] = {-1, -1};

void on_signal(int signal) {
  int saved_errno = errno;
  if (signal == SIGWINCH) {
    resized = 1;
  } else if (signal == SIGTSTP) {
    stop_asked = 1;
  } else if (signal == SIGCONT) {
    continued = 1;
  } else {
    end_signal = signal;
  }
  if (wake_pipe[1] >= 0) {
    char byte = 0;
    ssize_t ignored = write(wake_pipe[1], &byte, 1);
    (void)ignored;
  }
  errno = saved_errno;
}

const int HANDLED_SIGNALS[] = {SIGWINCH, SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};

void handle_signals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait ends at once
  for (int s : HANDLED_SIGNALS) sigaction(s, &action, nullptr);
}

std::string capability(const char* name) { return terminfo_string(name); }

std::string base64(std::string_view bytes) {
  static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
    out += DIGITS[group >> 18 & 63];
    out += DIGITS[group >> 12 & 63];
    out += i + 1 < bytes.size() ? DIGITS[group >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? DIGITS[group & 63] : '=';
  }
  return out;
}

// Text goes to the terminal as UTF-8 whatever the locale says; the widths of characters must
// be read the same way.
void use_utf8_character_widths() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The wall clock in milliseconds: the program's seconds are its seconds.
int64_t wall_ms() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

bool terminal_size(int& columns, int& rows) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

}  // namespace

TerminalHost::TerminalHost(ColourDepth depth, bool cursor_shapes)
    : machine_(*this, DosServices::from_host()), screen_(depth, cursor_shapes) {}

std::unique_ptr<TerminalHost> TerminalHost::open(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "no terminal to read in (standard input and output are not a terminal)";
    return nullptr;
  }
  if (!load_terminfo(STDOUT_FILENO)) {
    const char* term = std::getenv("TERM");
    error = std::string("the terminal type '") + (term != nullptr ? term : "") + "' is not known";
    return nullptr;
  }
  use_utf8_character_widths();
  std::unique_ptr<TerminalHost> host(
      new TerminalHost(colour_depth_from_environment(std::getenv("COLORTERM")), !capability("Ss").empty()));
  if (!host->start(error)) return nullptr;
  return host;
}

bool TerminalHost::start(std::string& error) {
  if (tcgetattr(STDIN_FILENO, &saved_modes_) != 0) {
    error = std::string("cannot set the terminal up (") + std::strerror(errno) + ")";
    return false;
  }
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot set the terminal up (") + std::strerror(errno) + ")";
    return false;
  }
  end_signal = 0;
  resized = 0;
  stop_asked = 0;
  continued = 0;
  handle_signals(on_signal);
  // Every key as it is pressed, nothing echoed, RETURN as CR, CTRL+S, CTRL+Q, CTRL+V and
  // CTRL+Y as keys of their own. CTRL+C stays the interrupt, which ends the program as closing
  // the window does; the suspend and quit keys are turned off, since the program is read in
  // one screen and the terminal would be left as the program set it. A stop sent by the
  // shell's job control (kill -TSTP) gives the terminal back until the program goes on.
  termios& modes = program_modes_;
  modes = saved_modes_;
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  modes.c_lflag |= ISIG;
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  if (tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) != 0) {
    error = std::string("cannot set the terminal up (") + std::strerror(errno) + ")";
    handle_signals(SIG_DFL);
    return false;
  }
  started_ = true;
  load_key_sequences();
  bell_ = capability("bel");
  if (bell_.empty()) bell_.assign(1, '\a');  // not from a literal: g++ 12 at -O3 reports a false overlap there
  // The terminal's own screen for the program, the keys in the mode its description names, and
  // mouse buttons reported (the SGR form where the terminal has it).
  enter_sequences_ = capability("smcup") + capability("smkx") + "\x1B[?1000h\x1B[?1006h";
  std::string cursor_shape_reset = capability("Se");
  leave_sequences_ = "\x1B[?1006l\x1B[?1000l\x1B[0m" + cursor_shape_reset + capability("cnorm") +
                     capability("rmkx") + capability("rmcup");
  arm_terminal_restore(saved_modes_, leave_sequences_);
  write_out(enter_sequences_);
  check_size();
  return true;
}

void TerminalHost::load_key_sequences() {
  const std::pair<const char*, EditKey> keys[] = {
      {"kcuu1", EditKey::Up},  {"kcud1", EditKey::Down},   {"kcub1", EditKey::Left},   {"kcuf1", EditKey::Right},
      {"knp", EditKey::RollUp}, {"kpp", EditKey::RollDown}, {"kich1", EditKey::Ins}, {"kdch1", EditKey::Del},
  };
  for (const auto& [name, key] : keys) keys_.add_sequence(capability(name), key);
}

TerminalHost::~TerminalHost() {
  restore();
  if (!standard_output_.empty()) {
    // What the program wrote while the screen was up, now that the terminal is its own again.
    std::string text = sjis_to_utf8(standard_output_);
    write_out(text);
  }
}

void TerminalHost::restore() {
  if (!started_) return;
  started_ = false;
  disarm_terminal_restore();
  write_out(leave_sequences_);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes_);
  handle_signals(SIG_DFL);
  close(wake_pipe[0]);
  close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
}

// --- Signals and the terminal's size.

bool TerminalHost::check_signals() {
  char drained[64];
  while (read(wake_pipe[0], drained, sizeof drained) > 0) {
  }
  if (end_signal != 0) closed_ = true;
  if (stop_asked != 0 && !closed_) stop_for_job_control();
  if (continued != 0 && !closed_) take_terminal_again();
  if (resized != 0) {
    resized = 0;
    check_size();
  }
  return !closed_;
}

// The shell's job control asked the program to stop: the terminal is the shell's while it is
// stopped, as the program found it, and the program's again once it goes on.
void TerminalHost::stop_for_job_control() {
  stop_asked = 0;
  write_out(leave_sequences_);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes_);
  struct sigaction stop_now {};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  sigaction(SIGTSTP, &stop_now, nullptr);
  raise(SIGTSTP);  // the program stops here, and goes on here when it is continued
  handle_signals(on_signal);
  continued = 1;
}

// After a stop, whoever stopped the program may have changed the terminal: its modes, its
// screen and its size are taken again, and all of the screen is written anew.
void TerminalHost::take_terminal_again() {
  take_modes_again();
  check_size();
}

void TerminalHost::take_modes_again() {
  continued = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &program_modes_);
  write_out(enter_sequences_);
}

void TerminalHost::check_size() {
  int columns = 0, rows = 0;
  for (;;) {
    if (!terminal_size(columns, rows)) {
      columns = TEXT_COLUMNS;  // a terminal that does not tell is taken to be large enough
      rows = machine_.text.rows();
    }
    // One row short is enough: the screen then leaves out a row that holds no text.
    if (columns >= TEXT_COLUMNS && rows >= machine_.text.rows() - 1) break;
    large_enough_ = false;
    wait_for_resize(columns, rows);
    if (closed_) return;
  }
  large_enough_ = true;
  // A terminal that changed its size may have moved or lost what it showed: all of it again,
  // in the middle of a larger terminal.
  write_out("\x1B[0m\x1B[H\x1B[2J");
  screen_.set_origin((columns - TEXT_COLUMNS) / 2, std::max(0, (rows - machine_.text.rows()) / 2));
  screen_.set_terminal_rows(rows);
  screen_.invalidate();
  present();
}

void TerminalHost::wait_for_resize(int columns, int rows) {
  std::string message = "soran: the terminal has " + std::to_string(columns) + " x " + std::to_string(rows) +
                        " cells; make it at least " + std::to_string(TEXT_COLUMNS) + " x " +
                        std::to_string(machine_.text.rows() - 1) + " to go on";
  message.resize(std::min(message.size(), static_cast<size_t>(std::max(columns, 1))));
  write_out("\x1B[0m\x1B[?25l\x1B[H\x1B[2J" + message);
  // The program waits here; keys pressed meanwhile are not meant for a screen nobody sees.
  while (!closed_ && resized == 0) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    if (poll(fds, 2, WAIT_SLEEP_MS) > 0 && (fds[0].revents & POLLIN) != 0) {
      char discarded[256];
      if (read(STDIN_FILENO, discarded, sizeof discarded) < 0 && errno == EIO) closed_ = true;
    }
    if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) closed_ = true;
    if (end_signal != 0) closed_ = true;
    if (stop_asked != 0 && !closed_) {
      // Stopped while waiting: the size is looked at again once the program goes on.
      stop_for_job_control();
      take_modes_again();
      break;
    }
  }
  resized = 0;
  char drained[64];
  while (read(wake_pipe[0], drained, sizeof drained) > 0) {
  }
}

// --- Input and output.

void TerminalHost::idle(Machine& machine) {
  if (!check_signals()) return;
  bool changed = present();
  // No sleep while the program answers input or has yet to see a new second: a look at the
  // terminal that does not wait.
  int64_t sleep = pacing_.sleep_ms(wall_ms(), machine.polling_keyboard(), changed);
  // Input the program has yet to take (a click that came while it read the other button, a key
  // while it read a button) is taken round its loop: no sleep before that.
  if (machine.keyboard.has_key() || machine.mouse.press_unseen()) sleep = 0;
  take_input(sleep);
}

void TerminalHost::wait_for_key(Machine&) {
  while (check_signals() && !machine_.keyboard.has_key()) {
    present();
    // The terminal blinks the cursor and blinking text itself: nothing to wake for but input
    // and signals.
    if (take_input(IdlePacing::UNTIL_INPUT)) return;
  }
}

bool TerminalHost::present() {
  if (!large_enough_ || !started_) return false;
  std::string out = screen_.update(machine_);
  if (out.empty()) return false;
  write_out(out);
  return true;
}

bool TerminalHost::take_input(int64_t timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  int wait = timeout_ms == IdlePacing::UNTIL_INPUT ? -1 : static_cast<int>(std::min<int64_t>(timeout_ms, 1 << 30));
  if (poll(fds, 2, wait) <= 0) return false;
  bool came = false;
  if ((fds[0].revents & POLLIN) != 0) came = read_terminal();
  if ((fds[0].revents & (POLLHUP | POLLERR)) != 0 && !came) closed_ = true;  // the terminal is gone
  if ((fds[1].revents & POLLIN) != 0) check_signals();
  return came;
}

bool TerminalHost::read_terminal() {
  char bytes[4096];
  ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n < 0) {
    if (errno == EIO) closed_ = true;
    return false;
  }
  if (n == 0) return false;
  std::vector<TerminalInput> inputs = keys_.feed(std::string_view(bytes, static_cast<size_t>(n)));
  // The rest of a sequence cut off at the end comes at once; a lone ESC is the ESC key.
  while (keys_.pending()) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    std::vector<TerminalInput> more;
    ssize_t m = 0;
    if (poll(&fd, 1, ESCAPE_WAIT_MS) > 0 && (m = read(STDIN_FILENO, bytes, sizeof bytes)) > 0) {
      more = keys_.feed(std::string_view(bytes, static_cast<size_t>(m)));
    } else {
      more = keys_.flush();
    }
    inputs.insert(inputs.end(), more.begin(), more.end());
  }
  for (const TerminalInput& input : inputs) {
    // A click says where it is, so that it can press a button or choose from a menu as in the
    // window; a click outside the screen is one on the page.
    if (input.kind == TerminalInput::Kind::Mouse) machine_.mouse.set_position(screen_.point_at(input.column, input.row));
    apply(input, machine_.keyboard, machine_.mouse);
  }
  if (!inputs.empty()) pacing_.input_came(wall_ms());
  return true;
}

void TerminalHost::write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd fd{STDOUT_FILENO, POLLOUT, 0};
      poll(&fd, 1, 100);
      continue;
    }
    if (n <= 0) return;  // the terminal is gone; its hangup ends the program
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// --- The clock, the bell, standard output, the clipboard.

DateTime TerminalHost::now() {
  pacing_.clock_read(wall_ms());
  return local_date_time();
}

void TerminalHost::beep() {
  if (started_) write_out(bell_);
}

void TerminalHost::standard_output(std::string_view bytes) { standard_output_.append(bytes); }

// The terminal's clipboard sequence (OSC 52): terminals that take it hand the text on to the
// desktop's clipboard, and the others ignore it.
void TerminalHost::set_clipboard_text(std::string_view utf8) {
  if (started_) write_out("\x1B]52;c;" + base64(utf8) + "\x07");
}

}  // namespace soran
