#pragma once

#include <cstdint>

// The bytes the keyboard and its BIOS share: the keyboard's answers in port
// 60h, and the bits of the keyboard bytes in the BIOS data area.
namespace vantorel::vpc::kbd {

// What the keyboard answers in port 60h.
inline constexpr uint8_t kAck = 0xFA;
inline constexpr uint8_t kResend = 0xFE;
inline constexpr uint8_t kEcho = 0xEE;
inline constexpr uint8_t kSelfTestPassed = 0xAA;

// 0040:0017, the shift states.
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
inline constexpr uint8_t kScrollLock = 0x10;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
inline constexpr uint8_t kInsert = 0x80;
// 0040:0018, keys held down.
inline constexpr uint8_t kLeftCtrlDown = 0x01;
inline constexpr uint8_t kLeftAltDown = 0x02;
inline constexpr uint8_t kSysReqDown = 0x04;
inline constexpr uint8_t kScrollLockDown = 0x10;
inline constexpr uint8_t kNumLockDown = 0x20;
inline constexpr uint8_t kCapsLockDown = 0x40;
inline constexpr uint8_t kInsertDown = 0x80;
// 0040:0096.
inline constexpr uint8_t kLastWasE1 = 0x01;
inline constexpr uint8_t kLastWasE0 = 0x02;
inline constexpr uint8_t kRightCtrlDown = 0x04;
inline constexpr uint8_t kRightAltDown = 0x08;
inline constexpr uint8_t kEnhancedKeyboard = 0x10;
// 0040:0097: the LEDs (bit 0 Scroll, 1 Num, 2 Caps) and the keyboard's last answer.
inline constexpr uint8_t kLeds = 0x07;
inline constexpr uint8_t kAcknowledged = 0x10;
inline constexpr uint8_t kResendAsked = 0x20;

}  // namespace vantorel::vpc::kbd
