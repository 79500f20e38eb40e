#pragma once

#include <cstdint>

// The PC key codes the utility's prompts, menus and editors answer: the
// character of a plain key, or the scan code that follows the 0 of an
// extended key.
namespace vantorel::vlu::keys {

inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEsc = 27;

inline constexpr uint8_t kShiftTabScan = 0x0F;
inline constexpr uint8_t kHomeScan = 0x47;
inline constexpr uint8_t kUpScan = 0x48;
inline constexpr uint8_t kPgUpScan = 0x49;
inline constexpr uint8_t kLeftScan = 0x4B;
inline constexpr uint8_t kRightScan = 0x4D;
inline constexpr uint8_t kEndScan = 0x4F;
inline constexpr uint8_t kDownScan = 0x50;
inline constexpr uint8_t kPgDnScan = 0x51;
inline constexpr uint8_t kInsScan = 0x52;
inline constexpr uint8_t kDelScan = 0x53;

inline constexpr uint8_t kAltEScan = 0x12;
inline constexpr uint8_t kAltDScan = 0x20;
inline constexpr uint8_t kAltXScan = 0x2D;
inline constexpr uint8_t kAltEqualsScan = 0x83;

}  // namespace vantorel::vlu::keys
