/*
 * Waits for keys, drops stale ones and sounds tones for prompts. Most of it works through the
 * run-time console, while ClearKeyBuffer asks the BIOS directly by interrupt. Both prompts that
 * accept only certain keys upper-case what they read and loop until it fits.
 */
#include "shell/keyboard_services.hpp"

#include "platform/pc/bios_functions.hpp"
#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"
#include "shell/text_services.hpp"

namespace vantorel::vlu {

KeySet MakeKeySet(std::initializer_list<uint8_t> codes) {
  KeySet set;
  for (uint8_t c : codes) set.set(c);
  return set;
}

void KeyboardServices::Beep() {
  vpc::Console& console = runtime_.console();
  console.Sound(kBeepHz);
  // The tone lasts until NoSound, so this delay sets its length.
  console.Delay(kBeepMs);
  console.NoSound();
}

bool KeyboardServices::KeyWaiting() {
  return runtime_.console().KeyPressed();
}

void KeyboardServices::FlushKeyboard() {
  vpc::Console& console = runtime_.console();
  while (console.KeyPressed()) console.ReadKey();
}

void KeyboardServices::WaitForAnyKey() {
  FlushKeyboard();
  runtime_.console().ReadKey();
  FlushKeyboard();
}

uint8_t KeyboardServices::AskYesNo() {
  FlushKeyboard();
  for (;;) {
    const uint8_t key = UpperCaseChar(runtime_.console().ReadKey());
    FlushKeyboard();
    if (key == 'Y' || key == 'N') return key;
    Beep();
  }
}

void KeyboardServices::ClearKeyBuffer() {
  // The BIOS's own queue, through INT 16h: report a key, take it.
  for (;;) {
    vpc::Registers regs;
    regs.set_ah(vpc::bios_fn::kKeyWaiting);
    runtime_.pc().Int(vpc::bios_fn::kKeyboardInterrupt, regs);
    // A set zero flag means the queue is empty. Leaving here matters, as the BIOS read below would
    // wait for a key.
    if (regs.zero()) return;
    regs.set_ah(vpc::bios_fn::kReadKey);
    runtime_.pc().Int(vpc::bios_fn::kKeyboardInterrupt, regs);
  }
}

vpc::Console& KeyboardServices::console() {
  return runtime_.console();
}

uint8_t KeyboardServices::ReadKeyFromSet(const KeySet& allowed) {
  ClearKeyBuffer();
  vpc::Console& console = runtime_.console();
  for (;;) {
    // Waits by polling for a key; the machine's waiting rule keeps it from spinning.
    while (!console.KeyPressed()) {
    }
    const uint8_t key = UpperCaseChar(console.ReadKey());
    // Letters in the set must be capitals: a typed 'y' is tested as 'Y', so a set holding only 'y'
    // would not match it.
    if (allowed.test(key)) return key;
    console.Write("\a");
  }
}

}  // namespace vantorel::vlu
