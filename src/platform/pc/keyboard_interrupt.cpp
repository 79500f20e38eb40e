#include "platform/pc/keyboard_interrupt.hpp"

#include "platform/pc/bios_functions.hpp"
#include "platform/pc/bios_key_words.hpp"
#include "platform/pc/key_buffer.hpp"
#include "platform/pc/keyboard_bits.hpp"
#include "platform/pc/pc.hpp"

namespace vantorel::vpc {
namespace {

using namespace key_words;
using namespace kbd;

// The make codes the handler treats apart.
constexpr uint8_t kScanCtrl = 0x1D;
constexpr uint8_t kScanLeftShift = 0x2A;
constexpr uint8_t kScanRightShift = 0x36;
constexpr uint8_t kScanPrintScreen = 0x37;  // after E0h
constexpr uint8_t kScanAlt = 0x38;
constexpr uint8_t kScanCapsLock = 0x3A;
constexpr uint8_t kScanNumLock = 0x45;
constexpr uint8_t kScanScrollLock = 0x46;  // after E0h: Break
constexpr uint8_t kScanInsert = 0x52;
constexpr uint8_t kScanDelete = 0x53;
constexpr uint8_t kScanSysReq = 0x54;

void SetBits(uint8_t& byte, uint8_t bits, bool on) {
  byte = static_cast<uint8_t>(on ? byte | bits : byte & ~bits);
}

}  // namespace

KeyboardInterrupt::KeyboardInterrupt(Pc& pc, KeyBuffer& buffer)
    : pc_(pc), buffer_(buffer), bios_(pc.memory()) {}

void KeyboardInterrupt::PowerOn() {
  bios_.Byte(bda::kShiftFlags) = 0;
  bios_.Byte(bda::kShiftFlags2) = 0;
  bios_.Byte(bda::kAltKeypad) = 0;
  bios_.Byte(bda::kKeyboardFlags3) = kEnhancedKeyboard;
  bios_.Byte(bda::kKeyboardFlags4) = 0;
}

void KeyboardInterrupt::Handle(uint8_t code, bool keypad_digit) {
  uint8_t& flags3 = bios_.Byte(bda::kKeyboardFlags3);
  uint8_t& flags4 = bios_.Byte(bda::kKeyboardFlags4);
  switch (code) {
    case kAck:
      flags4 = static_cast<uint8_t>((flags4 & ~kResendAsked) | kAcknowledged);
      return;
    case kResend:
      flags4 = static_cast<uint8_t>((flags4 & ~kAcknowledged) | kResendAsked);
      return;
    case kEcho:
      return;
    case 0xE0:
      flags3 |= kLastWasE0;
      return;
    case 0xE1:
      flags3 |= kLastWasE1;
      return;
    default:
      break;
  }
  // AAh, the reset's self-test result, is also the release code of left
  // Shift; taken as that release it clears the shift state and buffers nothing.
  const bool extended = flags3 & kLastWasE0;
  const bool pause_key = flags3 & kLastWasE1;
  flags3 &= static_cast<uint8_t>(~(kLastWasE0 | kLastWasE1));
  if (pause_key) {
    // Pause sends E1 1D 45 (E1 9D C5 on release); this machine ignores it.
    if ((code & 0x7F) == kScanCtrl) flags3 |= kLastWasE1;
    return;
  }
  const auto scan = static_cast<uint8_t>(code & 0x7F);
  const bool release = code & 0x80;
  // E0 2A / E0 36: the shift the keyboard pretends to press or lift around a
  // grey key so that old programs see no shift; the real shift keys count.
  if (extended && (scan == kScanLeftShift || scan == kScanRightShift)) return;
  if (TrackShiftKeys(scan, extended, release)) return;
  if (release) {
    if (scan == kScanInsert) bios_.Byte(bda::kShiftFlags2) &= static_cast<uint8_t>(~kInsertDown);
    return;
  }
  TranslateMake(scan, extended, keypad_digit);
}

bool KeyboardInterrupt::TrackShiftKeys(uint8_t scan, bool extended, bool release) {
  switch (scan) {
    case kScanLeftShift:
      SetBits(bios_.Byte(bda::kShiftFlags), kLeftShift, !release);
      return true;
    case kScanRightShift:
      SetBits(bios_.Byte(bda::kShiftFlags), kRightShift, !release);
      return true;
    case kScanCtrl:
      CtrlKey(extended, release);
      return true;
    case kScanAlt:
      AltKey(extended, release);
      return true;
    case kScanCapsLock:
      LockKey(kCapsLock, kCapsLockDown, release);
      return true;
    case kScanNumLock:
      NumLockKey(release);
      return true;
    case kScanScrollLock:
      ScrollLockKey(extended, release);
      return true;
    case kScanSysReq:  // SysReq (Alt-PrtSc): held state only
      SetBits(bios_.Byte(bda::kShiftFlags2), kSysReqDown, !release);
      return true;
    default:
      return false;
  }
}

void KeyboardInterrupt::CtrlKey(bool extended, bool release) {
  uint8_t& held = bios_.Byte(bda::kShiftFlags2);
  uint8_t& flags3 = bios_.Byte(bda::kKeyboardFlags3);
  if (extended) {
    SetBits(flags3, kRightCtrlDown, !release);
  } else {
    SetBits(held, kLeftCtrlDown, !release);
  }
  SetBits(bios_.Byte(bda::kShiftFlags), kCtrl, (held & kLeftCtrlDown) || (flags3 & kRightCtrlDown));
}

void KeyboardInterrupt::AltKey(bool extended, bool release) {
  uint8_t& flags = bios_.Byte(bda::kShiftFlags);
  uint8_t& held = bios_.Byte(bda::kShiftFlags2);
  uint8_t& flags3 = bios_.Byte(bda::kKeyboardFlags3);
  const bool alt_was_down = flags & kAlt;
  if (extended) {
    SetBits(flags3, kRightAltDown, !release);
  } else {
    SetBits(held, kLeftAltDown, !release);
  }
  SetBits(flags, kAlt, (held & kLeftAltDown) || (flags3 & kRightAltDown));
  uint8_t& entry = bios_.Byte(bda::kAltKeypad);
  if (!release && !alt_was_down) entry = 0;
  if (release && entry != 0) {
    // Alt + keypad digits: the character with that code and scan code 0.
    const uint8_t ch = entry;
    entry = 0;
    Store(ch);
  }
}

void KeyboardInterrupt::NumLockKey(bool release) {
  // Ctrl-Num Lock is Pause on an 84-key keyboard; ignored like Pause.
  if (!release && (bios_.Byte(bda::kShiftFlags) & kCtrl)) return;
  LockKey(kNumLock, kNumLockDown, release);
}

void KeyboardInterrupt::ScrollLockKey(bool extended, bool release) {
  // Ctrl-Scroll Lock, or the Break key (E0 46, sent with Ctrl).
  if (extended || (bios_.Byte(bda::kShiftFlags) & kCtrl)) {
    if (!release) CtrlBreak();
    return;
  }
  LockKey(kScrollLock, kScrollLockDown, release);
}

void KeyboardInterrupt::LockKey(uint8_t state, uint8_t down, bool release) {
  uint8_t& flags = bios_.Byte(bda::kShiftFlags);
  uint8_t& held = bios_.Byte(bda::kShiftFlags2);
  if (release) {
    SetBits(held, down, false);
  } else if (!(held & down)) {
    held |= down;
    flags ^= state;
    uint8_t& flags4 = bios_.Byte(bda::kKeyboardFlags4);
    flags4 = static_cast<uint8_t>((flags4 & ~kLeds) | ((flags >> 4) & kLeds));
  }
}

void KeyboardInterrupt::TranslateMake(uint8_t scan, bool extended, bool keypad_digit) {
  if (extended) {
    TranslateGreyKey(scan);
    return;
  }
  if (IsKeypadCursorKey(scan)) {
    TranslateKeypad(scan, keypad_digit);
    return;
  }
  if (scan >= kMainKeys.size()) return;
  const KeyRow& row = kMainKeys[scan];
  const uint8_t flags = bios_.Byte(bda::kShiftFlags);
  uint16_t word = row.normal;
  if (flags & kAlt) {
    word = row.alt;
  } else if (flags & kCtrl) {
    word = row.ctrl;
  } else {
    const bool shifted = (flags & (kLeftShift | kRightShift)) != 0;
    const bool caps = row.letter && (flags & kCapsLock);
    if (shifted != caps) word = row.shift;
  }
  if (word != kNone) Store(word);
}

void KeyboardInterrupt::TranslateGreyKey(uint8_t scan) {
  const uint8_t flags = bios_.Byte(bda::kShiftFlags);
  const bool alt = flags & kAlt;
  const bool ctrl = flags & kCtrl;
  switch (scan) {
    case kScanPrintScreen:  // Ctrl-PrtSc is the echo-to-printer key 7200h
      if (ctrl) {
        Store(0x7200);
      } else {
        Registers regs;
        pc_.interrupts().Call(bios_fn::kPrintScreenInterrupt, regs);
      }
      return;
    case kScanInsert:
      if (!alt) {
        if (bios_.Byte(bda::kShiftFlags2) & kInsertDown) return;  // a repeat while held
        ToggleInsert();
      }
      break;
    case kScanDelete:
      if (ctrl && alt) return;  // Ctrl-Alt-Del restarts nothing here
      break;
    default:
      break;
  }
  for (const GreyRow& row : kGreyKeys) {
    if (row.scan == scan) {
      Store(alt ? row.alt : ctrl ? row.ctrl : row.normal);
      return;
    }
  }
}

void KeyboardInterrupt::TranslateKeypad(uint8_t scan, bool keypad_digit) {
  const uint8_t flags = bios_.Byte(bda::kShiftFlags);
  if (flags & kAlt) {
    // Alt held: the digits build a character code (Alt-Del, and Ctrl-Alt-Del, give nothing).
    const int digit = KeypadDigit(scan);
    if (digit >= 0) {
      uint8_t& entry = bios_.Byte(bda::kAltKeypad);
      entry = static_cast<uint8_t>(entry * 10 + digit);
    }
    return;
  }
  const KeyRow& row = kMainKeys[scan];
  const bool ctrl = flags & kCtrl;
  const bool shifted = (flags & (kLeftShift | kRightShift)) != 0;
  // Num Lock and Shift each make the keypad type digits; together they
  // cancel. A front-end whose keyboard keeps its own Num Lock says itself.
  const bool digits = !ctrl && (keypad_digit || shifted != ((flags & kNumLock) != 0));
  if (scan == kScanInsert && !digits) {
    if (bios_.Byte(bda::kShiftFlags2) & kInsertDown) return;  // a repeat while held
    ToggleInsert();
  }
  Store(ctrl ? row.ctrl : digits ? row.shift : row.normal);
}

void KeyboardInterrupt::ToggleInsert() {
  bios_.Byte(bda::kShiftFlags2) |= kInsertDown;
  bios_.Byte(bda::kShiftFlags) ^= kInsert;
}

void KeyboardInterrupt::CtrlBreak() {
  // As the BIOS does: empty the buffer, note the break, leave word 0000h for
  // the program that reads keys, and call the break handler.
  buffer_.Empty();
  bios_.Byte(bda::kBreak) |= 0x80;
  Store(0x0000);
  Registers regs;
  pc_.interrupts().Call(bios_fn::kCtrlBreakInterrupt, regs);
}

void KeyboardInterrupt::Store(uint16_t word) {
  // A full buffer drops the key with the AT BIOS's error beep: 1760 Hz
  // (timer divisor 678) for 1/16 second.
  if (!buffer_.Enqueue(word)) {
    pc_.speaker().Sound(kFullBufferBeepHz, pc_.NowMicros(), kFullBufferBeepMicros);
  }
}

}  // namespace vantorel::vpc
