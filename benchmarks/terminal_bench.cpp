// Wall-clock figures of a full-screen program in a pseudo-terminal, side by
// side with a well-known editor as the reference: processor time while it
// waits for a key, latency from a key to the end of the frame it causes, and
// the bytes it writes for a one-cell change and for a full redraw.
//
//   terminal_bench [--probe PATH] [--utility DIR] [--reference 'CMD ...'] [--samples N]
//                  [--idle-seconds S] [--only NAME]
//
// The utility (VLU.EXE and VLI.EXE in DIR, skipped when missing) is measured
// in its help text editor: an Instructor is made resident on a schema of one
// page in a scratch folder, "VLU.EXE EDIT" is led past the title screen and
// the page and field choices into a new help text, and the letters are typed
// into its ten lines. The page viewer ("VLU.EXE PAGE") is measured on a page
// of 21 fields stepped through with Tab, each key after the record exchange
// with the resident Instructor. "VLU.EXE MODIFY" is measured only while it
// waits at a hot-key question, reading the keyboard port; so are the
// utilities menu ("VLU MENU"), the question box Esc opens over it ("VLU
// BOX") and the help editor's colour dialog ("VLU COLOURS"). The probe runs twice, as "PATH steady"
// and as "PATH screen" (the same screen with blinking cells), and is skipped when PATH is missing.
// The reference is split at spaces and run with a scratch file in a temporary directory (which is
// also its HOME); it is driven as vim is: "i" to insert, Ctrl-L to redraw, Esc ":q!" to leave;
// beside the viewer it runs again on a line of text, moving the cursor with "l" and "h" in normal
// mode. An empty
// --reference skips it.
//
// The editor and the reference typing, and the viewer and the reference
// moving its cursor, are typed at in turn, a key to one and then a key to
// the other, so that the machine's other load weighs on both alike.
//
// Apart from the table: how long the utility ("VLU.EXE EDIT", beside its resident Instructor)
// and the reference take from their start to their first frame in a pseudo-terminal that answers
// none of their queries, the median of several starts each, and the ratio of the two.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "median.hpp"
#include "records/page_screen_file.hpp"
#include "support/instructor_program.hpp"
#include "support/pty_terminal.hpp"
#include "support/temp_folder.hpp"

using namespace vantorel;

namespace {

using namespace std::chrono_literals;
using test::PtyOptions;
using test::PtyTerminal;

// Output that pauses this long is taken to be a finished frame.
constexpr auto kFrameQuiet = 5ms;
// Start-up may wait for replies to terminal queries: a longer pause ends it.
constexpr auto kStartQuiet = 200ms;
constexpr auto kRedrawQuiet = 50ms;
constexpr int kRedrawRepeats = 5;
constexpr int kLettersPerLine = 60;
constexpr int kLinesBeforeClearing = 20;

struct Settings {
  std::string probe = std::string(VLU_BIN_DIR) + "/terminal_probe";
  std::string utility_dir = VLU_BIN_DIR;
  std::string reference = "vim -u NONE -N -i NONE -n";
  int samples = 200;
  int idle_seconds = 10;
  // Only the programs whose names hold this, when it is not empty.
  std::string only;
};

struct Figures {
  std::string name;
  std::string skipped;  // why there are no figures
  double idle_cpu_ms = 0;
  double idle_wake_ups = 0;
  double latency_median_ms = 0, latency_p99_ms = 0;
  int latency_samples = 0, keys_typed = 0;
  double bytes_per_key = 0;  // median over the keys
  // The program's own processor time from each key to the end of its frame,
  // on average: the share of the latency that is its work.
  double cpu_per_key_us = 0;
  double redraw_bytes = 0;
  bool idle_only = false;
};

// How to drive one program through the measurements.
struct Subject {
  std::string name;
  PtyOptions options;
  std::function<void(PtyTerminal&)> wait_started;
  // Bytes of a full redraw; called once the start-up frame is read.
  std::function<double(PtyTerminal&)> redraw_bytes;
  std::function<void(PtyTerminal&)> before_keys;
  // Not measured, before the n-th key: room for more one-cell changes.
  std::function<void(PtyTerminal&, int)> between_keys;
  std::function<std::string(int)> key;  // the n-th key, each changing one cell
  std::function<void(PtyTerminal&)> quit;
  // Only the processor time while it waits is measured: it has no key that
  // changes one cell.
  bool idle_only = false;
};

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<size_t>(fraction * static_cast<double>(values.size()) + 0.999999);
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

double Ms(PtyTerminal::Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// One program being measured: started, its full redraw and its waiting
// measured at once, then typed at a key at a time.
class Session {
 public:
  Session(Subject subject, const Settings& settings)
      : subject_(std::move(subject)), term_(std::make_unique<PtyTerminal>(subject_.options)) {
    PtyTerminal& term = *term_;
    figures_.name = subject_.name;
    subject_.wait_started(term);
    if (const auto status = term.WaitExit(0ms))
      throw std::runtime_error("ended at start, wait status " + std::to_string(*status));
    figures_.redraw_bytes = subject_.redraw_bytes(term);

    const double cpu_before = term.ChildCpuSeconds();
    const long long wake_ups_before = term.ChildWakeUps();
    term.Pump(std::chrono::seconds(settings.idle_seconds));
    figures_.idle_cpu_ms = (term.ChildCpuSeconds() - cpu_before) * 1000;
    figures_.idle_wake_ups = static_cast<double>(term.ChildWakeUps() - wake_ups_before);

    figures_.idle_only = subject_.idle_only;
    if (!subject_.idle_only) subject_.before_keys(term);
  }

  // The n-th key and the frame it causes.
  void TypeKey(int n) {
    if (subject_.idle_only || !figures_.skipped.empty()) return;
    PtyTerminal& term = *term_;
    subject_.between_keys(term, n);
    const size_t size_before = term.OutputSize();
    const double cpu_before = term.ChildCpuSeconds();
    const auto typed_at = PtyTerminal::Clock::now();
    term.Type(subject_.key(n));
    if (!term.WaitForQuiet(kFrameQuiet, 2s)) {
      figures_.skipped = "output never paused after a key";
      return;
    }
    ++figures_.keys_typed;
    typing_cpu_seconds_ += term.ChildCpuSeconds() - cpu_before;
    bytes_.push_back(static_cast<double>(term.OutputSize() - size_before));
    // A key with no visible effect has no frame to time.
    if (term.OutputSize() > size_before) latencies_.push_back(Ms(term.LastOutputAt() - typed_at));
  }

  Figures Finish() {
    PtyTerminal& term = *term_;
    if (const auto status = term.WaitExit(0ms))
      figures_.skipped = "ended while keys were typed, wait status " + std::to_string(*status);
    figures_.latency_samples = static_cast<int>(latencies_.size());
    figures_.latency_median_ms = Median(latencies_);
    figures_.latency_p99_ms = Percentile(latencies_, 0.99);
    figures_.bytes_per_key = Median(bytes_);
    if (figures_.keys_typed > 0) {
      figures_.cpu_per_key_us = typing_cpu_seconds_ * 1e6 / figures_.keys_typed;
    }
    subject_.quit(term);
    return figures_;
  }

 private:
  Subject subject_;
  std::unique_ptr<PtyTerminal> term_;
  Figures figures_;
  std::vector<double> latencies_, bytes_;
  double typing_cpu_seconds_ = 0;
};

Figures Measure(const Subject& subject, const Settings& settings) {
  Session session(subject, settings);
  for (int i = 0; i < settings.samples; ++i) session.TypeKey(i);
  return session.Finish();
}

// Two programs typed at in turn, a key to one and then a key to the other,
// so that whatever else the machine does weighs on both alike.
std::pair<Figures, Figures> MeasureSideBySide(const Subject& first, const Subject& second,
                                              const Settings& settings) {
  Session a(first, settings);
  Session b(second, settings);
  for (int i = 0; i < settings.samples; ++i) {
    a.TypeKey(i);
    b.TypeKey(i);
  }
  return {a.Finish(), b.Finish()};
}

void WaitStarted(PtyTerminal& term) {
  if (!term.WaitForQuiet(kStartQuiet, 10s)) throw std::runtime_error("start-up never ended");
}

std::string Letter(int n) {
  return std::string(1, static_cast<char>('a' + n % 26));
}

// `mode` "steady" is the probe screen without blinking cells, so that only
// the keys change it; "screen" has them, redrawn at each change of phase.
Subject ProbeSubject(const Settings& settings, const std::string& name, const std::string& mode) {
  Subject s;
  s.name = name;
  s.options.argv = {settings.probe, mode};
  s.wait_started = WaitStarted;
  // Its first frame is the full screen.
  s.redraw_bytes = [](PtyTerminal& term) { return static_cast<double>(term.OutputSize()); };
  s.before_keys = [](PtyTerminal&) {};
  s.between_keys = [](PtyTerminal&, int) {};
  s.key = Letter;
  s.quit = [](PtyTerminal& term) {
    term.Signal(SIGTERM);
    term.WaitExit(2s);
  };
  return s;
}

std::vector<std::string> SplitAtSpaces(const std::string& command) {
  std::istringstream words(command);
  std::vector<std::string> argv;
  for (std::string word; words >> word;) argv.push_back(word);
  return argv;
}

Subject ReferenceSubject(const Settings& settings, const std::filesystem::path& scratch_dir) {
  Subject s;
  s.name = SplitAtSpaces(settings.reference).front();
  s.options.argv = SplitAtSpaces(settings.reference);
  s.options.argv.push_back((scratch_dir / "scratch.txt").string());
  s.options.working_directory = scratch_dir.string();
  s.options.env = {{"HOME", scratch_dir.string()}};
  s.wait_started = [](PtyTerminal& term) {
    if (!term.WaitForText("~", 10s)) throw std::runtime_error("the editor did not show its screen");
    WaitStarted(term);
  };
  // Ctrl-L in normal mode redraws the whole screen.
  s.redraw_bytes = [](PtyTerminal& term) {
    std::vector<double> sizes;
    for (int i = 0; i < kRedrawRepeats; ++i) {
      const size_t before = term.OutputSize();
      term.Type("\x0c");
      term.WaitForQuiet(kRedrawQuiet, 5s);
      sizes.push_back(static_cast<double>(term.OutputSize() - before));
    }
    return Median(sizes);
  };
  s.before_keys = [](PtyTerminal& term) {
    term.Type("i");
    term.WaitForQuiet(kRedrawQuiet, 5s);
  };
  // Letters, each one more cell at the end of the line; a new line before
  // one would wrap, and an empty buffer again before the screen would scroll.
  s.between_keys = [](PtyTerminal& term, int n) {
    if (n == 0 || n % kLettersPerLine != 0) return;
    term.Type(n % (kLettersPerLine * kLinesBeforeClearing) == 0 ? "\x1bggdGi" : "\r");
    term.WaitForQuiet(kRedrawQuiet, 5s);
  };
  s.key = Letter;
  s.quit = [](PtyTerminal& term) {
    term.Type("\x1b");
    term.WaitForQuiet(kRedrawQuiet, 5s);
    term.Type(":q!\r");
    if (!term.WaitExit(5s)) std::cerr << "the editor did not quit; it is killed\n";
  };
  return s;
}

// The help editor's lines are 60 columns; the letters fill 50 of each, and
// between lines (not measured) Home goes to column 1 and Down to the next
// line, or a second Home back to line 1 after the tenth.
constexpr int kEditorLettersPerLine = 50;
constexpr int kEditorLines = 10;

// Waits for `text`, then for the output to pause.
void Reach(PtyTerminal& term, const std::string& text) {
  if (!term.WaitForText(text, 15s)) throw std::runtime_error("never showed \"" + text + "\"");
  term.WaitForQuiet(kRedrawQuiet, 5s);
}

// An Instructor made resident on `schema` in `scratch_dir`, stopped when the
// last copy of the answer goes, however the measuring ended.
std::shared_ptr<void> ResidentInstructor(const Settings& settings,
                                         const std::filesystem::path& scratch_dir,
                                         const std::string& schema) {
  auto resident = std::make_shared<test::ResidentInstructor>(
      settings.utility_dir + "/VLI.EXE", scratch_dir.string(), "BENCH.SCH", schema);
  if (resident->started().code != 0) {
    std::string why = "the Instructor did not start: ";
    why += resident->started().output;
    throw std::runtime_error(why);
  }
  return resident;
}

// The utility in `scratch_dir`, reaching the Instructor resident there.
PtyOptions UtilityOptions(const Settings& settings, const std::filesystem::path& scratch_dir,
                          const std::string& command) {
  PtyOptions options;
  options.argv = {settings.utility_dir + "/VLU.EXE"};
  if (!command.empty()) options.argv.push_back(command);
  options.working_directory = scratch_dir.string();
  options.env = {{"HOME", scratch_dir.string()},
                 {"VANTOREL_RUNTIME_DIR", (scratch_dir / "run").string()}};
  return options;
}

// A resize makes the front-end draw the whole screen again: one row more
// (measured), then back to 25 rows (not measured).
double RedrawBytesByResize(PtyTerminal& term) {
  std::vector<double> sizes;
  for (int i = 0; i < kRedrawRepeats; ++i) {
    const size_t before = term.OutputSize();
    term.Resize(80, 26);
    term.WaitForQuiet(kRedrawQuiet, 5s);
    sizes.push_back(static_cast<double>(term.OutputSize() - before));
    term.Resize(80, 25);
    term.WaitForQuiet(kRedrawQuiet, 5s);
  }
  return Median(sizes);
}

// Keys to type and the text each must bring on the screen, in order.
struct Step {
  std::string keys;
  std::string shows;
};

void WalkSteps(PtyTerminal& term, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    term.Type(step.keys);
    Reach(term, step.shows);
  }
}

const char* const kOnePageSchema = "prefix BE\ndisk\nram\ntitle 1 76\npage 1 MAIN\nfield 1 5 20\n";

// Past the title screen (a key cuts it short), then page A, field A, and
// Y to make the new help text.
const std::vector<Step> kToTheEditor = {
    {" ", "PAGE CHOICES"}, {"A", "BEMAIN.H01"}, {"A", "new file, Y/N?"}, {"Y", "key for HELP"}};

Subject UtilitySubject(const Settings& settings, const std::filesystem::path& scratch_dir) {
  const auto resident = ResidentInstructor(settings, scratch_dir, kOnePageSchema);
  Subject s;
  s.name = "VLU.EXE";
  s.options = UtilityOptions(settings, scratch_dir, "EDIT");
  s.wait_started = [](PtyTerminal& term) {
    WaitStarted(term);
    WalkSteps(term, kToTheEditor);
  };
  s.redraw_bytes = RedrawBytesByResize;
  s.before_keys = [](PtyTerminal&) {};
  s.between_keys = [](PtyTerminal& term, int n) {
    if (n == 0 || n % kEditorLettersPerLine != 0) return;
    const bool last_line = (n / kEditorLettersPerLine) % kEditorLines == 0;
    term.Type(last_line ? "\x1b[H\x1b[H" : "\x1b[H\x1b[B");
    term.WaitForQuiet(kRedrawQuiet, 5s);
  };
  s.key = Letter;
  s.quit = [resident](PtyTerminal& term) {
    term.Signal(SIGTERM);
    term.WaitExit(2s);
  };
  return s;
}

// The utility led by `steps` to a screen where it waits for a key, measured
// only while it waits there.
Subject WaitingUtilitySubject(const Settings& settings, const std::filesystem::path& scratch_dir,
                              const std::string& name, const std::string& command,
                              const std::vector<Step>& steps) {
  const auto resident = ResidentInstructor(settings, scratch_dir, kOnePageSchema);
  Subject s;
  s.name = name;
  s.options = UtilityOptions(settings, scratch_dir, command);
  s.wait_started = [steps](PtyTerminal& term) {
    WaitStarted(term);
    WalkSteps(term, steps);
  };
  s.redraw_bytes = RedrawBytesByResize;
  s.before_keys = [](PtyTerminal&) {};
  s.between_keys = [](PtyTerminal&, int) {};
  s.key = Letter;
  s.quit = [resident](PtyTerminal& term) {
    term.Signal(SIGTERM);
    term.WaitExit(2s);
  };
  s.idle_only = true;
  return s;
}

// The waiting screens measured only while they wait: the utilities menu,
// the question box Esc opens over it, and the help editor's colour dialog
// (Alt-X closes the editor into it).
struct WaitingScreen {
  const char* name;
  const char* command;
  std::vector<Step> steps;
};

std::vector<WaitingScreen> WaitingScreens() {
  std::vector<Step> to_colours = kToTheEditor;
  to_colours.push_back({"\x1bx", "COLOR ATTRIBUTES"});
  return {
      {"VLU MENU", "", {{" ", "UTILITIES MENU"}}},
      {"VLU BOX", "", {{" ", "UTILITIES MENU"}, {"\x1b", "finished with session"}}},
      {"VLU COLOURS", "EDIT", to_colours},
  };
}

// The viewer's page: 21 fields, one a row from row 3, their columns spread
// over the screen, so that every Tab moves the cursor to another row and column.
constexpr int kViewerFields = 21;

std::string ViewerSchema() {
  std::string schema = "prefix BE\ndisk\nram\ntitle 1 76\npage 1 MAIN\n";
  for (int j = 1; j <= kViewerFields; ++j) {
    schema += "field " + std::to_string(j) + " " + std::to_string(j + 2) + " " +
              std::to_string(10 + (j * 17) % 60) + "\n";
  }
  return schema;
}

// A page screen of labelled fields with the title MAIN at row 1, column 76.
void WriteViewerPage(const std::filesystem::path& folder) {
  std::vector<uint8_t> image(25 * 80 * 2);
  for (int row = 0; row < 25; ++row) {
    const std::string text = "Field " + std::to_string(row) + " .......... " +
                             std::string(static_cast<size_t>(row % 7 + 3), '#');
    for (int col = 0; col < 80; ++col) {
      const size_t cell = static_cast<size_t>(row * 80 + col) * 2;
      image[cell] = static_cast<uint8_t>(col < static_cast<int>(text.size()) ? text[col] : ' ');
      image[cell + 1] = static_cast<uint8_t>(row == 0 ? 0x70 : 0x1E);
    }
  }
  for (int i = 0; i < 4; ++i) image[static_cast<size_t>(75 + i) * 2] = "MAIN"[i];
  const std::vector<uint8_t> bytes = vantorel::records::PageScreenFileBytes(image, 3);
  std::ofstream(folder / "BEMAIN.SCR", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// VLU.EXE PAGE on one page of 21 fields: every key is a Tab to the next
// field, a frame that moves the cursor, after the record exchange with the
// resident Instructor that comes before every key.
Subject ViewerSubject(const Settings& settings, const std::filesystem::path& scratch_dir) {
  const auto resident = ResidentInstructor(settings, scratch_dir, ViewerSchema());
  WriteViewerPage(scratch_dir);
  Subject s;
  s.name = "VLU PAGE";
  s.options = UtilityOptions(settings, scratch_dir, "PAGE");
  s.wait_started = [](PtyTerminal& term) {
    WaitStarted(term);
    term.Type(" ");  // ends the title screen
    Reach(term, "Field 3 ..........");
  };
  s.redraw_bytes = RedrawBytesByResize;
  s.before_keys = [](PtyTerminal&) {};
  s.between_keys = [](PtyTerminal&, int) {};
  s.key = [](int) { return std::string("\t"); };
  s.quit = [resident](PtyTerminal& term) {
    term.Signal(SIGTERM);
    term.WaitExit(2s);
  };
  return s;
}

// VLU.EXE MODIFY on a copy of its own program file, waiting at the first
// hot-key question, where it reads the keyboard port: the poll must sleep
// as the wait for a key in the BIOS buffer does.
Subject ModifySubject(const Settings& settings, const std::filesystem::path& scratch_dir) {
  std::filesystem::copy_file(settings.utility_dir + "/VLU.EXE", scratch_dir / "VLU.EXE");
  Subject s = WaitingUtilitySubject(settings, scratch_dir, "VLU MODIFY", "MODIFY",
                                    {{"", "alter default colors"},
                                     {"n", "TRAINEE use?"},
                                     {"n", "(hot) key settings?"},
                                     {"y", "Press new key?"}});
  // Past the pause before the port is read.
  s.wait_started = [walk = s.wait_started](PtyTerminal& term) {
    walk(term);
    term.Pump(1500ms);
  };
  return s;
}

// The reference moving its cursor in normal mode along a line of text: "l"
// to the end of the line, then "h" back to its start, and again.
constexpr int kCursorLineLength = 70;

Subject ReferenceCursorSubject(const Settings& settings, const std::filesystem::path& scratch_dir) {
  Subject s = ReferenceSubject(settings, scratch_dir);
  s.name += ", l/h";
  std::string line;
  for (int i = 0; i < kCursorLineLength; ++i) line += static_cast<char>('a' + i % 26);
  std::ofstream(scratch_dir / "scratch.txt") << line << "\n";
  s.before_keys = [](PtyTerminal&) {};
  s.between_keys = [](PtyTerminal&, int) {};
  s.key = [](int n) { return std::string((n / (kCursorLineLength - 1)) % 2 == 0 ? "l" : "h"); };
  s.quit = [](PtyTerminal& term) {
    term.Type(":q!\r");
    if (!term.WaitExit(5s)) std::cerr << "the editor did not quit; it is killed\n";
  };
  return s;
}

// Starts measured for the figure of start to first frame.
constexpr int kStartSamples = 11;

bool ShowsAnyCharacter(const PtyTerminal& term, int rows) {
  for (int row = 0; row < rows; ++row) {
    if (!term.RowText(row).empty()) return true;
  }
  return false;
}

// The median time from the start of `subject`'s program, in a terminal that
// answers no query, to the read of the output that first puts a character
// on its screen (the end of its first frame).
double StartToFirstFrameMs(const Subject& subject) {
  PtyOptions options = subject.options;
  options.replies = PtyOptions::Replies::kNever;
  std::vector<double> times;
  for (int i = 0; i < kStartSamples; ++i) {
    const auto started = PtyTerminal::Clock::now();
    PtyTerminal term(options);
    if (!term.WaitUntil([&] { return ShowsAnyCharacter(term, options.rows); }, 10s)) {
      throw std::runtime_error("showed nothing in a terminal that answers no query");
    }
    times.push_back(Ms(term.LastOutputAt() - started));
    subject.quit(term);
  }
  return Median(times);
}

void PrintStartFigures(const Settings& settings) {
  std::optional<double> utility, reference;
  auto measure = [](const std::string& name, const std::function<Subject()>& make) {
    std::fprintf(stderr, "measuring %s's start ...\n", name.c_str());
    try {
      return std::optional<double>(StartToFirstFrameMs(make()));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
      return std::optional<double>();
    }
  };
  if (access((settings.utility_dir + "/VLU.EXE").c_str(), X_OK) == 0) {
    const test::TempFolder scratch("terminal_bench");
    utility = measure("VLU.EXE", [&] { return UtilitySubject(settings, scratch.path()); });
  }
  std::string reference_name = "reference";
  if (!SplitAtSpaces(settings.reference).empty()) {
    reference_name = SplitAtSpaces(settings.reference).front();
    const test::TempFolder scratch("terminal_bench");
    reference = measure(reference_name, [&] { return ReferenceSubject(settings, scratch.path()); });
  }
  auto ms = [](const std::optional<double>& v) {
    char text[32];
    std::snprintf(text, sizeof text, v ? "%.1f ms" : "-", v.value_or(0));
    return std::string(text);
  };
  std::printf("\nstart to first frame, in a pseudo-terminal that answers no query (median of %d)\n",
              kStartSamples);
  std::printf("  VLU.EXE %s, %s %s", ms(utility).c_str(), reference_name.c_str(),
              ms(reference).c_str());
  if (utility && reference && *reference > 0) std::printf(", ratio %.2f", *utility / *reference);
  std::printf("\n");
}

void PrintTable(const std::vector<Figures>& all, const Settings& settings) {
  auto row = [&](const char* label, const std::function<std::string(const Figures&)>& cell,
                 bool of_keys = true) {
    std::printf("%-34s", label);
    for (const auto& f : all) {
      const bool none = !f.skipped.empty() || (of_keys && f.idle_only);
      std::printf("%14s", none ? "-" : cell(f).c_str());
    }
    std::printf("\n");
  };
  auto number = [](double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return std::string(text);
  };
  std::printf("%-34s", "");
  for (const auto& f : all) std::printf("%14s", f.name.c_str());
  std::printf("\n");
  const std::string idle_label =
      "CPU while idle " + std::to_string(settings.idle_seconds) + " s (ms)";
  row(
      idle_label.c_str(), [&](const Figures& f) { return number(f.idle_cpu_ms, 2); }, false);
  const std::string wake_label =
      "wake-ups while idle " + std::to_string(settings.idle_seconds) + " s";
  row(
      wake_label.c_str(), [&](const Figures& f) { return number(f.idle_wake_ups, 0); }, false);
  row("key to end of frame, median (ms)",
      [&](const Figures& f) { return number(f.latency_median_ms, 2); });
  row("key to end of frame, p99 (ms)",
      [&](const Figures& f) { return number(f.latency_p99_ms, 2); });
  row("frames timed / keys typed", [](const Figures& f) {
    return std::to_string(f.latency_samples) + "/" + std::to_string(f.keys_typed);
  });
  row("processor time per key (us)", [&](const Figures& f) { return number(f.cpu_per_key_us, 0); });
  row("bytes for one key (median)", [&](const Figures& f) { return number(f.bytes_per_key, 0); });
  row(
      "bytes for a full redraw", [&](const Figures& f) { return number(f.redraw_bytes, 0); },
      false);
  std::printf(
      "A frame ends when the output pauses %d ms; its latency runs from the key's write\n"
      "to the pty to the read of its last byte.\n",
      static_cast<int>(kFrameQuiet.count()));
  for (const auto& f : all) {
    if (!f.skipped.empty()) std::printf("%s: %s\n", f.name.c_str(), f.skipped.c_str());
  }
}

// The utility's figures beside the reference's, each with its ratio, as the
// figures are judged: every waiting screen against the reference waiting;
// typing in the editor against typing in the reference; the viewer's Tab
// (its exchange pair included) against the reference's cursor moving with l
// and h; and the bytes of a full redraw (of other cells: the same cells
// against an ncurses program are in screen_bytes_bench).
void PrintSideBySide(const std::vector<Figures>& all, const Settings& settings) {
  const std::vector<std::string> reference_words = SplitAtSpaces(settings.reference);
  if (reference_words.empty()) return;
  const std::string reference = reference_words.front();
  auto find = [&](const std::string& name) -> const Figures* {
    for (const Figures& f : all) {
      if (f.name == name && f.skipped.empty()) return &f;
    }
    return nullptr;
  };
  struct Pair {
    const char* figure;
    std::string utility, peer;
    double Figures::*value;
    bool of_keys;
  };
  const Pair pairs[] = {
      {"CPU while idle (ms), the editor", "VLU.EXE", reference, &Figures::idle_cpu_ms, false},
      {"CPU while idle (ms), the viewer", "VLU PAGE", reference, &Figures::idle_cpu_ms, false},
      {"CPU while idle (ms), the menu", "VLU MENU", reference, &Figures::idle_cpu_ms, false},
      {"CPU while idle (ms), a box", "VLU BOX", reference, &Figures::idle_cpu_ms, false},
      {"CPU while idle (ms), colour dialog", "VLU COLOURS", reference, &Figures::idle_cpu_ms,
       false},
      {"CPU while idle (ms), hot-key question", "VLU MODIFY", reference, &Figures::idle_cpu_ms,
       false},
      {"wake-ups while idle, the editor", "VLU.EXE", reference, &Figures::idle_wake_ups, false},
      {"wake-ups while idle, the viewer", "VLU PAGE", reference, &Figures::idle_wake_ups, false},
      {"wake-ups while idle, the menu", "VLU MENU", reference, &Figures::idle_wake_ups, false},
      {"wake-ups while idle, a box", "VLU BOX", reference, &Figures::idle_wake_ups, false},
      {"wake-ups while idle, colour dialog", "VLU COLOURS", reference, &Figures::idle_wake_ups,
       false},
      {"wake-ups while idle, hot-key question", "VLU MODIFY", reference, &Figures::idle_wake_ups,
       false},
      {"key to end of frame (ms), editor", "VLU.EXE", reference, &Figures::latency_median_ms, true},
      {"key to end of frame (ms), viewer", "VLU PAGE", reference + ", l/h",
       &Figures::latency_median_ms, true},
      {"processor time per key (us), editor", "VLU.EXE", reference, &Figures::cpu_per_key_us, true},
      {"processor time per key (us), viewer", "VLU PAGE", reference + ", l/h",
       &Figures::cpu_per_key_us, true},
      {"bytes for one key, editor", "VLU.EXE", reference, &Figures::bytes_per_key, true},
      {"bytes for one key, viewer", "VLU PAGE", reference + ", l/h", &Figures::bytes_per_key, true},
      {"bytes for a full redraw, editor", "VLU.EXE", reference, &Figures::redraw_bytes, false},
  };
  std::printf("\n%-40s%12s%12s%10s\n", "side by side", "utility", reference.c_str(), "ratio");
  for (const Pair& pair : pairs) {
    const Figures* u = find(pair.utility);
    const Figures* r = find(pair.peer);
    if (!u || !r || (pair.of_keys && (u->idle_only || r->idle_only))) continue;
    const double a = u->*pair.value;
    const double b = r->*pair.value;
    char ratio[32] = "-";
    if (b > 0) std::snprintf(ratio, sizeof ratio, "%.2f", a / b);
    std::printf("%-40s%12.2f%12.2f%10s\n", pair.figure, a, b, ratio);
  }
}

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--probe PATH] [--utility DIR] [--reference 'CMD ...'] [--samples N] "
               "[--idle-seconds S] [--only NAME]\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(argv[0]);
    const std::string value = argv[++i];
    if (arg == "--probe") {
      settings.probe = value;
    } else if (arg == "--utility") {
      settings.utility_dir = value;
    } else if (arg == "--reference") {
      settings.reference = value;
    } else if (arg == "--samples") {
      settings.samples = std::max(1, std::atoi(value.c_str()));
    } else if (arg == "--idle-seconds") {
      settings.idle_seconds = std::max(0, std::atoi(value.c_str()));
    } else if (arg == "--only") {
      settings.only = value;
    } else {
      return Usage(argv[0]);
    }
  }

  std::vector<Figures> all;
  const auto wanted = [&settings](const std::string& name) {
    return settings.only.empty() || name.find(settings.only) != std::string::npos;
  };
  auto run = [&](const std::string& name, const std::function<Subject()>& make) {
    if (!wanted(name)) return;
    std::fprintf(stderr, "measuring %s ...\n", name.c_str());
    try {
      all.push_back(Measure(make(), settings));
    } catch (const std::exception& e) {
      all.push_back(Figures{.name = name, .skipped = e.what()});
    }
  };
  if (access(settings.probe.c_str(), X_OK) == 0) {
    run("probe", [&] { return ProbeSubject(settings, "probe", "steady"); });
    run("probe, blink", [&] { return ProbeSubject(settings, "probe, blink", "screen"); });
  } else {
    all.push_back(Figures{.name = "probe", .skipped = "skipped, not found: " + settings.probe});
  }
  const bool have_utility = access((settings.utility_dir + "/VLU.EXE").c_str(), X_OK) == 0;
  const bool have_reference = !SplitAtSpaces(settings.reference).empty();
  const std::string reference =
      have_reference ? SplitAtSpaces(settings.reference).front() : std::string();
  // The utility and the reference, each alone where the other is missing.
  auto run_side_by_side = [&](const std::string& utility_name,
                              const std::function<Subject(const std::filesystem::path&)>& utility,
                              const std::string& reference_name,
                              const std::function<Subject(const std::filesystem::path&)>& peer) {
    if (!wanted(utility_name)) return;
    const test::TempFolder utility_scratch("terminal_bench");
    const test::TempFolder reference_scratch("terminal_bench");
    if (!have_utility) {
      all.push_back(Figures{.name = utility_name,
                            .skipped = "skipped, not found in " + settings.utility_dir});
    }
    if (have_utility && have_reference) {
      std::fprintf(stderr, "measuring %s beside %s ...\n", utility_name.c_str(),
                   reference_name.c_str());
      try {
        auto [u, r] = MeasureSideBySide(utility(utility_scratch.path()),
                                        peer(reference_scratch.path()), settings);
        all.push_back(u);
        all.push_back(r);
      } catch (const std::exception& e) {
        all.push_back(Figures{.name = utility_name, .skipped = e.what()});
        all.push_back(Figures{.name = reference_name, .skipped = e.what()});
      }
      return;
    }
    if (have_utility) run(utility_name, [&] { return utility(utility_scratch.path()); });
    if (have_reference) run(reference_name, [&] { return peer(reference_scratch.path()); });
  };
  run_side_by_side(
      "VLU.EXE", [&](const std::filesystem::path& dir) { return UtilitySubject(settings, dir); },
      reference, [&](const std::filesystem::path& dir) { return ReferenceSubject(settings, dir); });
  run_side_by_side(
      "VLU PAGE", [&](const std::filesystem::path& dir) { return ViewerSubject(settings, dir); },
      reference + ", l/h",
      [&](const std::filesystem::path& dir) { return ReferenceCursorSubject(settings, dir); });
  if (access((settings.utility_dir + "/VLU.EXE").c_str(), X_OK) == 0) {
    const test::TempFolder scratch("terminal_bench");
    run("VLU MODIFY", [&] { return ModifySubject(settings, scratch.path()); });
  } else {
    all.push_back(
        Figures{.name = "VLU MODIFY", .skipped = "skipped, not found in " + settings.utility_dir});
  }
  for (const WaitingScreen& screen : WaitingScreens()) {
    if (access((settings.utility_dir + "/VLU.EXE").c_str(), X_OK) != 0) {
      all.push_back(
          Figures{.name = screen.name, .skipped = "skipped, not found in " + settings.utility_dir});
      continue;
    }
    const test::TempFolder scratch("terminal_bench");
    run(screen.name, [&] {
      return WaitingUtilitySubject(settings, scratch.path(), screen.name, screen.command,
                                   screen.steps);
    });
  }
  PrintTable(all, settings);
  PrintSideBySide(all, settings);
  PrintStartFigures(settings);
  return 0;
}
