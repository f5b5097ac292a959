// The text screen's costs: one page of the book written to the screen (21 rows of 73 bytes),
// against copying the same bytes into memory (the least the page can cost); a pop-up window
// over the whole screen opened and closed; a list area scrolled by one row; and one line input
// of a title typed character by character.
#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/line_input.h"
#include "console/window.h"
#include "host/headless/headless_host.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {
namespace {

// 21 rows of 73 bytes of a real novel when the corpus is there, else of one repeated phrase.
std::vector<std::string> page_rows() {
  std::string text;
  std::ifstream in(std::filesystem::path(SORAN_CORPUS_DIR) / "novels" / "botchan.txt", std::ios::binary);
  std::string line;
  while (text.size() < 21 * 80 && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line;
  }
  while (text.size() < 21 * 80) text += sj("親譲りの無鉄砲で小供の時から損ばかりしている。");
  std::vector<std::string> rows;
  size_t at = 0;
  for (int r = 0; r < 21; ++r) {
    size_t end = at;
    while (end < text.size() && end - at < 73) end += is_sjis_lead(static_cast<uint8_t>(text[end])) ? 2 : 1;
    if (end - at > 73) end -= 2;
    rows.push_back(text.substr(at, end - at));
    at = end;
  }
  return rows;
}

void BM_PageToScreen(benchmark::State& state) {
  HeadlessHost host;
  Console con(host.machine());
  con.console_init();
  std::vector<std::string> rows = page_rows();
  for (auto _ : state) {
    for (int r = 0; r < 21; ++r) {
      con.locate(1, 3 + r);
      con.put_string(rows[static_cast<size_t>(r)]);
    }
    benchmark::DoNotOptimize(host.machine().text.cell(0, 2));
  }
  state.SetBytesProcessed(state.iterations() * 21 * 73);
}
BENCHMARK(BM_PageToScreen);

void BM_PageCopyBaseline(benchmark::State& state) {
  std::vector<std::string> rows = page_rows();
  std::vector<char> memory(21 * 80);
  for (auto _ : state) {
    for (int r = 0; r < 21; ++r) {
      const std::string& row = rows[static_cast<size_t>(r)];
      std::memcpy(memory.data() + r * 80, row.data(), row.size());
    }
    benchmark::DoNotOptimize(memory.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 21 * 73);
}
BENCHMARK(BM_PageCopyBaseline);

void BM_WholeScreenWindow(benchmark::State& state) {
  HeadlessHost host;
  Console con(host.machine());
  con.console_init();
  for (auto _ : state) {
    Window w;
    open_window(con, w, 1, 1, 80, 25, WS_BAND, 7, 7);
    close_window(con, w);
  }
}
BENCHMARK(BM_WholeScreenWindow);

void BM_ScrollListArea(benchmark::State& state) {
  HeadlessHost host;
  Console con(host.machine());
  con.console_init();
  for (auto _ : state) scroll_rect(con, 46, 4, 72, 22, -1);
}
BENCHMARK(BM_ScrollListArea);

void BM_TitleInput(benchmark::State& state) {
  HeadlessHost host;
  Console con(host.machine());
  con.console_init();
  const std::string& typed = sj("吾輩は猫である。名前はまだ無い");  // ends by itself at 24 bytes
  for (auto _ : state) {
    host.machine().keyboard.type_bytes(typed);
    std::string title;
    benchmark::DoNotOptimize(input_line(con, title, 24, 46, 16, 71, 16, 0));
    while (host.machine().keyboard.has_key()) host.machine().keyboard.take();
  }
  state.SetItemsProcessed(state.iterations() * 12);  // characters typed
}
BENCHMARK(BM_TitleInput);

}  // namespace
}  // namespace soran

BENCHMARK_MAIN();
