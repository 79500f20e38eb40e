// Bytes the terminal front-end's renderer writes beside those an ncurses
// program writes for the same cells, on xterm-256color at 256 and at 16
// colours: a full redraw and a one-cell change of every golden screen of
// the tests, and the title animation's frames (each new box, each step of
// the wipe) as the headless machine produces them on the virtual clock.
//
//   screen_bytes_bench [--golden DIR] [--runs N]
//
// The ratio is the renderer's bytes over ncurses' bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "curses_peer.hpp"
#include "golden_frame.hpp"
#include "median.hpp"
#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminfo_caps.hpp"
#include "title_frames.hpp"

using namespace vantorel;

namespace {

using bench::CursesPeer;
using vpc::term::ColourDepth;
using vpc::term::Frame;
using vpc::term::Renderer;
using vpc::term::TerminalCaps;

// Both sides use this name: main loads the renderer's capabilities for it and each CursesPeer is
// opened on it, so the byte counts compare output for one terminal type.
constexpr const char* kTerm = "xterm-256color";

struct Settings {
  std::string golden_dir = VLU_GOLDEN_DIR;
  int runs = 5;
};

struct Depth {
  const char* name;
  ColourDepth depth;
};
// Each entry gives one table per report; its depth replaces the one in a copy of the loaded
// capabilities, and the same value goes to the ncurses peer.
constexpr Depth kDepths[] = {{"256 colours", ColourDepth::k256}, {"16 colours", ColourDepth::k16}};

// Two decimals, so 150 bytes against 200 give "0.75"; a peer figure of zero leaves the "-" and
// avoids the division.
std::string Ratio(double utility, double peer) {
  char text[32] = "-";
  if (peer > 0) std::snprintf(text, sizeof text, "%.2f", utility / peer);
  return text;
}

// The frame with one cell in the middle showing another character.
Frame WithOneCellChanged(Frame frame) {
  // A cell takes two bytes, the character first. At 80 by 25 the middle is row 12, column 40: 12 *
  // 80 + 40 = 1000, so byte 2000.
  const size_t cell = 2 * static_cast<size_t>((frame.rows / 2) * frame.columns + frame.columns / 2);
  // A cell that already holds 'x' gets 'y', so the two frames differ whatever the screen shows
  // there.
  frame.cells[cell] = frame.cells[cell] == 'x' ? 'y' : 'x';
  return frame;
}

struct ScreenFigures {
  long utility_redraw = 0, peer_redraw = 0;
  long utility_cell = 0, peer_cell = 0;
};

// The order of calls makes the figures: a new Renderer has drawn nothing yet, so its first Render
// is the full redraw, and the second, on the same object, is the one-cell change. Swapping them or
// using a second Renderer would measure something else.
ScreenFigures MeasureScreen(const TerminalCaps& caps, const Frame& frame) {
  ScreenFigures f;
  Renderer renderer(caps);
  f.utility_redraw = static_cast<long>(renderer.Render(frame).size());
  f.utility_cell = static_cast<long>(renderer.Render(WithOneCellChanged(frame)).size());
  const std::vector<long> peer = bench::InChild([&] {
    CursesPeer curses(kTerm, caps.depth, frame.columns, frame.rows);
    // This first Draw only puts the frame on the peer's screen and its count is dropped; Redraw
    // then counts the whole screen, and the Draw after it counts the changed cell.
    curses.Draw(frame);
    const long redraw = curses.Redraw();
    return std::vector<long>{redraw, curses.Draw(WithOneCellChanged(frame))};
  });
  // Index order follows the vector built in the lambda. With fewer than two figures, at() throws
  // and main ends with status 1.
  f.peer_redraw = peer.at(0);
  f.peer_cell = peer.at(1);
  return f;
}

void PrintGoldenScreens(const TerminalCaps& base, const Settings& settings) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(settings.golden_dir)) {
    if (entry.path().extension() == ".screen") files.push_back(entry.path());
  }
  // A directory iterator gives files in no set order; sorting keeps the rows the same from run to
  // run.
  std::sort(files.begin(), files.end());
  for (const Depth& depth : kDepths) {
    TerminalCaps caps = base;
    caps.depth = depth.depth;
    std::printf("\nFull redraw and one-cell change, %s (bytes)\n", depth.name);
    std::printf("%-38s %8s %8s %6s %8s %8s %6s\n", "screen", "utility", "ncurses", "ratio",
                "utility", "ncurses", "ratio");
    // The highest ratios start again for each depth. Screens with no peer bytes are left out of
    // them, as they show "-" in the row.
    double worst_redraw = 0;
    double worst_cell = 0;
    for (const auto& file : files) {
      const Frame frame = bench::ReadGoldenFrame(file.string());
      const ScreenFigures f = MeasureScreen(caps, frame);
      std::printf("%-38s %8ld %8ld %6s %8ld %8ld %6s\n", file.stem().c_str(), f.utility_redraw,
                  f.peer_redraw, Ratio(f.utility_redraw, f.peer_redraw).c_str(), f.utility_cell,
                  f.peer_cell, Ratio(f.utility_cell, f.peer_cell).c_str());
      if (f.peer_redraw > 0)
        worst_redraw = std::max(worst_redraw, 1.0 * f.utility_redraw / f.peer_redraw);
      if (f.peer_cell > 0) worst_cell = std::max(worst_cell, 1.0 * f.utility_cell / f.peer_cell);
    }
    // Width 24 spans two counts and a ratio with their spaces (8 + 1 + 8 + 1 + 6), which puts each
    // figure under its ratio column.
    std::printf("%-38s %24.2f %24.2f\n", "highest ratio", worst_redraw, worst_cell);
  }
}

struct TitleFigures {
  // Samples pooled over all runs at one depth: one entry per box or wipe step, and one redraw per
  // run.
  std::vector<size_t> utility_box, peer_box, utility_wipe, peer_wipe, utility_redraw, peer_redraw;
};

// The animation is run once per start time and its frames are kept, so both depths and both sides
// draw exactly the same frames.
void PrintTitleFrames(const TerminalCaps& base, const Settings& settings) {
  std::vector<bench::TitleFrames> runs;
  for (int r = 0; r < settings.runs; ++r) {
    // Starts a little over a second apart, from eight in the morning.
    runs.push_back(
        bench::RunTitle(vpc::VirtualClock::kEightInTheMorning + 19u * static_cast<uint32_t>(r)));
  }
  std::printf(
      "\nTitle animation, %d runs (bytes; medians over the frames, the maximum in brackets)\n",
      settings.runs);
  std::printf("%-12s %-22s %14s %14s %6s\n", "colours", "", "utility", "ncurses", "ratio");
  for (const Depth& depth : kDepths) {
    TerminalCaps caps = base;
    caps.depth = depth.depth;
    TitleFigures t;
    for (const bench::TitleFrames& run : runs) {
      Renderer renderer(caps);
      // Not counted: it sets the starting screen, so the first box costs only its difference.
      // Boxes and then wipe steps go through the same renderer in order, because each frame's
      // bytes depend on the one before.
      renderer.Render(run.before);
      for (const Frame& f : run.boxes) t.utility_box.push_back(renderer.Render(f).size());
      for (const Frame& f : run.wipe) t.utility_wipe.push_back(renderer.Render(f).size());
      // The whole screen drawn anew at the busiest moment: all boxes on it.
      t.utility_redraw.push_back(Renderer(caps).Render(run.boxes.back()).size());

      // The peer's figures in the same order: each box, each wipe step, the redraw.
      const std::vector<long> peer = bench::InChild([&] {
        std::vector<long> figures;
        CursesPeer curses(kTerm, caps.depth, run.before.columns, run.before.rows);
        curses.Draw(run.before);
        for (const Frame& f : run.boxes) figures.push_back(curses.Draw(f));
        for (const Frame& f : run.wipe) figures.push_back(curses.Draw(f));
        // A second peer, so the redraw is taken with all boxes on the screen and not after the
        // wipe.
        CursesPeer fresh(kTerm, caps.depth, run.before.columns, run.before.rows);
        fresh.Draw(run.boxes.back());
        figures.push_back(fresh.Redraw());
        return figures;
      });
      // The iterator below is not checked against the end, so the count must match first: 3 boxes
      // and 10 wipe steps need 14 figures.
      if (peer.size() != run.boxes.size() + run.wipe.size() + 1) {
        throw std::runtime_error("the ncurses peer gave too few figures");
      }
      auto next = peer.begin();
      for (size_t i = 0; i < run.boxes.size(); ++i)
        t.peer_box.push_back(static_cast<size_t>(*next++));
      for (size_t i = 0; i < run.wipe.size(); ++i)
        t.peer_wipe.push_back(static_cast<size_t>(*next++));
      t.peer_redraw.push_back(static_cast<size_t>(*next));
    }
    // The ratio column divides the two medians; it is not the median of the ratios of single
    // frames.
    auto row = [&](const char* label, const std::vector<size_t>& utility,
                   const std::vector<size_t>& peer) {
      const double u = Median(utility);
      const double p = Median(peer);
      char u_text[32], p_text[32];
      std::snprintf(u_text, sizeof u_text, "%.0f (%zu)", u,
                    *std::max_element(utility.begin(), utility.end()));
      std::snprintf(p_text, sizeof p_text, "%.0f (%zu)", p,
                    *std::max_element(peer.begin(), peer.end()));
      std::printf("%-12s %-22s %14s %14s %6s\n", depth.name, label, u_text, p_text,
                  Ratio(u, p).c_str());
    };
    row("box frame", t.utility_box, t.peer_box);
    row("wipe step", t.utility_wipe, t.peer_wipe);
    row("full redraw", t.utility_redraw, t.peer_redraw);
    // Each side's wipe step is set against its own full redraw: 120 bytes of 2400 print as 5.0%.
    std::printf("%-12s %-22s %13.1f%% %13.1f%%\n", depth.name, "wipe step / full redraw",
                100 * Median(t.utility_wipe) / Median(t.utility_redraw),
                100 * Median(t.peer_wipe) / Median(t.peer_redraw));
  }
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    // An option given last without a value fails this test and ends in the usage message with
    // status 2.
    if (std::strcmp(argv[i], "--golden") == 0 && i + 1 < argc) {
      settings.golden_dir = argv[++i];
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      // atoi gives 0 for text that is no number, and the lower bound of 1 keeps at least one run
      // to take medians from.
      settings.runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--golden DIR] [--runs N]\n", argv[0]);
      return 2;
    }
  }
  const auto description = vpc::term::LoadTerminfo(-1, kTerm, nullptr);
  if (!description) {
    std::fprintf(stderr, "no terminal description: %s\n", description.error().c_str());
    return 1;
  }
  TerminalCaps caps = description.value();
  // The table functions copy these capabilities and change only the depth, so this size holds for
  // every Renderer.
  caps.columns = 80;
  caps.rows = 25;
  // A golden folder that can't be opened or a wrong count of peer figures arrives here as an
  // exception; tables already printed stay in the output.
  try {
    PrintGoldenScreens(caps, settings);
    PrintTitleFrames(caps, settings);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
