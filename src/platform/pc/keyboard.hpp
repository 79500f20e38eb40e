#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/key_buffer.hpp"
#include "platform/pc/keyboard_interrupt.hpp"
#include "platform/pc/keyboard_service.hpp"

namespace vantorel::vpc {

class Pc;

// A physical key going down or up, by its set-1 scan code; `extended` for the
// grey keys that send an E0h prefix first (cursor block, Ins, Del, keypad
// Enter and /, right Ctrl and Alt).
struct KeyEvent {
  uint8_t scan = 0;
  bool extended = false;
  bool release = false;
  // A keypad digit or point typed with the Num Lock of the keyboard the
  // front-end reads, which keeps its own (a terminal's): the key gives its
  // digit or point with its keypad scan code, as a PC keyboard does with
  // Num Lock on, whatever the BIOS's Num Lock and Shift say.
  bool keypad_digit = false;
  // A release the front-end made up, not one the user's keyboard reported:
  // the key went up at some moment since it went down, which the front-end
  // cannot know (a terminal that reports no releases, where a key is let go
  // once it stops repeating).
  bool made_up = false;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The keyboard and the BIOS keyboard services. A key event puts its code in
// port 60h and raises interrupt 09h; the BIOS handler at the end of that
// vector's chain (KeyboardInterrupt) reads the port, keeps the shift states
// in the data area and puts the key word (scan code high, character low)
// into the 15-key buffer at 0040:001Eh (KeyBuffer). INT 16h
// (KeyboardService) reads that buffer.
class Keyboard {
 public:
  static constexpr int kBufferKeys = KeyBuffer::kKeys;

  explicit Keyboard(Pc& pc);

  void PowerOn();
  // Installs the BIOS handlers on INT 09h and INT 16h.
  void Install();

  // From a front-end: one physical key went down or up.
  void Deliver(const KeyEvent& event);

  // Port 60h as a program sees it.
  uint8_t ReadDataPort();
  // A byte written to port 60h is a command to the keyboard, which answers
  // in the port (FAh acknowledge, FEh resend for what it does not know).
  void WriteDataPort(uint8_t value);
  // The byte in port 60h, without counting as a program's read.
  uint8_t DataPort() const { return data_port_; }
  // The byte in port 60h is the code of a release the front-end made up
  // (KeyEvent::made_up). A program that takes every code in the port as a
  // key, press or release, may pass such a code over: on a PC the release
  // came at its real moment, which may have been long before.
  bool DataPortHoldsMadeUpRelease() const { return made_up_release_in_port_; }

  // The words waiting in the BIOS buffer, oldest first, as stored: a word
  // that only the extended read (INT 16h AH=10h) gives carries F0h or E0h as
  // its character here, as in an enhanced BIOS.
  std::vector<uint16_t> BufferedWords() const { return buffer_.Words(); }

 private:
  // The keyboard's answer to a command: it stands in the port and raises INT 09h.
  void Reply(uint8_t code);

  Pc& pc_;
  KeyBuffer buffer_;
  KeyboardInterrupt interrupt_;
  KeyboardService service_;
  uint8_t data_port_ = 0;
  bool delivering_keypad_digit_ = false;  // the make code in the port is such a key
  bool made_up_release_in_port_ = false;
  uint8_t pending_command_ = 0;  // a command that waits for its data byte
};

}  // namespace vantorel::vpc
