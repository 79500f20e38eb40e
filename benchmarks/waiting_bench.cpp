// Real time taken by programs that wait on the virtual clock: a test of a
// three-second pause must take microseconds.
#include <benchmark/benchmark.h>

#include "platform/headless/headless_pc.hpp"
#include "platform/pc/bios_data_area.hpp"

namespace vantorel::vpc {
namespace {

// A DOS program's wait of 54 ticks (about three seconds) on the BIOS counter.
void BM_WaitFiftyFourTicksOnTheVirtualClock(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessPc pc;
    Memory& mem = pc.pc().memory();
    state.ResumeTiming();
    const uint32_t mark = mem.Read32(bda::kTickCount) & 0xFFFFFF;
    uint32_t now = mark;
    while (!(mark > now) && now - mark < 54) now = mem.Read32(bda::kTickCount) & 0xFFFFFF;
    benchmark::DoNotOptimize(now);
  }
}
BENCHMARK(BM_WaitFiftyFourTicksOnTheVirtualClock)->Unit(benchmark::kMicrosecond);

// Waiting for a key that comes after a one-second pause in the script.
void BM_ReadKeyAfterAOneSecondPause(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessPc pc;
    pc.Type(KeyScript().Pause(1000).Key("Esc"));
    state.ResumeTiming();
    benchmark::DoNotOptimize(pc.runtime().console().ReadKey());
  }
}
BENCHMARK(BM_ReadKeyAfterAOneSecondPause)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantorel::vpc

BENCHMARK_MAIN();
