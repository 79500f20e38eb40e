// Wall-clock figures of VLI.EXE run hosting the tests' form in a
// pseudo-terminal: the time from a key typed to its echo on the screen
// through run, through a bare relay (pty_relay: the bytes copied between two
// pseudo-terminals, nothing emulated, the floor of any host in between), and
// with the form in the pseudo-terminal directly. The three are typed at in
// turn, a key to each, so that the machine's other load weighs on all alike;
// the keys come in rounds, each round's medians printed, then the median of
// the rounds' medians and the ratios. Then the processor time run takes over
// a stretch of seconds while the form waits for a key, and a stream of output
// (seq 1 200000) through run and directly: how long it takes and the bytes
// the terminal is sent, which shows what drawing at most every 8 ms saves.
//
//   run_bench [--samples N] [--rounds R] [--idle-seconds S] [--vli PATH] [--beside PATH]
//
// --samples is the keys to each per round; --vli measures another VLI.EXE;
// --beside types at one more, another VLI.EXE run (an earlier build, say),
// in the same turns.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "median.hpp"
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

// The form in a terminal, typed at a key at a time, each key timed from
// its typing to the form's echo of it.
class KeyEcho {
 public:
  KeyEcho(std::string name, PtyOptions options)
      : name_(std::move(name)), term_(std::make_unique<PtyTerminal>(std::move(options))) {
    if (!term_->WaitForText("SIZE 80x25") || !term_->WaitForQuiet(200ms)) {
      failed_ = true;
      std::fprintf(stderr, "run_bench: the form did not show %s\n", name_.c_str());
    }
  }

  const std::string& name() const { return name_; }
  bool failed() const { return failed_; }

  void TypeKey(int n) {
    if (failed_) return;
    PtyTerminal& t = *term_;
    if (typed_.size() == 40) {
      t.Type("\x7f");
      typed_.clear();
      if (!t.WaitUntil([&] { return FieldShows(""); })) return Fail(n);
      t.WaitForQuiet(20ms);
    }
    typed_ += static_cast<char>('a' + n % 26);
    const auto start = std::chrono::steady_clock::now();
    t.Type(typed_.substr(typed_.size() - 1));
    if (!t.WaitUntil([&] { return FieldShows(typed_); })) return Fail(n);
    micros_.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    // What follows the echo (the rest of the form's redraw) is not the next key's.
    t.WaitForQuiet(5ms);
  }

  // The processor time the program in the terminal has taken so far (VLI.EXE
  // or the relay, not the form it hosts).
  double CpuSeconds() const { return term_->ChildCpuSeconds(); }

  // The median of the keys timed since the last call.
  double TakeMedian() {
    const double median = Median(micros_);
    micros_.clear();
    return median;
  }

  void Quit() {
    term_->Type(
        "\x18"
        "0");
    term_->WaitExit();
  }

 private:
  // The form's field (row 5 from column 13) shows exactly `text`; the row
  // comes without its trailing blanks, so an empty field ends it early.
  bool FieldShows(const std::string& text) const {
    const std::string row = term_->RowText(5);
    return (row.size() > 13 ? row.substr(13) : std::string()) == text;
  }
  void Fail(int n) {
    failed_ = true;
    std::fprintf(stderr, "run_bench: %s: no echo of key %d\n", name_.c_str(), n);
  }

  std::string name_;
  std::unique_ptr<PtyTerminal> term_;
  std::string typed_;
  std::vector<double> micros_;
  bool failed_ = false;
};

// Keys to the three in turn, the first of each key's turn going round so
// that none is always typed at first; answers the medians of each round.
std::vector<std::vector<double>> RoundMedians(std::vector<KeyEcho*> subjects, int rounds,
                                              int samples) {
  const size_t count = subjects.size();
  std::vector<std::vector<double>> medians(count);
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < samples; ++i) {
      for (size_t k = 0; k < count; ++k) subjects[(static_cast<size_t>(i) + k) % count]->TypeKey(i);
    }
    std::printf("  round %d:", round + 1);
    for (size_t s = 0; s < count; ++s) {
      medians[s].push_back(subjects[s]->TakeMedian());
      std::printf("  %s %.1f us", subjects[s]->name().c_str(), medians[s].back());
    }
    std::printf("\n");
  }
  return medians;
}

}  // namespace

int main(int argc, char** argv) {
  int samples = 200;
  int rounds = 5;
  int idle_seconds = 10;
  std::string vli = Bin("VLI.EXE");
  std::string beside;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--samples") samples = std::atoi(argv[i + 1]);
    if (option == "--rounds") rounds = std::atoi(argv[i + 1]);
    if (option == "--idle-seconds") idle_seconds = std::atoi(argv[i + 1]);
    if (option == "--vli") vli = argv[i + 1];
    if (option == "--beside") beside = argv[i + 1];
  }
  const test::TempFolder folder("vli-run-bench");
  const std::string schema = folder.path() + "/BENCH.SCH";
  std::ofstream(schema) << "prefix AB\ndisk DATA\\\ntitle 1 76\npage 1 MAIN\nfield 1 5 20\n";

  PtyOptions through_run;
  through_run.argv = {vli, "run", schema, "--", Bin("form_app")};
  through_run.env.emplace_back("VANTOREL_RUNTIME_DIR", folder.path() + "/run");
  PtyOptions through_relay;
  through_relay.argv = {Bin("pty_relay"), Bin("form_app")};
  PtyOptions direct;
  direct.argv = {Bin("form_app")};

  {
    KeyEcho run("run", through_run);
    KeyEcho relay("relay", through_relay);
    KeyEcho form("direct", direct);
    std::vector<KeyEcho*> subjects = {&run, &relay, &form};
    std::unique_ptr<KeyEcho> other;
    if (!beside.empty()) {
      PtyOptions options = through_run;
      options.argv[0] = beside;
      options.env.back().second += "-beside";
      other = std::make_unique<KeyEcho>("beside", options);
      subjects.push_back(other.get());
    }
    for (const KeyEcho* subject : subjects) {
      if (subject->failed()) return 1;
    }
    std::printf("key to echo, %d rounds of %d keys to each, typed in turn:\n", rounds, samples);
    std::vector<double> cpu_before;
    for (const KeyEcho* subject : subjects) cpu_before.push_back(subject->CpuSeconds());
    const std::vector<std::vector<double>> medians = RoundMedians(subjects, rounds, samples);
    std::printf("processor time per key of the program in between:\n");
    for (size_t i = 0; i < subjects.size(); ++i) {
      if (subjects[i] == &form) continue;
      std::printf("  %-36s %10.1f us\n", subjects[i]->name().c_str(),
                  1e6 * (subjects[i]->CpuSeconds() - cpu_before[i]) / (rounds * samples));
    }
    const double run_us = Median(medians[0]);
    const double relay_us = Median(medians[1]);
    const double direct_us = Median(medians[2]);
    std::printf("median of the rounds' medians:\n");
    std::printf("  %-36s %10.1f us\n", "through VLI.EXE run", run_us);
    std::printf("  %-36s %10.1f us\n", "through a bare relay (pty_relay)", relay_us);
    std::printf("  %-36s %10.1f us\n", "form in the pty directly", direct_us);
    if (other) std::printf("  %-36s %10.1f us\n", "through the VLI.EXE beside", Median(medians[3]));
    std::printf("  %-36s %10.2f\n", "ratio run / direct", direct_us > 0 ? run_us / direct_us : 0.0);
    std::printf("  %-36s %10.2f\n", "ratio relay / direct",
                direct_us > 0 ? relay_us / direct_us : 0.0);
    if (other) {
      std::printf("  %-36s %10.2f\n", "ratio beside / direct",
                  direct_us > 0 ? Median(medians[3]) / direct_us : 0.0);
    }
    std::printf("  %-36s %10.1f us\n", "added by run", run_us - direct_us);
    std::printf("  %-36s %10.1f us\n", "added by the second pty (relay)", relay_us - direct_us);
    std::printf("  %-36s %10.1f us\n", "run beyond the relay", run_us - relay_us);
    for (KeyEcho* subject : subjects) subject->Quit();
  }

  const auto stream = [&](std::vector<std::string> argv, const char* name) {
    PtyOptions options;
    options.argv = std::move(argv);
    options.env = through_run.env;
    const auto start = std::chrono::steady_clock::now();
    PtyTerminal t(options);
    t.WaitExit(60s);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("  %-36s %10.1f ms %12zu bytes to the terminal\n", name, ms, t.OutputSize());
  };
  std::printf("seq 1 200000:\n");
  stream({vli, "run", schema, "--", "seq", "1", "200000"}, "through VLI.EXE run");
  stream({"seq", "1", "200000"}, "in the pty directly");

  PtyTerminal t(through_run);
  if (!t.WaitForText("SIZE 80x25") || !t.WaitForQuiet(500ms)) return 1;
  const double cpu_before = t.ChildCpuSeconds();
  const long long wakeups_before = t.ChildWakeUps();
  t.Pump(std::chrono::seconds(idle_seconds));
  const double cpu = t.ChildCpuSeconds() - cpu_before;
  const long long wakeups = t.ChildWakeUps() - wakeups_before;
  std::printf("VLI.EXE run with a quiet form, %d s:\n", idle_seconds);
  std::printf("  %-36s %10.4f s (%.4f%% of one core)\n", "processor time", cpu,
              100.0 * cpu / idle_seconds);
  std::printf("  %-36s %10lld\n", "wake-ups (all threads)", wakeups);
  t.Type(
      "\x18"
      "0");
  t.WaitExit();
  return 0;
}
