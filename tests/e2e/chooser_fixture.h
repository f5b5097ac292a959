// The program on the headless host with its DOS drives made of a temporary folder tree, run from
// the main menu's item for a new file: the file chooser, the viewer, the title entry, the
// conversion and the reader it hands the book to, looked at the way a person would.
//
// Drive A: is the temporary folder; the current directory of the start-up is A:\WORK, where the
// settings and history files live. Steps run each time the program waits for a key with nothing
// typed: a step looks at the screen and types what comes next. When no step is left the test
// closes the window. The title entry, the reader and the main menu poll for their keys, so a step
// runs as well when the program has polled for a second with nothing typed.
#pragma once

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_program.h"
#include "console/keys.h"
#include "records/settings_file.h"
#include "support/scripted_run.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran::test {

// Two byte strings compared without printing them whole: books are long.
inline ::testing::AssertionResult same_bytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected; the first difference is at byte " << at;
}

// The book that the batch converter writes for `source` with the conversion options of
// `settings`, and the number of its pages.
inline std::string batch_converted(const std::filesystem::path& source, const Settings& settings,
                                   int* pages = nullptr) {
  TempDir scratch;
  std::filesystem::path book = scratch / "BOOK.SRN";
  std::string command = soran_convert_command({source.string(), book.string()});
  if (settings.to_full_width) command += " --full-width";
  if (settings.to_kanji_numerals) command += " --kanji-numerals";
  if (settings.skip_leading_spaces) command += " --skip-leading-spaces";
  command += settings.break_rule ? " --rule A" : " --rule B";
  command += " >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::string bytes = read_file(book);
  if (pages != nullptr) *pages = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n') / 22);
  return bytes;
}

class ChooserRun : public ScriptedTest {
 protected:
  Settings settings;  // written to the settings file before the run

  // Starts the program, takes the main menu's first item, and runs `steps` at the waits for a
  // key that follow. Returns false when the window had to be closed before every step had run.
  bool run(std::vector<Step> steps) {
    EXPECT_TRUE(save_settings(dos(), settings));
    // The main menu starts on its first item.
    std::vector<WaitingStep> waiting = {[this] {
      if (!main_menu_shown()) return false;
      type("\r");
      return true;
    }};
    for (Step& s : steps) {
      waiting.push_back([s = std::move(s)] {
        s();
        return true;
      });
    }
    bool all = false;
    run_waiting_steps([&] { return run_program(program); }, std::move(waiting), &all);
    return all;
  }

  // The row of the list area (4 to 22) under the selection bar, or 0.
  int bar_row() const {
    for (int row = 4; row <= 22; ++row) {
      if (cells_have(row, 46, 72, 0x26)) return row;
    }
    return 0;
  }
  void press(EditKey key) { press_key(key); }
};

}  // namespace soran::test
