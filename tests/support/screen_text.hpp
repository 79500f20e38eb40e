#pragma once

#include <string>
#include <string_view>

#include "platform/headless/screen_shot.hpp"

namespace vantorel::test {

// True when some row of `shot` shows `text`.
inline bool Shows(const vpc::ScreenShot& shot, std::string_view text) {
  for (int row = 1; row <= shot.rows; ++row) {
    if (shot.Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace vantorel::test
