#include "modify/key_name_table.hpp"

#include <array>

namespace vantorel::vlu {
namespace {

// The hot keys by scan code: the four rows of the main block, each a run of
// consecutive codes whose keys are named by one character, and F1 to F10.
struct KeyRow {
  uint8_t first_scan;
  std::string_view names;  // one character a key
};
constexpr std::array<KeyRow, 4> kCharacterRows = {{
    {0x02, "1234567890-="},
    {0x10, "QWERTYUIOP[]"},
    {0x1E, "ASDFGHJKL;"},
    {0x2C, "ZXCVBNM,./"},
}};
constexpr uint8_t kF1Scan = 0x3B;
constexpr std::array<std::string_view, 10> kFunctionKeyNames = {"F1", "F2", "F3", "F4", "F5",
                                                                "F6", "F7", "F8", "F9", "F10"};
// The codes a PC keyboard sends for its keys, of which those without a name
// are refused.
constexpr uint8_t kLastKeyScan = 101;

}  // namespace

std::optional<std::string_view> HotKeyName(uint8_t scan) {
  for (const KeyRow& row : kCharacterRows) {
    if (scan >= row.first_scan && scan < row.first_scan + row.names.size()) {
      return row.names.substr(scan - row.first_scan, 1);
    }
  }
  if (scan >= kF1Scan && scan < kF1Scan + kFunctionKeyNames.size()) {
    return kFunctionKeyNames[scan - kF1Scan];
  }
  return std::nullopt;
}

bool IsRefusedHotKey(uint8_t scan) {
  return scan >= 1 && scan <= kLastKeyScan && !HotKeyName(scan);
}

}  // namespace vantorel::vlu
