#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "records/fixed_text.hpp"

namespace vantorel::vlu {

class ModifyLines;
struct Services;

// Choosing the Instructor's two hot keys by pressing them. Keys are told
// apart by the keyboard's own codes in port 60h, so a key that types no
// character counts, shift states do not, and a release counts like a press
// (though not one that the machine's front-end made up).
class HotKeys {
 public:
  static constexpr uint32_t kRefusedBeepHz = 660;
  static constexpr uint32_t kRefusedBeepMs = 110;
  // The keyboard's answer to the value written by ResetKeyPort stands in
  // the port until the next key; this long is left for it to arrive.
  static constexpr uint32_t kResetWaitMs = 50;

  HotKeys(Services& services, ModifyLines& lines) : services_(services), lines_(lines) {}

  // Waits until a key of the name table is pressed or released; `scan` its
  // code, `name` its name. The poll of the port sleeps while nothing new
  // arrives.
  void ReadHotKey(vantorel::records::FixedText<3>& name, uint8_t& scan);
  // Flushes the keyboard, writes 1 to port 60h (the keyboard's reply then
  // stands there in place of the last key's code) and waits 50 ms.
  void ResetKeyPort();
  // 660 Hz for 110 ms.
  void RefusedKeyBeep();
  // The two questions and the confirmation, which change the four hot-key
  // fields of the global configuration record; N or Esc at the
  // confirmation asks for both keys again.
  void HotKeyDialogue();

 private:
  Services& services_;
  ModifyLines& lines_;
};

}  // namespace vantorel::vlu
