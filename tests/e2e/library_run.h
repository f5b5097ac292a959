// The whole program on the headless host, driven from the main menu into the list of books
// already read and the settings screen, and looked at the way a person would.
//
// Drive A: is a temporary folder and the start-up folder is A:\WORK, where SORAN.DAT and
// SORAN.DEF live. Steps run whenever the program has nothing left to do (it waits for a key, or
// it has polled for a second with nothing typed): a step looks at the screen and the files and
// types what the person does next. When no step is left the test closes the window.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/run_program.h"
#include "records/settings_file.h"
#include "support/scripted_run.h"
#include "support/test_books.h"
#include "text/system_text.h"

namespace soran::test {

// The main menu's items as keys typed from item 1 (the selection keeps its item between passes,
// so these hold only for the first choice of a run).
inline const std::string TO_READ_LIST = "\x0A\r";
inline const std::string TO_SETTINGS = "\x0A\x0A\r";

class LibraryRun : public ScriptedTest {
 protected:
  LibraryRun() { host.set_start(DateTime{2025, 3, 14, 5, 20, 15, 0, 0}); }

  // Runs the program and `steps` at its checkpoints. False when the window had to be closed
  // before every step had run.
  bool run(std::vector<Step> steps) {
    bool all = false;
    EXPECT_EQ(run_steps([&] { return run_program(program); }, std::move(steps), &all), EXIT_NORMAL);
    return all;
  }
};

}  // namespace soran::test
