// One run of the program: the machine it runs on and the program-wide records that live for
// the whole run — the console toolkit's state, the graphics layer's state, the user's settings
// and the shared program state. Start-up owns it and passes it by reference to every screen, so
// that a test can run many programs in one process.
#pragma once

#include "app/program_state.h"
#include "app/settings.h"
#include "console/console.h"
#include "graphics/graphics.h"
#include "library/history_file.h"
#include "machine/machine.h"

namespace soran {

struct Program {
  // `hardware` says what the machine offers the graphics layer (a test can play a machine
  // short of memory).
  explicit Program(Machine& m, GraphicsHardware hardware = {}) : machine(m), console(m), graphics(m, hardware) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Machine& machine;
  Console console;
  Graphics graphics;
  Settings settings;
  ProgramState state;
  // The history as the list of books already read loaded it. It is needed only while that list
  // is shown: the reader empties it when it opens a book.
  HistoryList history_list;
};

}  // namespace soran
