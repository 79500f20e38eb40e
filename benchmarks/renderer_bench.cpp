// Time the front-end's renderer takes for a frame of the help window's
// screen (a golden screen of the tests) on xterm-256color in direct colour:
// one cell changed (a key typed), only the cursor moved (the page viewer's
// Tab), and the whole screen drawn anew.
#include <benchmark/benchmark.h>

#include <string>

#include "golden_frame.hpp"
#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminfo_caps.hpp"
#include "support/xterm_caps.hpp"

using namespace vantorel;

namespace {

vpc::term::TerminalCaps Caps() {
  return test::XtermCaps(vpc::term::ColourDepth::kDirect);
}

vpc::term::Frame HelpWindow() {
  return bench::ReadGoldenFrame(std::string(VLU_GOLDEN_DIR) + "/help_window.screen");
}

void OneCellChanged(benchmark::State& state) {
  vpc::term::Renderer renderer(Caps());
  vpc::term::Frame frame = HelpWindow();
  renderer.Render(frame);
  int n = 0;
  for (auto _ : state) {
    frame.cells[2 * (5 * 80 + 20)] = static_cast<uint8_t>('a' + n++ % 26);
    benchmark::DoNotOptimize(renderer.Render(frame));
  }
}
BENCHMARK(OneCellChanged);

void CursorMoved(benchmark::State& state) {
  vpc::term::Renderer renderer(Caps());
  vpc::term::Frame frame = HelpWindow();
  renderer.Render(frame);
  int n = 0;
  for (auto _ : state) {
    frame.cursor.column = static_cast<uint8_t>(n++ % 80);
    benchmark::DoNotOptimize(renderer.Render(frame));
  }
}
BENCHMARK(CursorMoved);

void FullRedraw(benchmark::State& state) {
  vpc::term::Renderer renderer(Caps());
  const vpc::term::Frame frame = HelpWindow();
  for (auto _ : state) {
    renderer.Invalidate();
    benchmark::DoNotOptimize(renderer.Render(frame));
  }
}
BENCHMARK(FullRedraw);

}  // namespace

BENCHMARK_MAIN();
