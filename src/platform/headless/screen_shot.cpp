/*
 * Reads characters back from a saved screen: part of a row as code page 437 bytes, a whole row as
 * UTF-8.
 */
#include "platform/headless/screen_shot.hpp"

#include "platform/pc/cp437.hpp"

namespace vantorel::vpc {

std::string ScreenShot::Text(int row, int column, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) out += static_cast<char>(CharAt(row, column + i));
  return out;
}

std::string ScreenShot::Row(int row) const {
  return Cp437ToUtf8(Text(row, 1, columns));
}

}  // namespace vantorel::vpc
