/*
 * Puts key codes and command replies one byte at a time into data_port_ and raises INT 09h after
 * each, so both kinds reach the interrupt handler by the same path. That handler fills buffer_ and
 * the INT 16h service takes words out of it. Install's lambdas hold this object's address, so it
 * must stay in place while they are set.
 */
#include "platform/pc/keyboard.hpp"

#include "platform/pc/bios_functions.hpp"
#include "platform/pc/keyboard_bits.hpp"
#include "platform/pc/pc.hpp"

namespace vantorel::vpc {

using namespace kbd;

Keyboard::Keyboard(Pc& pc)
    : pc_(pc), buffer_(pc.memory()), interrupt_(pc, buffer_), service_(pc, buffer_) {}

void Keyboard::PowerOn() {
  buffer_.PowerOn();
  interrupt_.PowerOn();
}

void Keyboard::Install() {
  pc_.interrupts().Set(bios_fn::kKeyboardHardwareInterrupt, [this](Registers&) {
    interrupt_.Handle(data_port_, delivering_keypad_digit_);
  });
  pc_.interrupts().Set(bios_fn::kKeyboardInterrupt, [this](Registers& r) { service_.Handle(r); });
}

void Keyboard::Deliver(const KeyEvent& event) {
  made_up_release_in_port_ = false;
  if (event.extended) {
    data_port_ = 0xE0;
    pc_.RaiseHardware(bios_fn::kKeyboardHardwareInterrupt);
  }
  // Scan 1Eh goes out as 1Eh when pressed and 9Eh when released.
  data_port_ = static_cast<uint8_t>(event.scan | (event.release ? 0x80 : 0));
  made_up_release_in_port_ = event.release && event.made_up;
  delivering_keypad_digit_ = event.keypad_digit && !event.release && !event.extended;
  pc_.RaiseHardware(bios_fn::kKeyboardHardwareInterrupt);
  // Cleared at once, so that a later command reply is not handed to the handler as a keypad digit.
  delivering_keypad_digit_ = false;
}

uint8_t Keyboard::ReadDataPort() {
  return data_port_;
}

void Keyboard::WriteDataPort(uint8_t value) {
  // The byte after EDh or F3h is taken as data even if it equals a command such as F4h; its value
  // is not kept.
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
  pc_.RaiseHardware(bios_fn::kKeyboardHardwareInterrupt);
}

}  // namespace vantorel::vpc
