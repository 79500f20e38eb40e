// Bytes the terminal front-end writes for the title animation: per frame of
// one new box, per step of the wipe, and for a full redraw of the 80 x 25
// screen, at each colour depth. The frames are those the headless machine
// produces on the virtual clock, rendered by the front-end's renderer.
//
//   title_frames_bench [--runs N]
//
// Each run starts the clock at another tick, so its boxes lie elsewhere;
// the figures are medians over the frames of all runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "median.hpp"
#include "platform/headless/headless_pc.hpp"
#include "platform/terminal/frame.hpp"
#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminfo_caps.hpp"
#include "screen/screen_detector.hpp"
#include "startup/utility.hpp"
#include "title/random_numbers.hpp"
#include "title/title_background.hpp"
#include "title/title_screen.hpp"

using namespace vantorel;

namespace {

using vpc::term::ColourDepth;
using vpc::term::Frame;
using vpc::term::Renderer;
using vpc::term::TerminalCaps;

struct TitleFrames {
  Frame before;  // the screen the animation starts on: the background drawn
  std::vector<Frame> boxes;
  std::vector<Frame> wipe;
};

Frame FrameOf(vpc::HeadlessPc& pc) {
  const vpc::ScreenShot shot = pc.Shot();
  Frame frame;
  frame.columns = shot.columns;
  frame.rows = shot.rows;
  frame.cells = shot.cells;
  frame.cursor = shot.cursor;
  frame.blink_enabled = pc.pc().video().BlinkEnabled();
  return frame;
}

TitleFrames RunTitle(uint32_t ticks_at_start) {
  vpc::HeadlessPc pc(vpc::StandardProfiles().front(), ticks_at_start);
  vlu::Utility utility(pc.runtime());
  vlu::Services& services = utility.services();
  vlu::ScreenDetector(services.screen).Detect();
  services.screen.cursor().SetVisibility(vlu::kHiddenCursor);
  TitleFrames frames;
  // The background alone, as the animation draws it before the first box.
  vlu::DrawTitleBackground(services.screen);
  frames.before = FrameOf(pc);
  vlu::LinearRandom random = vlu::ClockSeededRandom(services.timers);
  vlu::TitleScreen(services, random, [&](vlu::TitlePhase phase, int) {
    (phase == vlu::TitlePhase::kBox ? frames.boxes : frames.wipe).push_back(FrameOf(pc));
  });
  return frames;
}

struct Figures {
  double box_median = 0, wipe_median = 0;
  size_t box_max = 0, wipe_max = 0;
  double full_redraw = 0;
};

Figures Measure(const TerminalCaps& caps, const std::vector<TitleFrames>& runs) {
  std::vector<size_t> box_bytes, wipe_bytes, redraw_bytes;
  for (const TitleFrames& run : runs) {
    Renderer renderer(caps);
    renderer.Render(run.before);  // what the terminal shows before the first box
    for (const Frame& f : run.boxes) box_bytes.push_back(renderer.Render(f).size());
    for (const Frame& f : run.wipe) wipe_bytes.push_back(renderer.Render(f).size());
    // The whole screen drawn anew (after a resize or a resume), at the
    // busiest moment: all boxes on it.
    Renderer fresh(caps);
    redraw_bytes.push_back(fresh.Render(run.boxes.back()).size());
  }
  Figures f;
  f.box_median = Median(box_bytes);
  f.wipe_median = Median(wipe_bytes);
  f.box_max = *std::max_element(box_bytes.begin(), box_bytes.end());
  f.wipe_max = *std::max_element(wipe_bytes.begin(), wipe_bytes.end());
  f.full_redraw = Median(redraw_bytes);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
      return 2;
    }
  }
  const auto description = vpc::term::LoadTerminfo(-1, "xterm-256color", "truecolor");
  if (!description) {
    std::fprintf(stderr, "no terminal description: %s\n", description.error().c_str());
    return 1;
  }

  std::vector<TitleFrames> frames;
  size_t box_frames = 0, wipe_frames = 0;
  for (int r = 0; r < runs; ++r) {
    // Starts a little over a second apart, from eight in the morning.
    frames.push_back(
        RunTitle(vpc::VirtualClock::kEightInTheMorning + 19u * static_cast<uint32_t>(r)));
    box_frames += frames.back().boxes.size();
    wipe_frames += frames.back().wipe.size();
  }
  std::printf(
      "Title animation on xterm-256color, 80 x 25: %d runs, %zu box frames, %zu wipe steps\n", runs,
      box_frames, wipe_frames);
  std::printf("%-14s %18s %18s %18s\n", "colours", "box frame (max)", "wipe step (max)",
              "full redraw");
  const struct {
    const char* name;
    ColourDepth depth;
  } depths[] = {
      {"direct", ColourDepth::kDirect}, {"256", ColourDepth::k256}, {"16", ColourDepth::k16}};
  for (const auto& d : depths) {
    TerminalCaps caps = description.value();
    caps.depth = d.depth;
    caps.columns = 80;
    caps.rows = 25;
    const Figures f = Measure(caps, frames);
    std::printf("%-14s %11.0f (%4zu) %11.0f (%4zu) %18.0f\n", d.name, f.box_median, f.box_max,
                f.wipe_median, f.wipe_max, f.full_redraw);
  }
  std::printf("(bytes; medians over the frames, the maximum in brackets)\n");
  return 0;
}
