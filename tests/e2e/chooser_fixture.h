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

#include "program/program.h"
#include "app/run_program.h"
#include "console/keys.h"
#include "host/headless/headless_host.h"
#include "records/history_file.h"
#include "records/settings_file.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran::test {

inline uint8_t attr_of(ColorValue colour) { return static_cast<uint8_t>(color_to_attr(colour) & 0xFF); }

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

class ChooserRun : public ::testing::Test {
 protected:
  using Step = std::function<void()>;

  TempDir dir;
  std::filesystem::path work = dir / "WORK";
  HeadlessHost host;
  Program program{host.machine()};
  Settings settings;  // written to the settings file before the run

  ChooserRun() {
    std::filesystem::create_directories(work);
    use_drives({});
  }

  // Drive A: on the temporary folder, B: onwards on `volumes`.
  void use_drives(const std::vector<std::filesystem::path>& volumes) {
    std::vector<std::string> folders;
    for (const auto& v : volumes) folders.push_back(v.string());
    host.machine().dos = DosServices(dir.path().string(), folders, work.string());
  }
  DosServices& dos() { return host.machine().dos; }

  // Starts the program, takes the main menu's first item, and runs `steps` at the waits for a
  // key that follow. Returns false when the window had to be closed before every step had run.
  bool run(std::vector<Step> steps) {
    EXPECT_TRUE(save_settings(dos(), settings));
    size_t next = 0;
    bool started = false;
    host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
      if (!started) {
        // The main menu starts on its first item.
        if (main_menu_shown()) {
          h.type("\r");
          started = true;
        }
        return;
      }
      if (next == steps.size()) {
        h.end_run();
        return;
      }
      steps[next++]();
    });
    run_program(program);
    host.set_checkpoint({});
    EXPECT_FALSE(host.hit_time_limit());
    return next == steps.size();
  }

  bool main_menu_shown() const { return text(51, 17, 16) == "新規ファイル読書"; }

  // `cells` cells of row `row` from `column`, as UTF-8.
  std::string text(int column, int row, int cells) const {
    return sjis_to_utf8(program.console.read_screen_text(column, row, cells));
  }
  // The row from `column` to its end, without the spaces at its end.
  std::string line(int column, int row) const {
    std::string s = text(column, row, TEXT_COLUMNS - column + 1);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  uint8_t attr(int column, int row) const { return host.attr(column, row); }
  bool cells_have(int row, int from, int to, ColorValue colour) const {
    for (int c = from; c <= to; ++c) {
      if (attr(c, row) != attr_of(colour)) return false;
    }
    return true;
  }
  // The row of the list area (4 to 22) under the selection bar, or 0.
  int bar_row() const {
    for (int row = 4; row <= 22; ++row) {
      if (cells_have(row, 46, 72, 0x26)) return row;
    }
    return 0;
  }

  void type(std::string_view bytes) { host.type(bytes); }
  // A title typed through the input method, and RETURN.
  void type_title(std::string_view utf8) {
    host.type_text(utf8);
    host.type("\r");
  }
  void press(EditKey key) { host.press(key); }

  // The records of the history file.
  std::vector<HistoryEntry> history() {
    HistoryList list;
    int count = load_history(dos(), list);
    return std::vector<HistoryEntry>(list.slots.begin() + 1, list.slots.begin() + 1 + count);
  }
};

}  // namespace soran::test
