#pragma once

#include <bitset>
#include <cstdint>

namespace vantorel::vpc {
class Console;
class Runtime;
}  // namespace vantorel::vpc

namespace vantorel::vlu {

// A set of key codes: characters, or the scan codes that follow a 0.
using KeySet = std::bitset<256>;
KeySet MakeKeySet(std::initializer_list<uint8_t> codes);

// The keyboard and tone services every prompt uses, on the run-time's
// console: extended keys arrive as 0 followed by the scan code.
class KeyboardServices {
 public:
  static constexpr uint32_t kBeepHz = 880;
  static constexpr uint32_t kBeepMs = 110;

  explicit KeyboardServices(vpc::Runtime& runtime) : runtime_(runtime) {}

  // 880 Hz for 110 ms.
  void Beep();
  // True when a key is waiting; the key stays for whoever reads it.
  [[nodiscard]] bool KeyWaiting();
  // Reads and discards keys for as long as one is waiting.
  void FlushKeyboard();
  // Flushes, takes one key, flushes again.
  void WaitForAnyKey();
  // Waits for Y or N in either case and answers it in capitals; any other
  // key beeps. The flush after each key throws away the scan code of an
  // extended key, so function and cursor keys beep once.
  uint8_t AskYesNo();
  // Throws away the keys waiting in the BIOS buffer.
  void ClearKeyBuffer();
  // Waits for a key whose upper-cased code is in `allowed` and answers it;
  // other keys write BEL to the console. No flush between keys: an
  // extended key rings once for its 0 and then its scan code is tried.
  uint8_t ReadKeyFromSet(const KeySet& allowed);

  // The run-time console these services read keys from and ring on, for
  // the parts that read keys of their own or write to it (the pick menus).
  vpc::Console& console();

 private:
  vpc::Runtime& runtime_;
};

}  // namespace vantorel::vlu
