// What one frame of the error graph costs to make: the 640x480 picture
// encoded as sixel at its own size and scaled to fill larger windows
// (scaling and encoding, and the scaling alone), and as kitty's PNG, which
// the terminal scales itself. Prints each scaled frame's time as a ratio
// of the unscaled one at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/RatioReporter.h"
#include "console/HeadlessDevice.h"
#include "graphics/Kitty.h"
#include "graphics/Sixel.h"
#include "training/ErrorGraph.h"

namespace alg {
namespace {

// The graph after 600 iterations of a falling error, as training leaves it.
const Framebuffer& GraphPicture() {
  static const Framebuffer fb = [] {
    HeadlessDevice device;
    device.geometry = TerminalGeometry{80, 25, 640, 500};
    Console console(device);
    TerminalCapabilities sixel;
    sixel.answered = sixel.sixel = true;
    GraphicsScreen gs(console, GraphicsSettings{}, sixel);
    ErrorGraph g(gs);
    uint32_t seed = 7;
    for (unsigned n = 1; n <= 601; ++n) {
      seed = seed * 1664525u + 1013904223u;
      PlotErrorPoint(g, 5.0L * (seed >> 8) / 16777216.0L * 200 / (200 + n), uint16_t(n));
    }
    return gs.fb;
  }();
  return fb;
}

void BM_SixelFrame(benchmark::State& state) {
  const Framebuffer& fb = GraphPicture();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = EncodeSixel(fb).size();
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SixelFrame)->Unit(benchmark::kMillisecond);

// The graph's picture scaled to w x h and encoded, each iteration.
void ScaledSixelFrames(benchmark::State& state, int w, int h) {
  const Framebuffer& fb = GraphPicture();
  std::vector<uint8_t> scaled;
  std::size_t bytes = 0;
  for (auto _ : state) {
    ScalePixels(fb, w, h, 0, 0, scaled);
    bytes = EncodeSixel(scaled.data(), w, h).size();
  }
  state.counters["bytes"] = double(bytes);
}

// Scaled to width x height (the argument is the width) and encoded.
void BM_SixelFrameScaled(benchmark::State& state) {
  const int w = int(state.range(0));
  ScaledSixelFrames(state, w, w * 3 / 4);
}
BENCHMARK(BM_SixelFrameScaled)->Arg(480)->Arg(960)->Arg(1280)->Arg(1920)->Unit(benchmark::kMillisecond);

// Frames of the sizes a small window and xterm's largest sixel picture
// give (made from the same 640x480 picture): 421x316, the picture in
// xterm's default font; 384x288, the least it is shrunk to; 1000x750,
// within xterm's 1000x800. And the sizes a 640x350 mode gave, when the
// graph still had one: 484x265 in xterm's default font, 384x210 its least.
void BM_SixelFrameFitted(benchmark::State& state) {
  ScaledSixelFrames(state, int(state.range(0)), int(state.range(1)));
}
BENCHMARK(BM_SixelFrameFitted)
    ->Args({421, 316})
    ->Args({384, 288})
    ->Args({1000, 750})
    ->Args({484, 265})
    ->Args({384, 210})
    ->Unit(benchmark::kMillisecond);

void BM_ScalePixels(benchmark::State& state) {
  const Framebuffer& fb = GraphPicture();
  const int w = int(state.range(0)), h = w * 3 / 4;
  std::vector<uint8_t> scaled;
  for (auto _ : state) {
    ScalePixels(fb, w, h, 0, 0, scaled);
    benchmark::DoNotOptimize(scaled.data());
  }
}
BENCHMARK(BM_ScalePixels)->Arg(480)->Arg(1920)->Unit(benchmark::kMillisecond);

void BM_KittyFrame(benchmark::State& state) {
  const Framebuffer& fb = GraphPicture();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = EncodeKittyFrame(fb, 96, 40, 4, 0).size();
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_KittyFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace alg

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Every frame against the unscaled sixel frame.
  alg::RatioReporter reporter({{"BM_SixelFrameScaled/480", "BM_SixelFrame"},
                               {"BM_SixelFrameScaled/960", "BM_SixelFrame"},
                               {"BM_SixelFrameScaled/1280", "BM_SixelFrame"},
                               {"BM_SixelFrameScaled/1920", "BM_SixelFrame"},
                               {"BM_ScalePixels/480", "BM_SixelFrame"},
                               {"BM_ScalePixels/1920", "BM_SixelFrame"},
                               {"BM_SixelFrameFitted/421/316", "BM_SixelFrame"},
                               {"BM_SixelFrameFitted/384/288", "BM_SixelFrame"},
                               {"BM_SixelFrameFitted/484/265", "BM_SixelFrame"},
                               {"BM_SixelFrameFitted/384/210", "BM_SixelFrame"},
                               {"BM_SixelFrameFitted/1000/750", "BM_SixelFrame"},
                               {"BM_KittyFrame", "BM_SixelFrame"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
