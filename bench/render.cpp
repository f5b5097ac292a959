// The cost of showing the screen: one whole frame, a frame after one text row changed, and the
// check that finds nothing to do (what every idle poll of the window pays).
#include <benchmark/benchmark.h>

#include "host/demo/demo_screen.h"
#include "host/headless/headless_host.h"
#include "host/render/frame_renderer.h"

namespace {

void full_frame(benchmark::State& state) {
  soran::HeadlessHost host;
  soran::draw_demo_screen(host.machine());
  soran::FrameRenderer renderer;
  for (auto _ : state) {
    renderer.invalidate();
    benchmark::DoNotOptimize(renderer.render(host.machine(), 0));
  }
}
BENCHMARK(full_frame);

void frame_after_one_changed_row(benchmark::State& state) {
  soran::HeadlessHost host;
  soran::draw_demo_screen(host.machine());
  soran::FrameRenderer renderer;
  renderer.render(host.machine(), 0);
  uint16_t code = 'A';
  for (auto _ : state) {
    code = code == 'A' ? 'B' : 'A';
    host.machine().text.set_code(40, 12, code);
    benchmark::DoNotOptimize(renderer.render(host.machine(), 0));
  }
}
BENCHMARK(frame_after_one_changed_row);

void frame_after_one_graphics_pixel(benchmark::State& state) {
  soran::HeadlessHost host;
  soran::draw_demo_screen(host.machine());
  soran::FrameRenderer renderer;
  renderer.render(host.machine(), 0);
  uint8_t colour = 1;
  for (auto _ : state) {
    colour ^= 3;
    host.machine().plane.pset(320, 200, colour);
    benchmark::DoNotOptimize(renderer.render(host.machine(), 0));
  }
}
BENCHMARK(frame_after_one_graphics_pixel);

void nothing_changed(benchmark::State& state) {
  soran::HeadlessHost host;
  soran::draw_demo_screen(host.machine());
  soran::FrameRenderer renderer;
  renderer.render(host.machine(), 0);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.render(host.machine(), 100));
}
BENCHMARK(nothing_changed);

}  // namespace

BENCHMARK_MAIN();
