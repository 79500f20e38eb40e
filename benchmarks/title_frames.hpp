#pragma once

// The frames of the title animation as the headless machine produces them
// on the virtual clock: the background, each new box, each step of the wipe.
#include <cstdint>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "platform/terminal/frame.hpp"
#include "screen/screen_detector.hpp"
#include "startup/utility.hpp"
#include "title/random_numbers.hpp"
#include "title/title_background.hpp"
#include "title/title_screen.hpp"

namespace vantorel::bench {

using vpc::term::Frame;

struct TitleFrames {
  Frame before;  // the screen the animation starts on: the background drawn
  std::vector<Frame> boxes;
  std::vector<Frame> wipe;
};

inline Frame FrameOf(vpc::HeadlessPc& pc) {
  const vpc::ScreenShot shot = pc.Shot();
  Frame frame;
  frame.columns = shot.columns;
  frame.rows = shot.rows;
  frame.cells = shot.cells;
  frame.cursor = shot.cursor;
  frame.blink_enabled = pc.pc().video().BlinkEnabled();
  return frame;
}

inline TitleFrames RunTitle(uint32_t ticks_at_start) {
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

}  // namespace vantorel::bench
