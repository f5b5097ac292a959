/*
 * Runs a body on the headless host and feeds it steps from the host's checkpoint callback, so the
 * two take turns in one call. run_steps only wraps its steps for run_waiting_steps, which holds
 * the loop and decides when the run ends. The readers of the screen and of SORAN.DAT turn
 * Shift-JIS into UTF-8, and the writers turn it back, so tests can state what they expect in
 * UTF-8.
 */
#include "support/scripted_run.h"

#include <utility>

#include "console/keys.h"
#include "console/mouse.h"
#include "records/settings.h"
#include "support/test_books.h"
#include "text/system_text.h"

namespace soran::test {

// Members are built in the order the header declares them, whatever is written here: `work` needs
// `dir`, and `program` needs the machine of `host`. Keep those declarations in that order.
ScriptedRun::ScriptedRun(StartFolder start, GraphicsHardware hardware, std::optional<DateTime> clock_start)
    : work(start == StartFolder::Work ? dir / "WORK" : dir.path()), program(host.machine(), hardware) {
  std::filesystem::create_directories(work);
  if (clock_start) host.set_start(*clock_start);
  use_drives({});
}

void ScriptedRun::use_drives(const std::vector<std::filesystem::path>& volumes) {
  std::vector<std::string> folders;
  for (const auto& v : volumes) folders.push_back(v.string());
  host.machine().dos = DosServices(dir.path().string(), folders, work.string());
}

void ScriptedRun::start_up() {
  program.console.console_init();
  program.graphics.graphics_init(GRAPHICS_FAR_WORK_AREA);
  program.state.mouse_present = init_mouse(program.console);
  assign_roll_keys(program.console);
  program.console.set_cursor_mode(Console::CURSOR_HIDDEN);
}

int ScriptedRun::run_steps(const std::function<int()>& body, std::vector<Step> steps, bool* all_steps_ran) {
  std::vector<WaitingStep> waiting;
  for (Step& s : steps) {
    // The constant true makes the step count as done after one call, so the next checkpoint goes
    // to the step after it.
    waiting.push_back([s = std::move(s)] {
      s();
      return true;
    });
  }
  return run_waiting_steps(body, std::move(waiting), all_steps_ran);
}

int ScriptedRun::run_waiting_steps(const std::function<int()>& body, std::vector<WaitingStep> steps,
                                   bool* all_steps_ran) {
  size_t next = 0;
  closed_by_harness = false;
  host.set_checkpoint([&](HeadlessHost& h, CheckpointReason why) {
    reason = why;
    // The run is closed one checkpoint after the last step: with two steps, the third checkpoint
    // closes it. A body that returns by itself before then leaves closed_by_harness false.
    if (next == steps.size()) {
      closed_by_harness = true;
      h.end_run();
      return;
    }
    if (steps[next]()) ++next;
  });
  int result = WINDOW_CLOSED;
  try {
    result = body();
  } catch (const HostClosed&) {
  }
  // The callback holds references to `next` and `steps`, which end with this call, so it must not
  // stay set on the host.
  host.set_checkpoint({});
  EXPECT_FALSE(host.hit_time_limit());
  if (all_steps_ran != nullptr) *all_steps_ran = next == steps.size();
  return result;
}

std::string ScriptedRun::text(int column, int row, int cells) const {
  return sjis_to_utf8(program.console.read_screen_text(column, row, cells));
}

std::string ScriptedRun::line(int column, int row, int last) const {
  std::string s = text(column, row, last - column + 1);
  // A blank row gives npos, and npos + 1 wraps to 0, so the result is an empty string.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

void ScriptedRun::screenshot(std::string_view name) {
  std::filesystem::path shots = build_dir() / "screenshots";
  std::filesystem::create_directories(shots);
  EXPECT_TRUE(host.save_png(shots / name)) << name;
}

bool ScriptedRun::cells_have(int row, int from, int to, ColorValue colour) const {
  // Both ends count, and a range with `from` past `to` gives true.
  for (int c = from; c <= to; ++c) {
    if (attr(c, row) != attr_of(colour)) return false;
  }
  return true;
}

void ScriptedRun::write_history(const std::vector<std::string>& records) {
  ASSERT_TRUE(create_history_file(dos()));
  std::string bytes = read_file(work / "SORAN.DAT");
  for (const std::string& r : records) bytes += sj_text(r) + "\r\n";
  write_file(work / "SORAN.DAT", bytes);
}

std::vector<std::string> ScriptedRun::history_records() const {
  std::vector<std::string> records;
  std::string bytes = read_file(work / "SORAN.DAT");
  size_t start = 0;
  for (int line = 0; start < bytes.size(); ++line) {
    size_t end = bytes.find("\r\n", start);
    // The last line may lack its line end; `start` then lands past the size and the loop stops.
    if (end == std::string::npos) end = bytes.size();
    if (line >= HISTORY_HEADER_LINES) records.push_back(sjis_to_utf8(bytes.substr(start, end - start)));
    start = end + 2;
  }
  return records;
}

std::vector<HistoryEntry> ScriptedRun::history() {
  HistoryList list;
  int count = load_history(dos(), list);
  // Records are taken from slot 1 on, so a count of 3 gives slots 1 to 3.
  return std::vector<HistoryEntry>(list.slots.begin() + 1, list.slots.begin() + 1 + count);
}

int ScriptedRun::make_book(std::string_view name, std::string_view source, const Settings& settings) {
  // The source lies in a folder apart from `dir`, so it does not show up among the files of drive
  // A:.
  TempDir scratch;
  write_file(scratch / "SOURCE.TXT", source);
  return write_test_book(scratch / "SOURCE.TXT", work / name, settings);
}

std::string ScriptedRun::sj_text(std::string_view utf8) {
  std::string out;
  EXPECT_TRUE(utf8_to_sjis(utf8, out, "?")) << utf8;
  return out;
}

std::string source_of_lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += sj("第") + std::to_string(i) + sj("行。") + "\r\n";
  return text;
}

}  // namespace soran::test
