#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/screen_shot.hpp"
#include "support/host_file_bytes.hpp"

namespace vantorel::test {

// A whole screen as a person reviews it: every row's text (UTF-8) between
// bars, then every row's attributes, one letter a cell, under the legend
// that gives each letter's attribute byte, then the cursor.
inline std::string ScreenPicture(const vpc::ScreenShot& shot) {
  std::map<uint8_t, char> letters;
  for (int row = 1; row <= shot.rows; ++row) {
    for (int col = 1; col <= shot.columns; ++col) letters.emplace(shot.AttrAt(row, col), 0);
  }
  char next = 'A';
  for (auto& [attr, letter] : letters) {
    letter = next;
    next = next == 'Z' ? 'a' : static_cast<char>(next + 1);
  }
  std::ostringstream out;
  for (int row = 1; row <= shot.rows; ++row) out << '|' << shot.Row(row) << "|\n";
  out << "attributes:";
  for (const auto& [attr, letter] : letters) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", attr);
    out << ' ' << letter << '=' << hex;
  }
  out << '\n';
  for (int row = 1; row <= shot.rows; ++row) {
    out << '|';
    for (int col = 1; col <= shot.columns; ++col) out << letters.at(shot.AttrAt(row, col));
    out << "|\n";
  }
  out << "cursor: row " << shot.cursor.row + 1 << ", column " << shot.cursor.column + 1
      << (shot.cursor.visible ? "" : ", hidden") << '\n';
  return out.str();
}

// Compares `shot` with the golden screen `name` kept in tests/golden/ as
// NAME.screen. With VLU_UPDATE_GOLDEN=1 (make golden) it writes the file
// instead, to be reviewed with the change that made it.
inline void ExpectGoldenScreen(const vpc::ScreenShot& shot, const std::string& name) {
  const std::filesystem::path file = std::filesystem::path(VLU_GOLDEN_DIR) / (name + ".screen");
  const std::string picture = ScreenPicture(shot);
  const char* update = std::getenv("VLU_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(file, std::ios::binary) << picture;
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << file << " is missing: make golden writes it\n"
                                             << picture;
  EXPECT_EQ(HostFileText(file), picture) << "the screen differs from " << file;
}

// ExpectGoldenScreen of each named shot: shots[at] against `name`.
inline void ExpectGoldenScreens(const std::vector<vpc::ScreenShot>& shots,
                                std::initializer_list<std::pair<size_t, const char*>> golden) {
  for (const auto& [at, name] : golden) {
    SCOPED_TRACE(name);
    ASSERT_LT(at, shots.size());
    ExpectGoldenScreen(shots[at], name);
  }
}

}  // namespace vantorel::test
