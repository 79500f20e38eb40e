#include "platform/pc/keyboard.hpp"

#include <array>

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/bios_functions.hpp"
#include "platform/pc/bios_key_words.hpp"
#include "platform/pc/pc.hpp"

namespace vpc {
namespace {

using namespace key_words;

// 0040:0017, the shift states.
constexpr uint8_t kRightShift = 0x01;
constexpr uint8_t kLeftShift = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
constexpr uint8_t kScrollLock = 0x10;
constexpr uint8_t kNumLock = 0x20;
constexpr uint8_t kCapsLock = 0x40;
constexpr uint8_t kInsert = 0x80;
// 0040:0018, keys held down.
constexpr uint8_t kLeftCtrlDown = 0x01;
constexpr uint8_t kLeftAltDown = 0x02;
constexpr uint8_t kSysReqDown = 0x04;
constexpr uint8_t kScrollLockDown = 0x10;
constexpr uint8_t kNumLockDown = 0x20;
constexpr uint8_t kCapsLockDown = 0x40;
constexpr uint8_t kInsertDown = 0x80;
// 0040:0096.
constexpr uint8_t kLastWasE1 = 0x01;
constexpr uint8_t kLastWasE0 = 0x02;
constexpr uint8_t kRightCtrlDown = 0x04;
constexpr uint8_t kRightAltDown = 0x08;
constexpr uint8_t kEnhancedKeyboard = 0x10;
// 0040:0097: the LEDs (bit 0 Scroll, 1 Num, 2 Caps) and the keyboard's last answer.
constexpr uint8_t kLeds = 0x07;
constexpr uint8_t kAcknowledged = 0x10;
constexpr uint8_t kResendAsked = 0x20;

// What the keyboard answers in port 60h.
constexpr uint8_t kAck = 0xFA;
constexpr uint8_t kResend = 0xFE;
constexpr uint8_t kEcho = 0xEE;
constexpr uint8_t kSelfTestPassed = 0xAA;

void SetBits(uint8_t& byte, uint8_t bits, bool on) {
  byte = static_cast<uint8_t>(on ? byte | bits : byte & ~bits);
}

}  // namespace

Keyboard::Keyboard(Pc& pc) : pc_(pc), bios_(pc.memory()) {}

void Keyboard::PowerOn() {
  Memory& m = pc_.memory();
  m.Write16(bda::kKeyBufferStart, 0x1E);
  m.Write16(bda::kKeyBufferEnd, 0x3E);
  m.Write16(bda::kKeyBufferHead, 0x1E);
  m.Write16(bda::kKeyBufferTail, 0x1E);
  // All locks off at switch-on (Num Lock too, as on an AT).
  bios_.Byte(bda::kShiftFlags) = 0;
  bios_.Byte(bda::kShiftFlags2) = 0;
  bios_.Byte(bda::kAltKeypad) = 0;
  bios_.Byte(bda::kKeyboardFlags3) = kEnhancedKeyboard;
  bios_.Byte(bda::kKeyboardFlags4) = 0;
}

void Keyboard::Install() {
  pc_.interrupts().Set(0x09, [this](Registers& r) { BiosKeyboardInterrupt(r); });
  pc_.interrupts().Set(bios_fn::kKeyboardInterrupt,
                       [this](Registers& r) { BiosKeyboardService(r); });
}

void Keyboard::Deliver(const KeyEvent& event) {
  made_up_release_in_port_ = false;
  if (event.extended) {
    data_port_ = 0xE0;
    pc_.RaiseHardware(0x09);
  }
  data_port_ = static_cast<uint8_t>(event.scan | (event.release ? 0x80 : 0));
  made_up_release_in_port_ = event.release && event.made_up;
  delivering_keypad_digit_ = event.keypad_digit && !event.release && !event.extended;
  pc_.RaiseHardware(0x09);
  delivering_keypad_digit_ = false;
}

uint8_t Keyboard::ReadDataPort() {
  return data_port_;
}

void Keyboard::WriteDataPort(uint8_t value) {
  if (pending_command_ != 0) {
    // The data byte of Set LEDs or Set Typematic Rate.
    pending_command_ = 0;
    Reply(kAck);
    return;
  }
  switch (value) {
    case 0xED:  // set LEDs
    case 0xF3:  // set typematic rate and delay
      pending_command_ = value;
      Reply(kAck);
      return;
    case 0xEE:
      Reply(kEcho);
      return;
    case 0xF0:  // scan code set
    case 0xF2:  // identify
    case 0xF4:  // enable scanning
    case 0xF5:  // default and disable
    case 0xF6:  // set default
    case 0xFE:  // resend
      Reply(kAck);
      return;
    case 0xFF:  // reset: acknowledge, then the self-test result
      Reply(kAck);
      Reply(kSelfTestPassed);
      return;
    default:
      Reply(kResend);
      return;
  }
}

void Keyboard::Reply(uint8_t code) {
  data_port_ = code;
  made_up_release_in_port_ = false;
  pc_.RaiseHardware(0x09);
}

void Keyboard::BiosKeyboardInterrupt(Registers&) {
  const uint8_t code = data_port_;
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
    if ((code & 0x7F) == 0x1D) flags3 |= kLastWasE1;
    return;
  }
  const auto scan = static_cast<uint8_t>(code & 0x7F);
  const bool release = code & 0x80;
  // E0 2A / E0 36: the shift the keyboard pretends to press or lift around a
  // grey key so that old programs see no shift; the real shift keys count.
  if (extended && (scan == 0x2A || scan == 0x36)) return;
  if (TrackShiftKeys(scan, extended, release)) return;
  if (release) {
    if (scan == 0x52) bios_.Byte(bda::kShiftFlags2) &= static_cast<uint8_t>(~kInsertDown);
    return;
  }
  TranslateMake(scan, extended);
}

bool Keyboard::TrackShiftKeys(uint8_t scan, bool extended, bool release) {
  uint8_t& flags = bios_.Byte(bda::kShiftFlags);
  uint8_t& held = bios_.Byte(bda::kShiftFlags2);
  uint8_t& flags3 = bios_.Byte(bda::kKeyboardFlags3);
  // A lock changes on its press, not on the repeats while it is held.
  auto lock = [&](uint8_t state, uint8_t down) {
    if (release) {
      SetBits(held, down, false);
    } else if (!(held & down)) {
      held |= down;
      flags ^= state;
      uint8_t& flags4 = bios_.Byte(bda::kKeyboardFlags4);
      flags4 = static_cast<uint8_t>((flags4 & ~kLeds) | ((flags >> 4) & kLeds));
    }
  };
  switch (scan) {
    case 0x2A:
      SetBits(flags, kLeftShift, !release);
      return true;
    case 0x36:
      SetBits(flags, kRightShift, !release);
      return true;
    case 0x1D:
      if (extended) {
        SetBits(flags3, kRightCtrlDown, !release);
      } else {
        SetBits(held, kLeftCtrlDown, !release);
      }
      SetBits(flags, kCtrl, (held & kLeftCtrlDown) || (flags3 & kRightCtrlDown));
      return true;
    case 0x38: {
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
      return true;
    }
    case 0x3A:
      lock(kCapsLock, kCapsLockDown);
      return true;
    case 0x45:
      // Ctrl-Num Lock is Pause on an 84-key keyboard; ignored like Pause.
      if (!release && (flags & kCtrl)) return true;
      lock(kNumLock, kNumLockDown);
      return true;
    case 0x46:
      // Ctrl-Scroll Lock, or the Break key (E0 46, sent with Ctrl).
      if (extended || (flags & kCtrl)) {
        if (!release) CtrlBreak();
        return true;
      }
      lock(kScrollLock, kScrollLockDown);
      return true;
    case 0x54:  // SysReq (Alt-PrtSc): held state only
      SetBits(held, kSysReqDown, !release);
      return true;
    default:
      return false;
  }
}

void Keyboard::TranslateMake(uint8_t scan, bool extended) {
  if (extended) {
    TranslateGreyKey(scan);
    return;
  }
  if (IsKeypadCursorKey(scan)) {
    TranslateKeypad(scan);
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

void Keyboard::TranslateGreyKey(uint8_t scan) {
  const uint8_t flags = bios_.Byte(bda::kShiftFlags);
  const bool alt = flags & kAlt;
  const bool ctrl = flags & kCtrl;
  switch (scan) {
    case 0x37:  // Print Screen; Ctrl-PrtSc is the echo-to-printer key 7200h
      if (ctrl) {
        Store(0x7200);
      } else {
        Registers regs;
        pc_.interrupts().Call(0x05, regs);
      }
      return;
    case 0x52:
      if (!alt) {
        if (bios_.Byte(bda::kShiftFlags2) & kInsertDown) return;  // a repeat while held
        ToggleInsert();
      }
      break;
    case 0x53:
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

void Keyboard::TranslateKeypad(uint8_t scan) {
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
  const bool digits = !ctrl && (delivering_keypad_digit_ || shifted != ((flags & kNumLock) != 0));
  if (scan == 0x52 && !digits) {
    if (bios_.Byte(bda::kShiftFlags2) & kInsertDown) return;  // a repeat while held
    ToggleInsert();
  }
  Store(ctrl ? row.ctrl : digits ? row.shift : row.normal);
}

void Keyboard::ToggleInsert() {
  bios_.Byte(bda::kShiftFlags2) |= kInsertDown;
  bios_.Byte(bda::kShiftFlags) ^= kInsert;
}

void Keyboard::CtrlBreak() {
  // As the BIOS does: empty the buffer, note the break, leave word 0000h for
  // the program that reads keys, and call the break handler.
  bios_.SetWord(bda::kKeyBufferHead, bios_.Word(bda::kKeyBufferStart));
  bios_.SetWord(bda::kKeyBufferTail, bios_.Word(bda::kKeyBufferStart));
  bios_.Byte(bda::kBreak) |= 0x80;
  Store(0x0000);
  Registers regs;
  pc_.interrupts().Call(0x1B, regs);
}

void Keyboard::Store(uint16_t word) {
  // A full buffer drops the key with the AT BIOS's error beep: 1760 Hz
  // (timer divisor 678) for 1/16 second.
  if (!Enqueue(word)) {
    pc_.speaker().Sound(kFullBufferBeepHz, pc_.NowMicros(), kFullBufferBeepMicros);
  }
}

void Keyboard::BiosKeyboardService(Registers& r) {
  switch (r.ah()) {
    case bios_fn::kReadKey:
    case bios_fn::kReadKeyExtended: {
      const bool compatible = r.ah() == bios_fn::kReadKey;
      for (;;) {
        if (auto w = Dequeue()) {
          const std::optional<uint16_t> word = compatible ? CompatibleWord(*w) : ExtendedWord(*w);
          if (!word) continue;  // a key this function does not know: skipped
          r.ax = *word;
          return;
        }
        pc_.WaitForEvent();
      }
    }
    case bios_fn::kKeyWaiting:
    case bios_fn::kKeyWaitingExtended: {
      const bool compatible = r.ah() == bios_fn::kKeyWaiting;
      for (;;) {
        const std::optional<uint16_t> w = Peek();
        if (!w) {
          r.set_zero(true);
          pc_.PollFoundNothing();
          return;
        }
        const std::optional<uint16_t> word = compatible ? CompatibleWord(*w) : ExtendedWord(*w);
        if (!word) {
          Dequeue();  // removed, as the read would skip it
          continue;
        }
        r.ax = *word;
        r.set_zero(false);
        pc_.PollFoundSomething();
        return;
      }
    }
    case 0x02:
      r.set_al(bios_.Byte(bda::kShiftFlags));
      return;
    case 0x12: {
      // AH: bit 0 left Ctrl, 1 left Alt, 2 right Ctrl, 3 right Alt, 4-6 the
      // lock keys held, 7 SysReq held.
      const uint8_t held = bios_.Byte(bda::kShiftFlags2);
      const uint8_t flags3 = bios_.Byte(bda::kKeyboardFlags3);
      r.set_al(bios_.Byte(bda::kShiftFlags));
      r.set_ah(static_cast<uint8_t>((held & 0x73) | ((held & kSysReqDown) << 5) |
                                    (flags3 & (kRightCtrlDown | kRightAltDown))));
      return;
    }
    case 0x05:
      r.set_al(Enqueue(r.cx) ? 0 : 1);
      return;
    default:
      return;
  }
}

// The buffer pointers are offsets in segment 0040h, as on a PC.
bool Keyboard::Enqueue(uint16_t word) {
  const uint16_t tail = bios_.Word(bda::kKeyBufferTail);
  auto next = static_cast<uint16_t>(tail + 2);
  if (next >= bios_.Word(bda::kKeyBufferEnd)) next = bios_.Word(bda::kKeyBufferStart);
  if (next == bios_.Word(bda::kKeyBufferHead)) return false;  // 15 keys: one slot stays free
  bios_.SetWord(bda::kBase + tail, word);
  bios_.SetWord(bda::kKeyBufferTail, next);
  return true;
}

std::optional<uint16_t> Keyboard::Peek() {
  const uint16_t head = bios_.Word(bda::kKeyBufferHead);
  if (head == bios_.Word(bda::kKeyBufferTail)) return std::nullopt;
  return bios_.Word(bda::kBase + head);
}

std::optional<uint16_t> Keyboard::Dequeue() {
  const std::optional<uint16_t> word = Peek();
  if (!word) return word;
  auto head = static_cast<uint16_t>(bios_.Word(bda::kKeyBufferHead) + 2);
  if (head >= bios_.Word(bda::kKeyBufferEnd)) head = bios_.Word(bda::kKeyBufferStart);
  bios_.SetWord(bda::kKeyBufferHead, head);
  return word;
}

std::vector<uint16_t> Keyboard::BufferedWords() {
  std::vector<uint16_t> words;
  uint16_t at = bios_.Word(bda::kKeyBufferHead);
  const uint16_t tail = bios_.Word(bda::kKeyBufferTail);
  // Bounded by the buffer's size, in case a program left the pointers in disorder.
  for (int i = 0; i < 16 && at != tail; ++i) {
    words.push_back(bios_.Word(bda::kBase + at));
    at = static_cast<uint16_t>(at + 2);
    if (at >= bios_.Word(bda::kKeyBufferEnd)) at = bios_.Word(bda::kKeyBufferStart);
  }
  return words;
}

}  // namespace vpc
