// The program, or one of its screens, on the headless host over DOS drives made of a temporary
// folder, driven the way a person drives it and looked at the way a person looks: the one
// harness of the end-to-end tests.
//
// Drive A: is the temporary folder `dir`; the start-up folder `work` (where SORAN.DAT and
// SORAN.DEF live) is dir/WORK, or `dir` itself. A run is a body (run_program, run_reader, a
// screen) and a list of steps. Steps run at the host's checkpoints, whenever the program has
// nothing left to do: it waits for a key with nothing typed, or it has polled for a second. A
// step looks at the screen and the files and types what comes next; a step that gives false
// runs again at the next checkpoint. When no step is left the window is closed.
//
// A new screen's test starts from a few lines:
//
//   class MyScreen : public test::ScriptedTest {};
//   TEST_F(MyScreen, ...) {
//     make_book("NOVEL.SRN", source_of_lines(30));
//     run_steps([&] { return run_program(program); }, {[&] { type(...); }, ...});
//     EXPECT_EQ(line(1, 25), "...");
//   }
#pragma once

#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/headless_host.h"
#include "program/program.h"
#include "records/history_file.h"
#include "records/settings.h"
#include "support/test_support.h"

namespace soran::test {

// Where the start-up folder lies in the temporary folder.
enum class StartFolder { Work, Top };

// What run_steps gives when the window was closed before the body returned.
constexpr int WINDOW_CLOSED = -1;

class ScriptedRun {
 public:
  // A step runs once; a waiting step gives false to run again at the next checkpoint.
  using Step = std::function<void()>;
  using WaitingStep = std::function<bool()>;

  explicit ScriptedRun(StartFolder start = StartFolder::Work, GraphicsHardware hardware = {},
                       std::optional<DateTime> clock_start = std::nullopt);
  virtual ~ScriptedRun() = default;
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;

  TempDir dir;
  std::filesystem::path work;
  HeadlessHost host;
  Program program;
  // Why the current checkpoint came: the program waits for a key, or it has polled a while.
  CheckpointReason reason = CheckpointReason::WaitForKey;
  // The last run ended because no step was left, not by the program's own doing.
  bool closed_by_harness = false;

  // Drive A: on the temporary folder, B: onwards on `volumes`.
  void use_drives(const std::vector<std::filesystem::path>& volumes);
  DosServices& dos() { return host.machine().dos; }
  // The program as start-up leaves it for a screen called on its own: console and graphics
  // ready, the mouse asked for, the roll keys defined, the cursor hidden.
  void start_up();

  // Runs `body` with `steps` at its checkpoints. Gives what the body gave, or WINDOW_CLOSED.
  // `all_steps_ran`, when given, says whether every step had run before the window closed.
  int run_steps(const std::function<int()>& body, std::vector<Step> steps, bool* all_steps_ran = nullptr);
  int run_waiting_steps(const std::function<int()>& body, std::vector<WaitingStep> steps,
                        bool* all_steps_ran = nullptr);

  // --- What a person sees.
  // `cells` cells of row `row` from `column`, as UTF-8.
  std::string text(int column, int row, int cells) const;
  // The row from `column` to `last`, without the spaces at its end.
  std::string line(int column, int row, int last = TEXT_COLUMNS) const;
  uint8_t attr(int column, int row) const { return host.attr(column, row); }
  // The attribute byte that text memory holds for a colour.
  static uint8_t attr_of(ColorValue colour) { return static_cast<uint8_t>(color_to_attr(colour) & 0xFF); }
  bool cells_have(int row, int from, int to, ColorValue colour) const;
  bool main_menu_shown() const { return text(51, 17, 16) == "新規ファイル読書"; }
  // The screen as a picture, build/screenshots/NAME, for a person to look at.
  void screenshot(std::string_view name);

  // --- What a person does.
  void type(std::string_view bytes) { host.type(bytes); }
  // A text typed through the input method, and RETURN.
  void type_title(std::string_view utf8) {
    host.type_text(utf8);
    host.type("\r");
  }
  void press_key(EditKey key) { host.press(key); }

  // --- The files.
  // SORAN.DAT with its header and these record lines (UTF-8, without line ends).
  void write_history(const std::vector<std::string>& records);
  // The record lines of SORAN.DAT as UTF-8, without their line ends.
  std::vector<std::string> history_records() const;
  // The records of the history as the program loads them.
  std::vector<HistoryEntry> history();
  // Converts `source` (Shift-JIS) into the book `name` of the start-up folder, as the converter
  // does. Gives the pages written.
  int make_book(std::string_view name, std::string_view source, const Settings& settings = {});
  // Shift-JIS of a test's own UTF-8 text.
  static std::string sj_text(std::string_view utf8);
};

// The harness as a test fixture.
class ScriptedTest : public ::testing::Test, public ScriptedRun {
 protected:
  explicit ScriptedTest(StartFolder start = StartFolder::Work) : ScriptedRun(start) {}
};

// Source lines "第1行。" to "第n行。" in Shift-JIS; each ends at a full stop and so takes a column
// of its own: 20 lines make a page of a book.
std::string source_of_lines(int n);

}  // namespace soran::test
