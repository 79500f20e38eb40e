#pragma once

#include <string>
#include <utility>

#include "platform/headless/headless_pc.hpp"
#include "platform/pc/machine_profile.hpp"
#include "screen/screen.hpp"
#include "screen/screen_detector.hpp"

namespace vantorel::test {
using namespace vantorel::vlu;

inline vpc::MachineProfile Profile(const std::string& name) {
  auto p = vpc::FindProfile(name);
  if (!p) throw std::invalid_argument("no profile " + name);
  return *p;
}

// A headless machine with the screen layer started on it.
struct ScreenFixture {
  explicit ScreenFixture(const vpc::MachineProfile& profile = Profile("vga"))
      : pc(profile), screen(pc.pc()) {
    ScreenDetector(screen).Detect();
  }

  // The write position as (row, column).
  std::pair<int, int> WritePos() const { return {screen.WritePosRow(), screen.WritePosCol()}; }

  vpc::HeadlessPc pc;
  Screen screen;
};

}  // namespace vantorel::test
