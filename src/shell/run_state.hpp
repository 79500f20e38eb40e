#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pc/far_ptr.hpp"

namespace vantorel::vlu {

// What the start-up learns once and the commands share for the rest of the run.
// The page viewer and the help editor keep their own state, in their own
// subsystems; the run owns it beside this.
struct RunState {
  static constexpr size_t kCommandWordCapacity = 25;
  static constexpr uint32_t kWorkBufferSize = 17500;

  // The first command-line parameter, upper-cased and cut to its capacity.
  std::string CommandWord;
  // Where the DOS cursor stood when the program started (1-based).
  uint8_t StartRow = 1;
  uint8_t StartCol = 1;
  // The block that saves the whole screen, taken once and never freed.
  vpc::FarPtr WorkBuffer;
  // The Instructor's buffer that page screen images are loaded into.
  vpc::FarPtr PageImageBuffer;
};

}  // namespace vantorel::vlu
