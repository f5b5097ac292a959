// The program's own machine: the devices its toolkit stands on, in the style of a Japanese
// personal computer of the late 1980s under MS-DOS. Plain data and plain functions, no host code, so that
// every part of it can be tested on its own; a host (src/host) owns a Machine and shows it.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "machine/annotation_layer.h"
#include "machine/date_time.h"
#include "machine/dos_services.h"
#include "machine/graphics_plane.h"
#include "machine/keyboard.h"
#include "machine/machine_host.h"
#include "machine/mouse.h"
#include "machine/text_memory.h"

namespace soran {

// The DOS console's work cells that a program reads and writes: the cursor position (0-based,
// written after every cursor move), the last row of its scroll region and the line-mode flag
// (1 in the larger line mode). The function-key line flag is Machine::function_key_line_shown.
struct DosConsoleCells {
  int cursor_row = 0;
  int cursor_column = 0;
  int last_scroll_row = 23;  // 25 lines with the function-key line shown
  int large_line_mode = 1;
};

class Machine {
 public:
  // `dos` is the machine's disk: the window host gives it the host's own folders and volumes,
  // a test the folders it made.
  Machine(MachineHost& host, DosServices dos) : dos(std::move(dos)), host_(&host) {}

  TextMemory text;
  HardwareCursor cursor;
  Keyboard keyboard;
  Mouse mouse;
  GraphicsPlane plane;
  // What the page of a book draws beside and over its text (readings, marks, external glyphs).
  AnnotationLayer annotations;
  // Drives, folders and files. A test may put others in their place.
  DosServices dos;
  bool function_key_line_shown = true;  // the console's own line of function-key labels
  DosConsoleCells dos_console;

  // DOS console input: read a byte without waiting (0 when none) / wait for a byte.
  // Both throw HostClosed once the window has been closed.
  uint8_t dos_poll_char();
  uint8_t dos_wait_char();
  // Waits until a key is queued or the left mouse button has gone down unread (taking
  // neither), for screens that answer a click as well as a key.
  void wait_for_key_or_press();

  // Mouse driver functions 0 (reset), 2 (hide), 5 (left button), 7 (right button).
  // Returns the driver's answer; 0 for every function when there is no mouse.
  uint16_t mouse_driver(uint16_t function);

  DateTime now();
  void bell();
  // The desktop's clipboard, through the host: `utf8` replaces what it holds.
  void set_clipboard_text(std::string_view utf8) { host_->set_clipboard_text(utf8); }
  // The title of the book being read, through the host (UTF-8; empty when none is open).
  void set_book_title(std::string_view utf8) { host_->set_book_title(utf8); }

  // Standard output of the program. The two escape sequences of the console ("\x1B[>1h" hides,
  // "\x1B[>1l" shows the function-key line) act here; other bytes go to the host.
  void write_stdout(std::string_view bytes);

  MachineHost& host() { return *host_; }

  // True while the host idles for a keyboard poll that found nothing, rather than for a read of
  // the mouse buttons: the program has done what the last key asked and looks for the next.
  bool polling_keyboard() const { return polling_keyboard_; }

 private:
  void check_closed() const;

  MachineHost* host_;
  bool polling_keyboard_ = false;
};

}  // namespace soran
