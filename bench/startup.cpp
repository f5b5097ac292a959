// Start-up of the program up to its first frame, and what the main menu costs while it waits.
//
// StartupToFirstFrame: from an untouched machine to the opening screen composed into a frame
// (console and graphics start-up, the book picture, SORAN.DEF read, titles, date, menu window,
// the first picture of the animation), on the headless host.
//
// IdleMenu: the main menu left alone for 18 seconds of virtual time (before it dozes off). The
// host polls every 10 ms of virtual time and composes the frame at every poll, as the window
// does before it sleeps; the counters give the processor time per poll and per second of menu.
//
// IdleMenuInWindow: the real window for 28 seconds of wall time with nobody at the keyboard: the
// share of one core that the process takes while the menu's picture moves (from the second
// second to the twelfth, start-up left out), and while it dozes (from the 23rd second on). It
// needs a display (a virtual one does: xvfb-run) and is skipped without one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/run_program.h"
#include "host/headless/headless_host.h"
#include "host/render/frame_renderer.h"

#ifdef SORAN_WINDOW_BENCH
#include <SDL.h>

#include "host/sdl/sdl_host.h"
#endif

namespace {

using namespace soran;

// A start-up folder of its own, removed at the end.
class StartupFolder {
 public:
  StartupFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "soran-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~StartupFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void prepare(HeadlessHost& host, const StartupFolder& folder) {
  host.set_start({2024, 5, 1, 3, 10, 0, 0, 0});
  host.machine().dos = DosServices(folder.path(), {}, folder.path());
}

void StartupToFirstFrame(benchmark::State& state) {
  StartupFolder folder;
  for (auto _ : state) {
    HeadlessHost host;
    prepare(host, folder);
    Program program(host.machine());
    FrameRenderer renderer;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::duration to_frame{};
    // The first poll that finds no key: the opening screen is up and waiting.
    host.idle_checkpoint_ms = 0;
    host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
      renderer.render(h.machine(), h.elapsed_ms());
      to_frame = std::chrono::steady_clock::now() - start;
      benchmark::DoNotOptimize(renderer.pixels().data());
      h.end_run();
    });
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(run_program(program));
    state.SetIterationTime(std::chrono::duration<double>(to_frame).count());
  }
}
BENCHMARK(StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void IdleMenu(benchmark::State& state) {
  constexpr int64_t IDLE_MS = 18000;
  StartupFolder folder;
  double cpu_seconds = 0;
  int64_t polls = 0;
  for (auto _ : state) {
    HeadlessHost host;
    prepare(host, folder);
    Program program(host.machine());
    FrameRenderer renderer;
    double cpu_start = 0;
    host.idle_checkpoint_ms = host.idle_step_ms;  // a checkpoint at every poll
    host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
      if (cpu_start == 0) cpu_start = process_cpu_seconds();
      renderer.render(h.machine(), h.elapsed_ms());
      ++polls;
      if (h.elapsed_ms() >= IDLE_MS) {
        cpu_seconds += process_cpu_seconds() - cpu_start;
        h.end_run();
      }
    });
    benchmark::DoNotOptimize(run_program(program));
  }
  const double menu_seconds = static_cast<double>(state.iterations()) * IDLE_MS / 1000.0;
  state.counters["cpu_us_per_poll"] = cpu_seconds * 1e6 / static_cast<double>(polls);
  state.counters["cpu_ms_per_menu_second"] = cpu_seconds * 1e3 / menu_seconds;
}
BENCHMARK(IdleMenu)->Unit(benchmark::kMillisecond);

#ifdef SORAN_WINDOW_BENCH
void IdleMenuInWindow(benchmark::State& state) {
  using std::chrono::seconds;
  StartupFolder folder;
  double menu_share = 0, doze_share = 0;
  for (auto _ : state) {
    std::string error;
    std::unique_ptr<SdlHost> host = SdlHost::open(WindowOptions{}, error);
    if (host == nullptr) {
      state.SkipWithError(("no window: " + error).c_str());
      return;
    }
    host->machine().dos = DosServices(folder.path(), {}, folder.path());
    Program program(host->machine());
    // The program runs on this thread; the other one only watches the clock and closes the
    // window at the end.
    std::thread watcher([&] {
      auto share_over = [](seconds span) {
        const double cpu = process_cpu_seconds();
        std::this_thread::sleep_for(span);
        return (process_cpu_seconds() - cpu) / static_cast<double>(span.count());
      };
      std::this_thread::sleep_for(seconds(2));
      menu_share = share_over(seconds(10));
      std::this_thread::sleep_for(seconds(11));
      doze_share = share_over(seconds(5));
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
    benchmark::DoNotOptimize(run_program(program));
    watcher.join();
  }
  state.counters["menu_core_percent"] = menu_share * 100;
  state.counters["doze_core_percent"] = doze_share * 100;
}
BENCHMARK(IdleMenuInWindow)->Iterations(1)->Unit(benchmark::kSecond);
#endif

}  // namespace

BENCHMARK_MAIN();
