// A program on the headless host as start-up leaves it (console, graphics, mouse, roll keys), on
// DOS drives made of a temporary folder, with helpers that make books the way the converter does.
#pragma once

#include <gtest/gtest.h>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "console/mouse.h"
#include "reader/reader_loop.h"
#include "support/scripted_run.h"
#include "support/test_books.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran::test {

// One stage of a reading session: what the person does, then, once the program has nothing
// left to do (it waits for a key, or its loop has polled for a second), what the test looks at.
struct Stage {
  std::function<void(HeadlessHost&)> input;
  std::function<void()> check = {};
};

inline std::function<void(HeadlessHost&)> keys(std::string bytes) {
  return [bytes = std::move(bytes)](HeadlessHost& host) { host.type(bytes); };
}
// A press of a mouse button held for a tenth of a second, as a hand does it.
inline std::function<void(HeadlessHost&)> press(MouseButton button) {
  return [button](HeadlessHost& host) { host.mouse(button, true).pause(100).mouse(button, false); };
}

// A program as start-up leaves it, whose start-up folder is the temporary folder itself.
class ReaderTest : public ScriptedTest {
 protected:
  ReaderTest() : ScriptedTest(StartFolder::Top) { start_up(); }

  // Converts `source` (Shift-JIS bytes) with `settings` into the book `name` in the temporary
  // folder, which is also the current directory of the DOS drives. Returns the pages written.
  int convert(std::string_view name, std::string_view source, const Settings& settings = {}) {
    write_file(dir / "SOURCE.TXT", source);
    return write_test_book(dir / "SOURCE.TXT", dir / name, settings);
  }

  // The lines of the book as they lie in memory (LF line ends), for comparing with the screen.
  std::vector<std::string> book_lines(std::string_view name) const {
    std::vector<std::string> lines;
    std::string bytes = read_file(dir / name), line;
    for (char c : bytes) {
      if (c == '\r') continue;
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }

  // Text row `row` of the screen as Shift-JIS, columns 1 to `width`.
  std::string screen_bytes(int row, int width = 73) const {
    return program.console.read_screen_text(1, row, width);
  }

  // Whether the 21 rows of page `page` of the book stand on screen rows 3 to 23.
  ::testing::AssertionResult page_on_screen(std::string_view book, int page) const {
    std::vector<std::string> lines = book_lines(book);
    for (int i = 0; i < 21; ++i) {
      size_t n = static_cast<size_t>((page - 1) * 22 + i);
      if (n >= lines.size()) return ::testing::AssertionFailure() << "the book has no line " << n;
      if (screen_bytes(3 + i) != lines[n]) {
        return ::testing::AssertionFailure()
               << "row " << 3 + i << " shows \"" << sjis_to_utf8(screen_bytes(3 + i))
               << "\", not line " << n << " \"" << sjis_to_utf8(lines[n]) << "\"";
      }
    }
    return ::testing::AssertionSuccess();
  }

  enum class Ending { Quit, CloseWindow };

  // Runs the reader on the book `book_path` from `start_page` through `stages`. After the last
  // check the person quits with the quit button (answering yes), or closes the window. Returns
  // what run_reader returned, or WINDOW_CLOSED when the close ended it.
  int read(std::string_view book_path, int start_page, std::vector<Stage> stages,
           Ending ending = Ending::Quit) {
    program.state.book_path = std::string(book_path);
    if (!stages.empty() && stages[0].input) stages[0].input(host);
    // Step i looks at what stage i - 1 left and does what stage i does; after the last stage
    // the person leaves.
    std::vector<Step> steps;
    for (size_t i = 1; i <= std::max<size_t>(stages.size(), 1); ++i) {
      steps.push_back([this, &stages, i, ending] {
        if (i <= stages.size() && stages[i - 1].check) stages[i - 1].check();
        if (i < stages.size()) {
          if (stages[i].input) stages[i].input(host);
        } else if (ending == Ending::Quit) {
          host.type(std::string(static_cast<size_t>(program.state.selected_button), '\x08') + "\r\r");
        } else {
          host.end_run();
        }
      });
    }
    return run_steps([&] { return static_cast<int>(run_reader(program, start_page)); }, std::move(steps));
  }

  // The page number shown on the page line (from column 18, as many places as the book needs).
  int page_shown() const { return std::stoi(host.row_text(25).substr(17, 8)); }
};

// The low byte of the attribute that a colour value gives.
inline uint8_t cell_attr(ColorValue v) {
  return static_cast<uint8_t>(color_to_attr(v) & 0xFF);
}

// `n` short source lines "第N行。", each of which takes a column of its own: the line ends in a
// full stop, so the column ends with it.
inline std::string numbered_lines(int n, bool final_line_end = true) {
  std::string utf8;
  for (int i = 1; i <= n; ++i) {
    utf8 += "第" + std::to_string(i) + "行。";
    if (i < n || final_line_end) utf8 += "\n";
  }
  std::string sjis;
  utf8_to_sjis(utf8, sjis, "?");
  return sjis;
}

}  // namespace soran::test
