// One run of the program: the machine it runs on and the program-wide records that live for
// the whole run — the console toolkit's state, the graphics layer's state, the user's settings
// and the shared program state. Start-up owns it and passes it by reference to every screen, so
// that a test can run many programs in one process.
#pragma once

#include "console/console.h"
#include "graphics/graphics.h"
#include "machine/machine.h"
#include "program/program_state.h"
#include "records/settings.h"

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
};

}  // namespace soran
