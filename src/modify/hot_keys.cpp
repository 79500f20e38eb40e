#include "modify/hot_keys.hpp"

#include <string>

#include "modify/key_name_table.hpp"
#include "modify/modify_lines.hpp"
#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"
#include "shell/key_codes.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {
namespace {

constexpr uint8_t kKeyboardInterrupt = 0x09;
constexpr uint16_t kKeyboardDataPort = 0x60;
constexpr uint8_t kReleaseBit = 0x80;
// Written to the keyboard, which does not know it and answers FEh (resend);
// with bit 7 cleared that reads 7Eh, a code no key has.
constexpr uint8_t kUnknownKeyboardCommand = 1;
// The prefix the grey keys send before their codes.
constexpr uint8_t kGreyKeyPrefix = 0xE0;
// A code no key sends: passed over in silence.
constexpr uint8_t kNoKeyCode = 0x00;

// The pauses of the dialogue: time to read each question before the
// keyboard is listened to, so that a key already on its way is not taken.
constexpr uint32_t kMenuQuestionWaitMs = 1000;
constexpr uint32_t kBetweenQuestionsMs = 200;
constexpr uint32_t kHelpQuestionWaitMs = 800;

// A grey key sends E0h and then the code of the keypad or main key it
// doubles (the grey / sends E0h 35h, like the main block's /), and on this
// machine both bytes reach the port within one delivery, so a poll sees
// only the second. The watch sits on the keyboard interrupt while a hot key
// is read and notes whether the code now in the port came after the prefix;
// such a code is taken as the prefix itself, which is no hot key.
class GreyKeyWatch {
 public:
  explicit GreyKeyWatch(vpc::Pc& pc) : pc_(pc), previous_(pc.interrupts().Get(kKeyboardInterrupt)) {
    pc_.interrupts().Set(kKeyboardInterrupt, [this](vpc::Registers& regs) { OnKeyboard(regs); });
  }
  ~GreyKeyWatch() { pc_.interrupts().Set(kKeyboardInterrupt, previous_); }
  GreyKeyWatch(const GreyKeyWatch&) = delete;
  GreyKeyWatch& operator=(const GreyKeyWatch&) = delete;

  // The byte in port 60h, as the hot keys see it: E0h where the code came
  // after that prefix, and 0 (no key) for a release the machine's front-end
  // made up. The read is taken again when a key arrived during it, so the
  // byte and what the watch knows about it belong together.
  uint8_t ReadPort() {
    for (;;) {
      const uint64_t seen = interrupts_;
      const uint8_t code = pc_.In(kKeyboardDataPort);
      const bool made_up = pc_.keyboard().DataPortHoldsMadeUpRelease();
      if (seen != interrupts_) continue;
      // Where the terminal reports no releases, a key's release is made up
      // once it stops repeating, long after the key really went up. On the
      // PC a tap's release comes during the refusal's beep, and the reset
      // after the beep wipes it; a made-up one would come after the reset
      // and beep a second time for the one tap.
      if (made_up) return kNoKeyCode;
      return after_prefix_ ? kGreyKeyPrefix : code;
    }
  }

 private:
  void OnKeyboard(vpc::Registers& regs) {
    const vpc::Registers saved = regs;
    const uint8_t code = pc_.In(kKeyboardDataPort);
    ++interrupts_;
    if (code == kGreyKeyPrefix) {
      prefix_pending_ = true;
    } else {
      after_prefix_ = prefix_pending_;
      prefix_pending_ = false;
    }
    regs = saved;
    if (previous_) previous_(regs);
  }

  vpc::Pc& pc_;
  vpc::InterruptHandler previous_;
  uint64_t interrupts_ = 0;
  bool prefix_pending_ = false;
  bool after_prefix_ = false;
};

}  // namespace

void HotKeys::ReadHotKey(vantorel::records::FixedText<3>& name, uint8_t& scan) {
  name.Assign("");
  GreyKeyWatch watch(services_.runtime.pc());
  ResetKeyPort();
  while (name.Empty()) {
    // The code of the last key pressed or released, a release like a press.
    // The machine sleeps between reads that find the same byte, so this
    // loop waits without spinning.
    const auto code = static_cast<uint8_t>(watch.ReadPort() & ~kReleaseBit);
    if (const std::optional<std::string_view> key_name = HotKeyName(code)) {
      scan = code;
      name.Assign(*key_name);
    } else if (IsRefusedHotKey(code)) {
      RefusedKeyBeep();
      ResetKeyPort();
    }
    // The key must not reach whoever reads the BIOS buffer next.
    services_.keys.FlushKeyboard();
  }
}

void HotKeys::ResetKeyPort() {
  services_.keys.FlushKeyboard();
  services_.runtime.pc().Out(kKeyboardDataPort, kUnknownKeyboardCommand);
  services_.keys.console().Delay(kResetWaitMs);
}

void HotKeys::RefusedKeyBeep() {
  vpc::Console& console = services_.keys.console();
  console.Sound(kRefusedBeepHz);
  console.Delay(kRefusedBeepMs);
  console.NoSound();
}

void HotKeys::HotKeyDialogue() {
  vantorel::records::ConfigRecord& config = services_.config;
  vpc::Console& console = services_.keys.console();
  for (;;) {
    lines_.ShowLine("Current pop-up MENU hot key is: " + config.MenuKeyName.Str() +
                    ". Press new key? ");
    console.Delay(kMenuQuestionWaitMs);
    ReadHotKey(config.MenuKeyName, config.MenuKeyScan);
    lines_.ClearLine();
    console.Delay(kBetweenQuestionsMs);
    lines_.ShowLine("Current HELP hot key is: " + config.HelpKeyName.Str() + ". New key? ");
    console.Delay(kHelpQuestionWaitMs);
    ReadHotKey(config.HelpKeyName, config.HelpKeyScan);
    lines_.ShowLine("Menu hot key is: `" + config.MenuKeyName.Str() + ".'  Help key is: `" +
                    config.HelpKeyName.Str() + ".' Ok, Y/N? ");
    // N, and Esc too, ask for both keys again from the ones just chosen.
    if (services_.keys.ReadKeyFromSet(MakeKeySet({keys::kEsc, 'N', 'Y'})) == 'Y') return;
  }
}

}  // namespace vantorel::vlu
