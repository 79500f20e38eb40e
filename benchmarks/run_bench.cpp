// Wall-clock figures of VLI.EXE run hosting the tests' form in a
// pseudo-terminal: the time from a key typed to its echo on the screen,
// through run and with the form in the pseudo-terminal directly, side by
// side with their ratio; and the processor time run takes over a stretch
// of seconds while the form waits for a key; and a stream of output (seq
// 1 200000) through run and directly: how long it takes and the bytes the
// terminal is sent, which shows what drawing at most every 8 ms saves.
//
//   run_bench [--samples N] [--idle-seconds S]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "median.hpp"
#include "support/instructor_program.hpp"
#include "support/pty_terminal.hpp"
#include "support/temp_folder.hpp"

using namespace vantorel;

namespace {

using namespace std::chrono_literals;
using test::PtyOptions;
using test::PtyTerminal;

std::string Bin(const std::string& name) {
  return std::string(VLU_BIN_DIR) + "/" + name;
}

// The form's field (row 5 from column 13) shows exactly `text`.
bool FieldShows(const PtyTerminal& t, const std::string& text) {
  const std::string row = t.RowText(5);
  return row.size() >= 13 && row.substr(13) == text;
}

// Microseconds from each key typed to the form's echo of it.
std::vector<double> KeyLatencies(PtyTerminal& t, int samples) {
  std::vector<double> micros;
  std::string typed;
  for (int i = 0; i < samples; ++i) {
    if (typed.size() == 40) {
      t.Type("\x7f");
      typed.clear();
      if (!t.WaitUntil([&] { return FieldShows(t, ""); })) break;
      t.WaitForQuiet(20ms);
    }
    const char key = static_cast<char>('a' + i % 26);
    typed += key;
    const auto start = std::chrono::steady_clock::now();
    t.Type(std::string(1, key));
    if (!t.WaitUntil([&] { return FieldShows(t, typed); })) {
      std::fprintf(stderr, "run_bench: no echo of key %d\n", i);
      break;
    }
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    // What follows the echo (the rest of the form's redraw) is not the next key's.
    t.WaitForQuiet(5ms);
  }
  return micros;
}

}  // namespace

int main(int argc, char** argv) {
  int samples = 200;
  int idle_seconds = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--samples") samples = std::atoi(argv[i + 1]);
    if (option == "--idle-seconds") idle_seconds = std::atoi(argv[i + 1]);
  }
  const test::TempFolder folder("vli-run-bench");
  const std::string schema = folder.path() + "/BENCH.SCH";
  std::ofstream(schema) << "prefix AB\ndisk DATA\\\ntitle 1 76\npage 1 MAIN\nfield 1 5 20\n";

  PtyOptions through_run;
  through_run.argv = {Bin("VLI.EXE"), "run", schema, "--", Bin("form_app")};
  through_run.env.emplace_back("VANTOREL_RUNTIME_DIR", folder.path() + "/run");
  PtyOptions direct;
  direct.argv = {Bin("form_app")};

  double run_median = 0;
  double direct_median = 0;
  {
    PtyTerminal t(through_run);
    if (!t.WaitForText("SIZE 80x25") || !t.WaitForQuiet(200ms)) {
      std::fprintf(stderr, "run_bench: VLI.EXE run did not show the form\n");
      return 1;
    }
    run_median = Median(KeyLatencies(t, samples));
    t.Type(
        "\x18"
        "0");
    t.WaitExit();
  }
  {
    PtyTerminal t(direct);
    if (!t.WaitForText("SIZE 80x25") || !t.WaitForQuiet(200ms)) {
      std::fprintf(stderr, "run_bench: the form did not start\n");
      return 1;
    }
    direct_median = Median(KeyLatencies(t, samples));
    t.Type(
        "\x18"
        "0");
    t.WaitExit();
  }
  std::printf("key to echo, median of %d keys:\n", samples);
  std::printf("  %-28s %10.1f us\n", "through VLI.EXE run", run_median);
  std::printf("  %-28s %10.1f us\n", "form in the pty directly", direct_median);
  std::printf("  %-28s %10.2f\n", "ratio run / direct",
              direct_median > 0 ? run_median / direct_median : 0.0);

  const auto stream = [&](std::vector<std::string> argv, const char* name) {
    PtyOptions options;
    options.argv = std::move(argv);
    options.env = through_run.env;
    const auto start = std::chrono::steady_clock::now();
    PtyTerminal t(options);
    t.WaitExit(60s);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("  %-28s %10.1f ms %12zu bytes to the terminal\n", name, ms, t.OutputSize());
  };
  std::printf("seq 1 200000:\n");
  stream({Bin("VLI.EXE"), "run", schema, "--", "seq", "1", "200000"}, "through VLI.EXE run");
  stream({"seq", "1", "200000"}, "in the pty directly");

  PtyTerminal t(through_run);
  if (!t.WaitForText("SIZE 80x25") || !t.WaitForQuiet(500ms)) return 1;
  const double cpu_before = t.ChildCpuSeconds();
  const long long wakeups_before = t.ChildWakeUps();
  t.Pump(std::chrono::seconds(idle_seconds));
  const double cpu = t.ChildCpuSeconds() - cpu_before;
  const long long wakeups = t.ChildWakeUps() - wakeups_before;
  std::printf("VLI.EXE run with a quiet form, %d s:\n", idle_seconds);
  std::printf("  %-28s %10.4f s (%.4f%% of one core)\n", "processor time", cpu,
              100.0 * cpu / idle_seconds);
  std::printf("  %-28s %10lld\n", "wake-ups (all threads)", wakeups);
  t.Type(
      "\x18"
      "0");
  t.WaitExit();
  return 0;
}
