// The reader's costs: opening a book (one pass over the whole file to find its pages, then
// the background and the first page), measured on the book of the largest novel of the corpus
// against a plain count of the same file's lines; and one page turn, the page read from the book
// plus the frame composed again as the window would show it; and the same turn in the real window
// (page_turn_in_window: composed, scaled and shown at the window's default scale, on the
// processor of this process; it needs a display and is skipped without one). Both again with
// readings beside the text of every page (page_turn_with_ruby, page_turn_in_window_with_ruby);
// and a search of the whole book for a text it does not hold. The turn itself is
// the function turn_in_window, so that callgrind can count its instructions alone:
//   valgrind --tool=callgrind --toggle-collect='*::turn_in_window*' bench_reader
//            --benchmark_filter=page_turn_in_window
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "book/book_search.h"
#include "book/book_writer.h"
#include "book/page_grid.h"
#include "book/page_table.h"
#include "book/search_key.h"
#include "console/mouse.h"
#include "host/headless/headless_host.h"
#include "host/render/frame_renderer.h"
#include "program/program.h"
#include "reader/open_book.h"

#ifdef SORAN_WINDOW_BENCH
#include <SDL.h>

#include "host/sdl/sdl_host.h"
#endif

namespace soran {
namespace {

namespace fs = std::filesystem;

// The book of the 2 MB novel, converted once per run into a folder of its own.
class NovelBook {
 public:
  static const NovelBook* get() {
    static std::unique_ptr<NovelBook> book = make();
    return book.get();
  }
  ~NovelBook() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  const fs::path& path() const { return path_; }
  int64_t bytes() const { return static_cast<int64_t>(fs::file_size(path_)); }

 private:
  static std::unique_ptr<NovelBook> make() {
    fs::path source = fs::path(SORAN_CORPUS_DIR) / "novels" / "large-2mb.txt";
    if (!fs::exists(source)) return nullptr;
    std::string pattern = (fs::temp_directory_path() / "soran-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return nullptr;
    auto book = std::unique_ptr<NovelBook>(new NovelBook);
    book->folder_ = pattern;
    book->path_ = book->folder_ / "LARGE.SRN";
    auto in = TextFile::open(source.string(), TextFile::Mode::Read);
    auto out = TextFile::open(book->path_.string(), TextFile::Mode::Write);
    if (!in || !out) return nullptr;
    ConversionOptions settings;
    uint32_t progress = 0;
    PageGrid grid;
    if (!write_book(*in, *out, settings, progress, grid).ok || !out->close()) return nullptr;
    return book;
  }
  NovelBook() = default;
  fs::path folder_;
  fs::path path_;
};

// A program on the headless host as start-up leaves it.
struct ReaderScreen {
  HeadlessHost host;
  Program program{host.machine()};
  ReaderScreen() {
    program.console.console_init();
    program.graphics.graphics_init(GRAPHICS_FAR_WORK_AREA);
    program.state.mouse_present = init_mouse(program.console);
  }
};

void open_the_novel(benchmark::State& state) {
  const NovelBook* novel = NovelBook::get();
  if (novel == nullptr) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  ReaderScreen screen;
  int pages = 0;
  for (auto _ : state) {
    OpenBook book;
    book.file = TextFile::open(novel->path().string(), TextFile::Mode::Read);
    benchmark::DoNotOptimize(open_book(screen.program, book, 1));
    pages = book.total_pages();
  }
  state.counters["pages"] = pages;
  state.SetBytesProcessed(state.iterations() * novel->bytes());
}
BENCHMARK(open_the_novel)->Unit(benchmark::kMillisecond);

// The page count alone: the one pass over the file that fills the page table.
void count_the_novels_pages(benchmark::State& state) {
  const NovelBook* novel = NovelBook::get();
  if (novel == nullptr) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  int pages = 0;
  for (auto _ : state) {
    auto file = TextFile::open(novel->path().string(), TextFile::Mode::Read);
    PageTable table;
    pages = count_pages(*file, table);
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = pages;
  state.SetBytesProcessed(state.iterations() * novel->bytes());
}
BENCHMARK(count_the_novels_pages)->Unit(benchmark::kMillisecond);

// The least any page count can cost: the file read in large blocks and its line ends counted.
void plain_line_count(benchmark::State& state) {
  const NovelBook* novel = NovelBook::get();
  if (novel == nullptr) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  std::vector<char> block(64 * 1024);
  int64_t lines = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(novel->path().c_str(), "rb");
    lines = 0;
    size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
      lines += std::count(block.data(), block.data() + n, '\n');
    }
    std::fclose(f);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["pages"] = static_cast<double>(lines / FILE_LINES_PER_PAGE);
  state.SetBytesProcessed(state.iterations() * novel->bytes());
}
BENCHMARK(plain_line_count)->Unit(benchmark::kMillisecond);

// A search that finds nothing, so that it reads the whole book: from the page after the first
// through the last and round to the first again. Its anchor is the page count of the same book,
// the one other pass over the whole file.
void search_the_novel(benchmark::State& state) {
  const NovelBook* novel = NovelBook::get();
  if (novel == nullptr) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  auto file = TextFile::open(novel->path().string(), TextFile::Mode::Read);
  PageTable table;
  count_pages(*file, table);
  // Shift-JIS of "見つからない言葉", which the novel does not hold.
  const std::vector<uint16_t> keys =
      typed_text_keys("\x8C\xA9\x82\xC2\x82\xA9\x82\xE7\x82\xC8\x82\xA2\x8C\xBE\x97\x74");
  for (auto _ : state) {
    BookSearch search(*file, table);
    auto hit = search.find_next(keys, {2, 0});
    if (hit) {
      state.SkipWithError("the text searched for is in the book");
      return;
    }
  }
  state.counters["pages"] = table.total_pages();
  state.SetBytesProcessed(state.iterations() * novel->bytes());
}
BENCHMARK(search_the_novel)->Unit(benchmark::kMillisecond);

// Readings on every page, as many as a Meiji novel gives: three in each column, of two to five
// kana, and an emphasised span in every other column.
void annotate_every_page(OpenBook& book) {
  std::vector<PlacedAnnotation> parts;
  const std::string kana = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8";  // あいうえお
  for (int page = 1; page <= book.total_pages(); ++page) {
    for (size_t c = 0; c < COLUMN_SLOTS.size(); ++c) {
      for (int row : {1, 8, 15}) {
        PlacedAnnotation ruby;
        ruby.page = page;
        ruby.slot = COLUMN_SLOTS[c];
        ruby.first_row = row;
        ruby.last_row = row + static_cast<int>(c % 2);
        ruby.text = kana.substr(0, 4 + 2 * ((c + static_cast<size_t>(row)) % 4));
        parts.push_back(ruby);
      }
      if (c % 2 == 0) {
        PlacedAnnotation mark;
        mark.kind = AnnotationKind::Emphasis;
        mark.page = page;
        mark.slot = COLUMN_SLOTS[c];
        mark.first_row = 4;
        mark.last_row = 6;
        parts.push_back(mark);
      }
    }
  }
  book.annotations = BookAnnotations::of(std::move(parts));
}

enum class Readings { None, OnEveryPage };

// One page turn as the person sees it: the next page read and written to the screen, then the
// frame composed again. The pages jump about the book, so that every turn seeks afresh.
void page_turns(benchmark::State& state, Readings readings) {
  const NovelBook* novel = NovelBook::get();
  if (novel == nullptr) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  ReaderScreen screen;
  OpenBook book;
  book.file = TextFile::open(novel->path().string(), TextFile::Mode::Read);
  open_book(screen.program, book, 1);
  if (readings == Readings::OnEveryPage) annotate_every_page(book);
  FrameRenderer renderer;
  renderer.render(screen.host.machine(), 0);
  const int total = book.total_pages();
  int page = 1;
  int64_t ms = 0;
  for (auto _ : state) {
    page = (page + 997) % total + 1;
    show_page(screen.program, book, page);
    benchmark::DoNotOptimize(renderer.render(screen.host.machine(), ms += 16));
  }
  state.counters["pages"] = total;
  if (readings == Readings::OnEveryPage) {
    state.counters["marks"] = static_cast<double>(screen.host.machine().annotations.marks().size());
  }
}

void page_turn(benchmark::State& state) { page_turns(state, Readings::None); }
BENCHMARK(page_turn)->Unit(benchmark::kMicrosecond);

// The same turn with the readings of every page drawn beside the text.
void page_turn_with_ruby(benchmark::State& state) { page_turns(state, Readings::OnEveryPage); }
BENCHMARK(page_turn_with_ruby)->Unit(benchmark::kMicrosecond);

#ifdef SORAN_WINDOW_BENCH
// One turn: the page written to the screen, then one poll of the window host, which composes
// the changed rows, scales them into the window and shows them.
// An empty event stands for the key that asked for the turn, so that the poll, which sleeps
// until the next event, returns once the frame is shown.
__attribute__((noinline)) void turn_in_window(SdlHost& host, Program& program, OpenBook& book, int page) {
  show_page(program, book, page);
  SDL_Event key{};
  key.type = SDL_USEREVENT;
  SDL_PushEvent(&key);
  host.idle(host.machine());
}

// The turns in the window, with or without readings. `turns` counts every turn of the run, the
// trial rounds included, for callgrind.
void page_turns_in_window(benchmark::State& state, Readings readings, int64_t& turns) {
  const NovelBook* novel = NovelBook::get();
  if (novel == nullptr) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  std::string error;
  std::unique_ptr<SdlHost> host = SdlHost::open(WindowOptions{}, error);
  if (host == nullptr) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  Program program{host->machine()};
  program.console.console_init();
  program.graphics.graphics_init(GRAPHICS_FAR_WORK_AREA);
  OpenBook book;
  book.file = TextFile::open(novel->path().string(), TextFile::Mode::Read);
  open_book(program, book, 1);
  if (readings == Readings::OnEveryPage) annotate_every_page(book);
  SDL_Event shown{};
  shown.type = SDL_USEREVENT;
  SDL_PushEvent(&shown);
  host->idle(host->machine());
  const int total = book.total_pages();
  int page = 1;
  for (auto _ : state) {
    page = (page + 997) % total + 1;
    turn_in_window(*host, program, book, page);
    ++turns;
  }
  state.counters["pages"] = total;
  state.counters["turns_in_run"] = static_cast<double>(turns);
}

void page_turn_in_window(benchmark::State& state) {
  static int64_t turns = 0;
  page_turns_in_window(state, Readings::None, turns);
}
// Process time: the window's sleep between polls is not the turn's cost.
BENCHMARK(page_turn_in_window)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The turn in the window with readings on every page.
void page_turn_in_window_with_ruby(benchmark::State& state) {
  static int64_t turns = 0;
  page_turns_in_window(state, Readings::OnEveryPage, turns);
}
BENCHMARK(page_turn_in_window_with_ruby)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
#endif

}  // namespace
}  // namespace soran

BENCHMARK_MAIN();
