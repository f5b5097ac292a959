// The whole program on the headless host, driven from the main menu into the list of books
// already read and the settings screen, and looked at the way a person would.
//
// Drive A: is a temporary folder and the start-up folder is A:\WORK, where SORAN.DAT and
// SORAN.DEF live. Steps run whenever the program has nothing left to do (it waits for a key, or
// it has polled for a second with nothing typed): a step looks at the screen and the files and
// types what the person does next. When no step is left the test closes the window.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "program/program.h"
#include "app/run_program.h"
#include "console/keys.h"
#include "host/headless/headless_host.h"
#include "records/history_file.h"
#include "records/settings_file.h"
#include "support/test_books.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran::test {

// The main menu's items as keys typed from item 1 (the selection keeps its item between passes,
// so these hold only for the first choice of a run).
inline const std::string TO_READ_LIST = "\x0A\r";
inline const std::string TO_SETTINGS = "\x0A\x0A\r";

class LibraryRun : public ::testing::Test {
 protected:
  using Step = std::function<void()>;

  TempDir dir;
  std::filesystem::path work = dir / "WORK";
  HeadlessHost host;
  std::unique_ptr<Program> program;

  LibraryRun() {
    std::filesystem::create_directories(work);
    host.set_start(DateTime{2025, 3, 14, 5, 20, 15, 0, 0});
    use_volumes({});
  }

  // Drive A: on the temporary folder, B: onwards on `volumes`. Makes a fresh program.
  void use_volumes(const std::vector<std::filesystem::path>& volumes) {
    std::vector<std::string> folders;
    for (const auto& v : volumes) folders.push_back(v.string());
    host.machine().dos = DosServices(dir.path().string(), folders, work.string());
    program = std::make_unique<Program>(host.machine());
  }
  DosServices& dos() { return host.machine().dos; }

  // Runs the program and `steps` at its checkpoints. False when the window had to be closed
  // before every step had run.
  bool run(std::vector<Step> steps) {
    size_t next = 0;
    host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
      if (next == steps.size()) {
        h.end_run();
        return;
      }
      steps[next++]();
    });
    EXPECT_EQ(run_program(*program), EXIT_NORMAL);
    host.set_checkpoint({});
    EXPECT_FALSE(host.hit_time_limit());
    return next == steps.size();
  }

  void type(std::string_view bytes) { host.type(bytes); }

  // `cells` cells of row `row` from `column`, as UTF-8.
  std::string text(int column, int row, int cells) const {
    return sjis_to_utf8(program->console.read_screen_text(column, row, cells));
  }
  // The row from `column` to `last`, without the spaces at its end.
  std::string line(int column, int row, int last = TEXT_COLUMNS) const {
    std::string s = text(column, row, last - column + 1);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  uint8_t attr(int column, int row) const { return host.attr(column, row); }
  // The attribute byte that text memory holds for a colour.
  static uint8_t attr_of(ColorValue colour) { return static_cast<uint8_t>(color_to_attr(colour) & 0xFF); }
  bool cells_have(int row, int from, int to, ColorValue colour) const {
    for (int c = from; c <= to; ++c) {
      if (attr(c, row) != attr_of(colour)) return false;
    }
    return true;
  }
  bool main_menu_shown() const { return text(51, 17, 16) == "新規ファイル読書"; }

  // --- The history file.
  // SORAN.DAT with its header and these record lines (UTF-8, without line ends).
  void write_history(const std::vector<std::string>& records) {
    ASSERT_TRUE(create_history_file(dos()));
    std::string bytes = read_file(work / "SORAN.DAT");
    for (const std::string& r : records) bytes += sj_text(r) + "\r\n";
    write_file(work / "SORAN.DAT", bytes);
  }
  // The record lines of SORAN.DAT as UTF-8, without their line ends.
  std::vector<std::string> history_records() const {
    std::vector<std::string> records;
    std::string bytes = read_file(work / "SORAN.DAT");
    size_t start = 0;
    for (int line = 0; start < bytes.size(); ++line) {
      size_t end = bytes.find("\r\n", start);
      if (end == std::string::npos) end = bytes.size();
      if (line >= HISTORY_HEADER_LINES) records.push_back(sjis_to_utf8(bytes.substr(start, end - start)));
      start = end + 2;
    }
    return records;
  }

  // --- Books.
  // Converts `source` (Shift-JIS) into the book `name` of the start-up folder, as the converter
  // does. Gives the pages written.
  int make_book(std::string_view name, std::string_view source, const Settings& settings = {}) {
    write_file(dir / "SOURCE.TMP", source);
    int pages = write_test_book(dir / "SOURCE.TMP", work / name, settings);
    std::filesystem::remove(dir / "SOURCE.TMP");
    return pages;
  }

  // Shift-JIS of a test's own UTF-8 text.
  static std::string sj_text(std::string_view utf8) {
    std::string out;
    EXPECT_TRUE(utf8_to_sjis(utf8, out, "?")) << utf8;
    return out;
  }
};

// Source lines "第1行。" to "第n行。" in Shift-JIS; each ends at a full stop and so takes a column
// of its own: 20 lines make a page of a book.
inline std::string source_of_lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += sj("第") + std::to_string(i) + sj("行。") + "\r\n";
  return text;
}

}  // namespace soran::test
