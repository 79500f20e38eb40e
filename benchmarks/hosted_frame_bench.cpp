// The processor time VLI.EXE run spends on a key's echo between reading
// the hosted application's output and writing the frame: the output fed
// to the terminal emulator, its changed cells read back, and the frame
// rendered for xterm-256color in direct colour. The output is what the
// tests' form writes for a key typed into its field (the field, the last
// bytes typed in hex, the window's size), on the form's screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "apphost/app_screen.hpp"
#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminfo_caps.hpp"
#include "support/xterm_caps.hpp"

using namespace vantorel;

namespace {

vpc::term::TerminalCaps Caps() {
  return test::XtermCaps(vpc::term::ColourDepth::kDirect);
}

std::string At(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The form's screen before any key.
std::string FormScreen() {
  return "\x1b[0m\x1b[H\x1b[2J" + At(1, 10) + "\x1b[1;33;44m ORDER FORM \x1b[0m" + At(0, 75) +
         "\x1b[36mMAIN\x1b[0m" + At(3, 2) +
         "\x1b[32m\u250c\u2500\u2500 Entry \u2500\u2500\u2510\x1b[0m" + At(5, 2) +
         "\x1b[38;5;208mName:\x1b[0m" + At(6, 2) + "\x1b[38;2;10;200;90mBytes:\x1b[0m" + At(7, 2) +
         "\x1b[7mReverse\x1b[0m \u4e16\u754c wide" + At(9, 2) + "PID 4242";
}

// What the form writes once `typed` is in its field.
std::string FormEcho(const std::string& typed) {
  std::string hex;
  char byte_text[4];
  for (size_t i = typed.size() > 12 ? typed.size() - 12 : 0; i < typed.size(); ++i) {
    std::snprintf(byte_text, sizeof byte_text, "%02x ", static_cast<unsigned char>(typed[i]));
    hex += byte_text;
  }
  return At(5, 13) + "\x1b[0;30;47m" + typed + "\x1b[K\x1b[0m" + At(6, 13) + "\x1b[0;36m" + hex +
         "\x1b[K\x1b[0m" + At(8, 13) + "\x1b[0;1;35mSIZE 80x25\x1b[0m\x1b[K" +
         At(5, 13 + static_cast<int>(typed.size()));
}

// The rows of the application's screen as last drawn, as VLI.EXE run keeps them.
struct DrawnRows {
  std::vector<uint64_t> versions;
  std::vector<bool> changed;
};

// A frame as VLI.EXE run draws it: the renderer told which rows changed.
std::string Draw(apphost::AppScreen& screen, vpc::term::Renderer& renderer, DrawnRows& drawn) {
  const vpc::term::CellScreen& cells = screen.Cells();
  const std::vector<uint64_t>& versions = screen.RowVersions();
  const bool known = drawn.versions.size() == versions.size();
  drawn.changed.resize(versions.size());
  for (size_t row = 0; known && row < versions.size(); ++row) {
    drawn.changed[row] = versions[row] != drawn.versions[row];
  }
  std::string out = renderer.Render(cells, known ? &drawn.changed : nullptr);
  drawn.versions = versions;
  return out;
}

// Between keys VLI.EXE sleeps while the rest of the machine runs: its data
// is no longer in the processor's caches when the next echo comes. With
// `cold`, other memory is gone through before each key, untimed.
void KeyEchoFrames(benchmark::State& state, bool cold) {
  const vpc::term::TerminalCaps caps = Caps();
  apphost::AppScreen screen(caps.columns, caps.rows, caps.depth, false);
  vpc::term::Renderer renderer(caps);
  screen.Feed(FormScreen());
  DrawnRows drawn;
  Draw(screen, renderer, drawn);
  // Each key's echo made beforehand: the form's own work is not run's.
  std::vector<std::string> echoes;
  std::string typed;
  for (int i = 0; i < 40; ++i) {
    typed += static_cast<char>('a' + i % 26);
    echoes.push_back(FormEcho(typed));
  }
  std::vector<uint8_t> elsewhere(cold ? 64 << 20 : 0);
  size_t n = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      for (size_t i = 0; i < elsewhere.size(); i += 64) elsewhere[i] += static_cast<uint8_t>(n);
      benchmark::ClobberMemory();
      state.ResumeTiming();
    }
    // The field emptied again every 40 keys, as the latency benchmark does.
    if (n % echoes.size() == 0) {
      screen.Feed(FormEcho(""));
      Draw(screen, renderer, drawn);
    }
    screen.Feed(echoes[n++ % echoes.size()]);
    benchmark::DoNotOptimize(Draw(screen, renderer, drawn));
  }
}

void KeyEchoFrame(benchmark::State& state) {
  KeyEchoFrames(state, false);
}
BENCHMARK(KeyEchoFrame);

void KeyEchoFrameCold(benchmark::State& state) {
  KeyEchoFrames(state, true);
}
BENCHMARK(KeyEchoFrameCold);

}  // namespace

BENCHMARK_MAIN();
