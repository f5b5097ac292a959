// Drawing the backgrounds and the pictures, against filling the whole plane with one box (the
// least a redraw can cost).
#include <benchmark/benchmark.h>

#include "graphics/bitmap_frames.h"
#include "host/headless/headless_host.h"
#include "program/page_background.h"

namespace soran {
namespace {

void BM_WholePlaneBox(benchmark::State& state) {
  HeadlessHost host;
  Graphics graphics(host.machine());
  for (auto _ : state) {
    graphics.gr_line(0, 0, 639, 399, 12, GR_FILLED_BOX, GR_FILL_GIVEN, 12);
    benchmark::DoNotOptimize(host.machine().plane.pixels().data());
  }
}
BENCHMARK(BM_WholePlaneBox);

void BM_BookBackground(benchmark::State& state) {
  HeadlessHost host;
  Graphics graphics(host.machine());
  for (auto _ : state) {
    draw_book_background(graphics, 7);
    benchmark::DoNotOptimize(host.machine().plane.pixels().data());
  }
}
BENCHMARK(BM_BookBackground);

void BM_ManuscriptBackground(benchmark::State& state) {
  HeadlessHost host;
  Graphics graphics(host.machine());
  for (auto _ : state) {
    draw_manuscript_background(graphics);
    benchmark::DoNotOptimize(host.machine().plane.pixels().data());
  }
}
BENCHMARK(BM_ManuscriptBackground);

// One step of the opening screen's animation: both poses of the opening picture.
void BM_OpeningPictureSteps(benchmark::State& state) {
  HeadlessHost host;
  Graphics graphics(host.machine());
  for (auto _ : state) {
    show_frame(graphics, MENU_PICTURE_A, 440, 134);
    show_frame(graphics, MENU_PICTURE_B, 440, 184);
    benchmark::DoNotOptimize(host.machine().plane.pixels().data());
  }
}
BENCHMARK(BM_OpeningPictureSteps);

}  // namespace
}  // namespace soran

BENCHMARK_MAIN();
