#pragma once

#include <cstdint>

#include "platform/pc/bios_data_area.hpp"

namespace vantorel::vpc {

class KeyBuffer;
class Pc;

// The BIOS's keyboard interrupt handler (INT 09h, at the end of that
// vector's chain), given the byte the keyboard put in port 60h: it notes the
// keyboard's answers and the E0h and E1h prefixes, keeps the shift states in
// the data area and puts the key word of every other make code into the
// buffer, as a US keyboard on an enhanced AT BIOS gives it (see
// bios_key_words.hpp). Ctrl-Break, Print Screen and Alt with keypad digits
// do what they do on a PC.
class KeyboardInterrupt {
 public:
  // The beep of a full buffer: a short high tone, that of an AT BIOS.
  static constexpr uint32_t kFullBufferBeepHz = 1760;
  static constexpr int64_t kFullBufferBeepMicros = 62'500;

  KeyboardInterrupt(Pc& pc, KeyBuffer& buffer);

  // Every shift and lock off (Num Lock too, as on an AT), an enhanced keyboard.
  void PowerOn();

  // `code`: the byte in port 60h. `keypad_digit`: it is the make code of a
  // keypad digit or point typed with the front-end's own Num Lock (see
  // KeyEvent::keypad_digit).
  void Handle(uint8_t code, bool keypad_digit);

 private:
  // Shift, Ctrl, Alt and the lock keys; true when `scan` was one of them.
  bool TrackShiftKeys(uint8_t scan, bool extended, bool release);
  void CtrlKey(bool extended, bool release);
  void AltKey(bool extended, bool release);
  void NumLockKey(bool release);
  void ScrollLockKey(bool extended, bool release);
  // A lock changes on its press, not on the repeats while it is held.
  void LockKey(uint8_t state, uint8_t down, bool release);

  // A make code of any other key: its word goes into the buffer.
  void TranslateMake(uint8_t scan, bool extended, bool keypad_digit);
  void TranslateGreyKey(uint8_t scan);
  void TranslateKeypad(uint8_t scan, bool keypad_digit);
  void ToggleInsert();
  void CtrlBreak();
  // Puts a word in the buffer, or beeps when it is full.
  void Store(uint16_t word);

  Pc& pc_;
  KeyBuffer& buffer_;
  bda::BiosData bios_;
};

}  // namespace vantorel::vpc
