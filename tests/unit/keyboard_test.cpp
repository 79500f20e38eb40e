// The BIOS keyboard through the whole path: a key script on the virtual
// clock, Deliver, INT 09h, the buffer at 0040:001Eh, and INT 16h.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "platform/pc/bios_data_area.hpp"

namespace vantorel {
namespace {

using vpc::KeyEvent;
using vpc::KeyScript;
using vpc::Registers;

constexpr uint8_t kRead = 0x00, kCheck = 0x01, kShiftState = 0x02, kStore = 0x05;
constexpr uint8_t kReadExtended = 0x10, kCheckExtended = 0x11, kShiftStateExtended = 0x12;

class BiosKeyboard : public ::testing::Test {
 protected:
  vpc::Pc& m() { return pc.pc(); }

  Registers Int16(uint8_t function, uint16_t cx = 0) {
    Registers r;
    r.set_ah(function);
    r.cx = cx;
    m().Int(0x16, r);
    return r;
  }
  // INT 16h AH=00h or 10h: waits, so the next scripted key arrives.
  uint16_t ReadWord(uint8_t function = kRead) { return Int16(function).ax; }
  // The program waits without reading keys, so every scripted key arrives.
  void LetKeysArrive() { m().Delay(1000); }
  uint8_t Bda(uint32_t linear) { return m().memory().Raw(linear, 1)[0]; }
  std::vector<uint16_t> Buffered() { return m().keyboard().BufferedWords(); }

  vpc::HeadlessPc pc;
};

struct NamedKeyWord {
  const char* key;
  uint16_t word;  // through INT 16h AH=00h
};

// The key words of a US keyboard, as a program reads them with AH=00h.
constexpr NamedKeyWord kKeyWords[] = {
    {"a", 0x1E61},
    {"A", 0x1E41},
    {"Ctrl-A", 0x1E01},
    {"Alt-A", 0x1E00},
    {"=", 0x0D3D},
    {"+", 0x0D2B},
    {"Alt-=", 0x8300},
    {"Tab", 0x0F09},
    {"Shift-Tab", 0x0F00},
    {"F1", 0x3B00},
    {"F10", 0x4400},
    {"Shift-F1", 0x5400},
    {"Shift-F10", 0x5D00},
    {"Ctrl-F1", 0x5E00},
    {"Ctrl-F10", 0x6700},
    {"Alt-F1", 0x6800},
    {"Alt-F10", 0x7100},
    {"Home", 0x4700},
    {"Up", 0x4800},
    {"PgUp", 0x4900},
    {"Ctrl-Home", 0x7700},
    {"Ctrl-Up", 0x8D00},
    {"Ctrl-PgUp", 0x8400},
    {"Left", 0x4B00},
    {"Right", 0x4D00},
    {"Ctrl-Left", 0x7300},
    {"Ctrl-Right", 0x7400},
    {"End", 0x4F00},
    {"Down", 0x5000},
    {"PgDn", 0x5100},
    {"Ctrl-End", 0x7500},
    {"Ctrl-Down", 0x9100},
    {"Ctrl-PgDn", 0x7600},
    {"Ins", 0x5200},
    {"Del", 0x5300},
    {"Esc", 0x011B},
    {"Enter", 0x1C0D},
    {"Ctrl-Enter", 0x1C0A},
    {"Backspace", 0x0E08},
    {"Ctrl-Backspace", 0x0E7F},
    {"Alt-1", 0x7800},
    {"Alt-5", 0x7C00},
    {"Alt-0", 0x8100},
    {"Alt--", 0x8200},
    {"Alt-E", 0x1200},
    {"Alt-D", 0x2000},
    {"Alt-X", 0x2D00},
    {"Ctrl-Z", 0x2C1A},
    {"Ctrl-M", 0x320D},
    {"Space", 0x3920},
    {"?", 0x353F},
    {"Ctrl-Alt-X", 0x2D00},
    {"Shift-Ctrl-Left", 0x7300},
};

TEST_F(BiosKeyboard, NamedKeysGiveTheirKeyWords) {
  for (const NamedKeyWord& k : kKeyWords) {
    pc.Type(KeyScript().Key(k.key));
    EXPECT_EQ(ReadWord(), k.word) << k.key;
    // Releases buffer nothing and leave no shift key down for the next key.
    EXPECT_TRUE(Buffered().empty()) << k.key;
    EXPECT_EQ(Int16(kShiftState).al() & 0x0F, 0) << k.key;
  }
}

struct ExtendedCase {
  const char* key;
  uint16_t extended;                   // AH=10h: as stored
  std::optional<uint16_t> compatible;  // AH=00h; nullopt when it skips the key
};

constexpr ExtendedCase kExtendedCases[] = {
    {"Home", 0x47E0, 0x4700},
    {"Up", 0x48E0, 0x4800},
    {"Del", 0x53E0, 0x5300},
    {"Ctrl-Right", 0x74E0, 0x7400},
    {"Kp8", 0x4800, 0x4800},  // the keypad's own Up has no E0h
    {"KpEnter", 0xE00D, 0x1C0D},
    {"Ctrl-KpEnter", 0xE00A, 0x1C0A},
    {"Kp/", 0xE02F, 0x352F},
    {"F11", 0x8500, std::nullopt},
    {"F12", 0x8600, std::nullopt},
    {"Shift-F11", 0x8700, std::nullopt},
    {"Shift-F12", 0x8800, std::nullopt},
    {"Ctrl-F11", 0x8900, std::nullopt},
    {"Ctrl-F12", 0x8A00, std::nullopt},
    {"Alt-F11", 0x8B00, std::nullopt},
    {"Alt-F12", 0x8C00, std::nullopt},
    {"Alt-Up", 0x9800, std::nullopt},
    {"Alt-PgDn", 0xA100, std::nullopt},
    {"Ctrl-Tab", 0x9400, std::nullopt},
    {"Alt-Backspace", 0x0E00, std::nullopt},
    {"Alt-Enter", 0x1C00, std::nullopt},
    {"Alt-[", 0x1A00, std::nullopt},
};

// The grey keys keep E0h for AH=10h and lose it for AH=00h; keys the
// 84-key keyboard never had are skipped by AH=00h/01h and removed.
TEST(BiosKeyboardFunctions, ExtendedAndCompatibleReads) {
  for (const ExtendedCase& c : kExtendedCases) {
    const KeyScript script = KeyScript().Key(c.key).Key("z");
    {
      vpc::HeadlessPc pc;
      pc.Type(script);
      Registers r;
      r.set_ah(kReadExtended);
      pc.pc().Int(0x16, r);
      EXPECT_EQ(r.ax, c.extended) << c.key;
    }
    {
      vpc::HeadlessPc pc;
      pc.Type(script);
      pc.pc().Delay(1000);
      Registers r;
      r.set_ah(kCheck);
      pc.pc().Int(0x16, r);
      EXPECT_FALSE(r.zero()) << c.key;
      EXPECT_EQ(r.ax, c.compatible.value_or(0x2C7A)) << c.key;
      r.set_ah(kRead);
      pc.pc().Int(0x16, r);
      EXPECT_EQ(r.ax, c.compatible.value_or(0x2C7A)) << c.key;
      // What AH=01h skipped is gone from the buffer.
      const size_t left = c.compatible ? 1 : 0;
      EXPECT_EQ(pc.pc().keyboard().BufferedWords().size(), left) << c.key;
    }
  }
}

TEST_F(BiosKeyboard, CheckLeavesTheKeyAndReportsAnEmptyBuffer) {
  Registers r = Int16(kCheckExtended);
  EXPECT_TRUE(r.zero());
  pc.Type("Up");
  LetKeysArrive();
  r = Int16(kCheckExtended);
  EXPECT_FALSE(r.zero());
  EXPECT_EQ(r.ax, 0x48E0);
  EXPECT_EQ(Buffered(), std::vector<uint16_t>{0x48E0});
}

TEST_F(BiosKeyboard, ConsoleReadKeyGivesZeroThenTheScanCode) {
  pc.Type(R"(F10 "x" Ctrl-Down "é")");
  vpc::Console& console = pc.runtime().console();
  const std::vector<uint8_t> expected = {0x00, 0x44, 'x', 0x00, 0x91, 0x82};
  for (uint8_t ch : expected) EXPECT_EQ(console.ReadKey(), ch);
  EXPECT_FALSE(console.KeyPressed());
}

std::vector<KeyEvent> AltKeypad(const std::string& digits) {
  constexpr uint8_t kKeypad[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  std::vector<KeyEvent> events = {{0x38, false, false}};
  for (char d : digits) {
    events.push_back({kKeypad[d - '0'], false, false});
    events.push_back({kKeypad[d - '0'], false, true});
  }
  events.push_back({0x38, false, true});
  return events;
}

TEST_F(BiosKeyboard, AltWithKeypadDigitsTypesTheCode) {
  struct Case {
    const char* digits;
    std::vector<uint16_t> words;
  };
  const Case cases[] = {
      {"130", {0x0082}},  // é, which has no key of its own
      {"065", {0x0041}},  // leading zeros count for nothing
      {"321", {0x0041}},  // the code is kept modulo 256
      {"0", {}},          // code 0 gives nothing
      {"", {}},           // Alt alone gives nothing
      {"255", {0x00FF}},
  };
  for (const Case& c : cases) {
    pc.Type(KeyScript().Events(AltKeypad(c.digits), c.digits));
    LetKeysArrive();
    EXPECT_EQ(Buffered(), c.words) << c.digits;
    EXPECT_EQ(Bda(vpc::bda::kAltKeypad), 0) << c.digits;
    while (!Buffered().empty()) ReadWord();
  }
  // A script's text types such a character the same way.
  pc.Type(KeyScript().Text("é"));
  EXPECT_EQ(ReadWord(), 0x0082);
}

TEST_F(BiosKeyboard, FullBufferKeepsFifteenKeysAndBeepsOnce) {
  pc.Type(KeyScript().Text("abcdefghijklmnop"));
  LetKeysArrive();
  const std::vector<uint16_t> first15 = {0x1E61, 0x3062, 0x2E63, 0x2064, 0x1265,
                                         0x2166, 0x2267, 0x2368, 0x1769, 0x246A,
                                         0x256B, 0x266C, 0x326D, 0x316E, 0x186F};
  EXPECT_EQ(Buffered(), first15);
  ASSERT_EQ(pc.Tones().size(), 1u);
  EXPECT_GT(pc.Tones()[0].frequency_hz, 0u);
  EXPECT_GT(pc.Tones()[0].length_micros, 0);

  // Reading makes room; the buffer wraps around and keeps the order.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(ReadWord(), first15[i]);
  pc.Type(KeyScript().Text("qrstuvwxyz"));
  LetKeysArrive();
  EXPECT_EQ(pc.Tones().size(), 1u);
  const std::vector<uint16_t> rest = {0x256B, 0x266C, 0x326D, 0x316E, 0x186F,
                                      0x1071, 0x1372, 0x1F73, 0x1474, 0x1675,
                                      0x2F76, 0x1177, 0x2D78, 0x1579, 0x2C7A};
  EXPECT_EQ(Buffered(), rest);
  for (uint16_t word : rest) EXPECT_EQ(ReadWord(), word);
}

TEST_F(BiosKeyboard, StoreFunctionPutsAWordInTheBuffer) {
  for (int i = 0; i < 15; ++i) EXPECT_EQ(Int16(kStore, static_cast<uint16_t>(0x4100 + i)).al(), 0);
  EXPECT_EQ(Int16(kStore, 0x4200).al(), 1);  // full
  EXPECT_TRUE(pc.Tones().empty());           // a program's store does not beep
  EXPECT_EQ(ReadWord(kReadExtended), 0x4100);
  EXPECT_EQ(Buffered().size(), 14u);
}

TEST_F(BiosKeyboard, ChainedHookSeesEveryCodeAndKeysStillArrive) {
  const vpc::InterruptHandler previous = m().interrupts().Get(0x09);
  std::vector<uint8_t> seen;
  m().interrupts().Set(0x09, [&](Registers& r) {
    seen.push_back(m().In(0x60));
    previous(r);
  });
  pc.Type("a Up");
  EXPECT_EQ(ReadWord(), 0x1E61);
  EXPECT_EQ(ReadWord(), 0x4800);
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x1E, 0x9E, 0xE0, 0x48, 0xE0, 0xC8}));
  EXPECT_EQ(m().In(0x60), 0xC8);  // the port keeps the last code
}

TEST_F(BiosKeyboard, PortCommandsAreAnsweredInThePort) {
  struct Case {
    std::vector<uint8_t> written;
    std::vector<uint8_t> answers;  // what INT 09h saw in the port
  };
  const Case cases[] = {
      {{0x01}, {0xFE}},              // unknown: resend
      {{0xF4}, {0xFA}},              // enable
      {{0xED, 0x07}, {0xFA, 0xFA}},  // set LEDs and its data byte
      {{0xF3, 0x20}, {0xFA, 0xFA}},  // typematic and its data byte
      {{0xEE}, {0xEE}},              // echo
      {{0xF2}, {0xFA}},
      {{0xFF}, {0xFA, 0xAA}},  // reset: acknowledge, self-test passed
      {{0x00, 0xFE}, {0xFE, 0xFA}},
  };
  const vpc::InterruptHandler previous = m().interrupts().Get(0x09);
  std::vector<uint8_t> seen;
  m().interrupts().Set(0x09, [&](Registers& r) {
    seen.push_back(m().In(0x60));
    previous(r);
  });
  // 0040:0097 bit 4: the last answer was an acknowledge; bit 5: a resend.
  uint8_t answer_bits = 0;
  for (const Case& c : cases) {
    seen.clear();
    for (uint8_t byte : c.written) m().Out(0x60, byte);
    EXPECT_EQ(seen, c.answers) << int{c.written[0]};
    EXPECT_EQ(m().In(0x60), c.answers.back()) << int{c.written[0]};
    EXPECT_TRUE(Buffered().empty()) << int{c.written[0]};
    for (uint8_t a : c.answers) {
      if (a == 0xFA) answer_bits = 0x10;
      if (a == 0xFE) answer_bits = 0x20;
    }
    EXPECT_EQ(Bda(vpc::bda::kKeyboardFlags4) & 0x30, answer_bits) << int{c.written[0]};
  }
  pc.Type("Shift-a");
  EXPECT_EQ(ReadWord(), 0x1E41);
}

// Steps on one machine: a key, the word it gives (none for a lock key or an
// ignored key) and the shift state after it.
// A keypad digit or point typed with the front-end's own Num Lock on gives
// its digit with its keypad scan code, whatever the BIOS's Num Lock and
// Shift say; without that word from the front-end the BIOS decides.
TEST_F(BiosKeyboard, KeypadDigitsTypedAsSuchGiveTheirDigitsWhateverNumLockSays) {
  auto tap = [&](uint8_t scan, bool keypad_digit) {
    m().keyboard().Deliver({scan, false, false, keypad_digit});
    m().keyboard().Deliver({scan, false, true});
  };
  tap(0x4F, true);                               // Num Lock off
  tap(0x4F, false);                              // the same key with no word: End
  m().keyboard().Deliver({0x45, false, false});  // Num Lock on
  m().keyboard().Deliver({0x45, false, true});
  tap(0x53, true);
  m().keyboard().Deliver({0x2A, false, false});  // Shift held
  tap(0x52, true);
  tap(0x52, false);  // Shift and Num Lock cancel: Ins
  m().keyboard().Deliver({0x2A, false, true});
  EXPECT_EQ(Buffered(), (std::vector<uint16_t>{0x4F31, 0x4F00, 0x532E, 0x5230, 0x5200}));
}

// The port tells a release the front-end made up from one the keyboard
// reported, until the next byte stands there.
TEST_F(BiosKeyboard, TheDataPortSaysWhenItHoldsAMadeUpRelease) {
  vpc::Keyboard& k = m().keyboard();
  k.Deliver({0x0F, false, false});
  EXPECT_FALSE(k.DataPortHoldsMadeUpRelease());
  k.Deliver({0x0F, false, true, false, true});
  EXPECT_EQ(m().In(0x60), 0x8F);
  EXPECT_TRUE(k.DataPortHoldsMadeUpRelease());
  k.WriteDataPort(0x01);  // answered with FEh
  EXPECT_FALSE(k.DataPortHoldsMadeUpRelease());
  k.Deliver({0x48, true, true, false, true});
  EXPECT_EQ(m().In(0x60), 0xC8);
  EXPECT_TRUE(k.DataPortHoldsMadeUpRelease());
  k.Deliver({0x1E, false, true});
  EXPECT_FALSE(k.DataPortHoldsMadeUpRelease());
}

struct LockStep {
  const char* key;
  std::optional<uint16_t> word;
  uint8_t flags;  // 0040:0017 with no key held
};

constexpr uint8_t kScroll = 0x10, kNum = 0x20, kCaps = 0x40, kIns = 0x80;

constexpr LockStep kLockSteps[] = {
    {"a", 0x1E61, 0},
    {"CapsLock", std::nullopt, kCaps},
    {"a", 0x1E41, kCaps},
    {"A", 0x1E61, kCaps},  // Shift undoes Caps Lock for letters
    {"1", 0x0231, kCaps},  // and Caps Lock leaves the other keys alone
    {";", 0x273B, kCaps},
    {"Ctrl-A", 0x1E01, kCaps},
    {"Kp7", 0x4700, kCaps},
    {"NumLock", std::nullopt, kCaps | kNum},
    {"Kp7", 0x4737, kCaps | kNum},
    {"Shift-Kp7", 0x4700, kCaps | kNum},  // Shift undoes Num Lock
    {"Kp.", 0x532E, kCaps | kNum},
    {"Kp0", 0x5230, kCaps | kNum},                 // a digit, not Insert
    {"Home", 0x4700, kCaps | kNum},                // the grey keys ignore Num Lock
    {"Ctrl-NumLock", std::nullopt, kCaps | kNum},  // Pause: ignored
    {"CapsLock", std::nullopt, kNum},
    {"a", 0x1E61, kNum},
    {"NumLock", std::nullopt, 0},
    {"Shift-Kp3", 0x5133, 0},
    {"Kp5", std::nullopt, 0},  // only the extended read has it
    {"Kp-", 0x4A2D, 0},
    {"Ins", 0x5200, kIns},
    {"Kp0", 0x5200, 0},
    {"Alt-Ins", std::nullopt, 0},  // A200h: extended read only, no toggle
    {"ScrollLock", std::nullopt, kScroll},
    {"Ctrl-Alt-Del", std::nullopt, kScroll},  // restarts nothing
    {"ScrollLock", std::nullopt, 0},
};

TEST_F(BiosKeyboard, LockKeysToggleOnPress) {
  for (const LockStep& s : kLockSteps) {
    pc.Type(KeyScript().Key(s.key));
    LetKeysArrive();
    if (s.word) {
      EXPECT_EQ(ReadWord(), *s.word) << s.key;
    } else {
      EXPECT_TRUE(Int16(kCheck).zero()) << s.key;
    }
    EXPECT_TRUE(Buffered().empty()) << s.key;
    EXPECT_EQ(Int16(kShiftState).al(), s.flags) << s.key;
    EXPECT_EQ(Bda(vpc::bda::kKeyboardFlags4) & 0x07, s.flags >> 4 & 0x07) << s.key << " LEDs";
  }
}

TEST_F(BiosKeyboard, HeldLockKeyTogglesOnce) {
  const KeyEvent caps_down{0x3A, false, false};
  pc.Type(KeyScript().Events({caps_down, caps_down}, "Caps Lock repeating"));
  LetKeysArrive();
  EXPECT_EQ(Int16(kShiftState).al(), kCaps);
  EXPECT_EQ(Int16(kShiftStateExtended).ah() & 0x40, 0x40);  // held
  pc.Type(KeyScript().Events({{0x3A, false, true}}, "Caps Lock up"));
  LetKeysArrive();
  EXPECT_EQ(Int16(kShiftStateExtended).ax, kCaps);
}

TEST_F(BiosKeyboard, LeftAndRightModifiersAreKeptApart) {
  struct Step {
    KeyEvent event;
    uint16_t ax;  // AH=12h: AH keys held, AL shift state
  };
  const Step steps[] = {
      {{0x1D, false, false}, 0x0104},                                  // left Ctrl
      {{0x1D, true, false}, 0x0504},                                   // and right Ctrl
      {{0x1D, false, true}, 0x0404},                                   // left up: Ctrl still down
      {{0x38, true, false}, 0x0C0C},                                   // right Alt
      {{0x1D, true, true}, 0x0808},   {{0x36, false, false}, 0x0809},  // right Shift
      {{0x2A, true, false}, 0x0809},  // the keyboard's own E0 2A is no Shift
      {{0x2A, false, false}, 0x080B}, {{0x36, false, true}, 0x080A},
      {{0x38, true, true}, 0x0002},   {{0x2A, false, true}, 0x0000},
  };
  for (const Step& s : steps) {
    pc.Type(KeyScript().Events({s.event}, "step"));
    LetKeysArrive();
    EXPECT_EQ(Int16(kShiftStateExtended).ax, s.ax)
        << std::hex << int{s.event.scan} << (s.event.release ? " up" : " down");
  }
  EXPECT_TRUE(Buffered().empty());
}

TEST_F(BiosKeyboard, CtrlBreakEmptiesTheBufferAndCallsInt1B) {
  for (const char* key : {"Ctrl-ScrollLock", "Break"}) {
    vpc::HeadlessPc fresh;
    vpc::Pc& machine = fresh.pc();
    int breaks = 0;
    machine.interrupts().Set(0x1B, [&](Registers&) { ++breaks; });
    fresh.Type("a b");
    machine.Delay(1000);
    fresh.Type(KeyScript().Key(key));
    machine.Delay(1000);
    EXPECT_EQ(machine.keyboard().BufferedWords(), std::vector<uint16_t>{0x0000}) << key;
    EXPECT_EQ(breaks, 1) << key;
    EXPECT_EQ(machine.memory().Raw(vpc::bda::kBreak, 1)[0] & 0x80, 0x80) << key;
    EXPECT_EQ(machine.memory().Raw(vpc::bda::kShiftFlags, 1)[0], 0) << key;  // no Scroll Lock
  }
}

}  // namespace
}  // namespace vantorel
