// What the substitute machine needs from the host that shows it (the window, or the headless
// host of the tests). The program is single-threaded and blocking; whenever it polls and finds
// nothing, or waits, the machine hands control to the host, which delivers events, shows a
// changed frame and sleeps, so that idle loops cost almost no processor time.
#pragma once

#include <string_view>

#include "machine/date_time.h"

namespace soran {

class Machine;

// Thrown out of a poll or a wait when the person has closed the window. run_program catches it
// and shuts down as at a normal end; what must be saved on the way is saved by guards that the
// screens hold while they run.
struct HostClosed {};

class MachineHost {
 public:
  virtual ~MachineHost() = default;

  // The program polled (keyboard, mouse, clock) and found nothing new. The host delivers pending
  // events, presents a changed frame and may sleep a little (a few milliseconds at most).
  virtual void idle(Machine& machine) = 0;

  // The program waits for a key and none is queued: block until at least one event came.
  virtual void wait_for_key(Machine& machine) = 0;

  // True once the person has asked to close the window.
  virtual bool closed() const = 0;

  // The date and time of day (local time, or a virtual clock).
  virtual DateTime now() = 0;

  virtual void beep() = 0;

  // Bytes the program writes to standard output (messages before the screen is up).
  virtual void standard_output(std::string_view bytes) = 0;

  // Text (UTF-8) the program hands to the desktop's clipboard, so that a person can paste it
  // into another program. A host without a clipboard lets it go.
  virtual void set_clipboard_text(std::string_view utf8) { (void)utf8; }

  // The title (UTF-8) of the book being read, for the window's title bar; empty when no book is
  // open. A host without a title bar lets it go.
  virtual void set_book_title(std::string_view utf8) { (void)utf8; }
};

}  // namespace soran
