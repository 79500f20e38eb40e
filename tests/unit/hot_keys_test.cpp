// Choosing the Instructor's hot keys by their keyboard codes in port 60h:
// the keys refused with the low beep, the keys taken whatever the shift
// state, the codes passed over in silence, the two questions with their
// waits on the virtual clock, and the confirmation.
#include "modify/hot_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "modify/modify_lines.hpp"
#include "platform/headless/headless_pc.hpp"
#include "platform/pc/bios_data_area.hpp"
#include "screen/screen_detector.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/keyboard_unit.hpp"
#include "startup/utility.hpp"
#include "support/kitty_key_events.hpp"
#include "support/terminal_key_script.hpp"

namespace vantorel::vlu {
namespace {

constexpr int kQuestionRow = 10;
constexpr int64_t kMs = 1000;

vpc::KeyEvent Press(uint8_t scan, bool extended = false) {
  return {scan, extended, false};
}
vpc::KeyEvent Release(uint8_t scan, bool extended = false) {
  return {scan, extended, true};
}

// A run's services on a headless machine after start-up as far as MODIFY
// sees it: the screen layer found, the keyboard unit's hook on the keyboard
// interrupt, and the DOS cursor on the question row.
struct HotKeysFixture {
  HotKeysFixture() : utility(pc.runtime()), lines(services()), hot_keys(services(), lines) {
    ScreenDetector(services().screen).Detect();
    services().keyboard_unit.Start();
    services().screen.cursor().SetPos(kQuestionRow, 1);
    services().screen.WritePosFromCursor();
  }

  Services& services() { return utility.services(); }
  vantorel::records::ConfigRecord& config() { return services().config; }
  std::string QuestionRow() { return pc.Text(kQuestionRow, 1, 80); }
  int LowBeeps() {
    int n = 0;
    for (const vpc::Tone& t : pc.Tones()) {
      n += t.frequency_hz == HotKeys::kRefusedBeepHz && t.length_micros == 110 * kMs;
    }
    return n;
  }
  // Nothing of the keys typed is left for the next reader of the keyboard.
  void ExpectKeyboardEmpty() {
    EXPECT_TRUE(pc.pc().keyboard().BufferedWords().empty());
    EXPECT_FALSE(services().keys.console().KeyPressed());
  }
  // ReadHotKey into a name and code that hold something else before.
  std::pair<uint8_t, std::string> ReadHotKey() {
    vantorel::records::FixedText<3> name;
    name.Assign("old");
    uint8_t scan = 0xEE;
    hot_keys.ReadHotKey(name, scan);
    return {scan, name.Str()};
  }

  vpc::HeadlessPc pc;
  Utility utility;
  ModifyLines lines;
  HotKeys hot_keys;
};

// A row as ShowLine leaves it: the text, then blanks to the right edge.
std::string Row(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

TEST(HotKeys, KeysThatAreNoHotKeysBeepLowAndTheWaitGoesOn) {
  struct Case {
    const char* name;
    vpc::KeyScript keys;
    int beeps;
  };
  auto key = [](const char* name) { return vpc::KeyScript().Pause(100).Key(name); };
  auto events = [](std::vector<vpc::KeyEvent> e, const char* label) {
    return vpc::KeyScript().Pause(100).Events(std::move(e), label);
  };
  const std::vector<Case> cases = {
      {"Enter", key("Enter"), 1},
      {"Esc", key("Esc"), 1},
      {"the space bar", key("Space"), 1},
      {"Tab", key("Tab"), 1},
      {"Backspace", key("Backspace"), 1},
      {"the apostrophe", key("'"), 1},
      {"the grave accent", key("`"), 1},
      {"the backslash", key("\\"), 1},
      {"left Shift pressed and let go at once", events({Press(0x2A), Release(0x2A)}, "LShift"), 1},
      // The release, arriving after the beep, is a key of its own.
      {"left Shift pressed, let go later",
       events({Press(0x2A)}, "LShift down").Pause(300).Events({Release(0x2A)}, "LShift up"), 2},
      {"right Shift", events({Press(0x36), Release(0x36)}, "RShift"), 1},
      {"left Ctrl", events({Press(0x1D), Release(0x1D)}, "LCtrl"), 1},
      {"right Ctrl", events({Press(0x1D, true), Release(0x1D, true)}, "RCtrl"), 1},
      {"left Alt", events({Press(0x38), Release(0x38)}, "LAlt"), 1},
      {"right Alt", events({Press(0x38, true), Release(0x38, true)}, "RAlt"), 1},
      {"Caps Lock", key("CapsLock"), 1},
      {"Num Lock", key("NumLock"), 1},
      {"keypad 5", key("Kp5"), 1},
      {"keypad +", key("Kp+"), 1},
      {"keypad -", key("Kp-"), 1},
      {"keypad *", key("Kp*"), 1},
      // The grey keys send E0h first; the grey / then sends the code of /.
      {"keypad Enter", key("KpEnter"), 1},
      {"keypad /", key("Kp/"), 1},
      {"grey Up", key("Up"), 1},
      {"grey Left", key("Left"), 1},
      {"grey Home", key("Home"), 1},
      {"grey PgDn", key("PgDn"), 1},
      {"grey Ins", key("Ins"), 1},
      {"grey Del", key("Del"), 1},
      {"F11", key("F11"), 1},
      {"F12", key("F12"), 1},
      {"three refused keys in turn", key("Enter").Pause(300).Key("Kp/").Pause(300).Key("Space"), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HotKeysFixture f;
    vpc::KeyScript script = c.keys;
    f.pc.Type(std::move(script.Pause(300).Key("q")));
    EXPECT_EQ(f.ReadHotKey(), std::make_pair(uint8_t{0x10}, std::string("Q")));
    EXPECT_EQ(f.LowBeeps(), c.beeps);
    EXPECT_EQ(f.pc.Tones().size(), static_cast<size_t>(c.beeps));
    EXPECT_TRUE(f.pc.clock().ScriptDone());
    f.ExpectKeyboardEmpty();
  }
}

TEST(HotKeys, LoneModifierKeysFromAKittyTerminalAreRefused) {
  // What the terminal front-end makes of the reports of a Shift, Ctrl or
  // Alt key pressed and let go by itself: the press and the release each
  // beep, and the wait goes on.
  struct Case {
    const char* name;
    const char* press;
    const char* release;
  };
  const Case cases[] = {
      {"left Shift", "\x1b[57441;2u", "\x1b[57441;1:3u"},
      {"left Ctrl", "\x1b[57442;5u", "\x1b[57442;1:3u"},
      {"left Alt", "\x1b[57443;3u", "\x1b[57443;1:3u"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HotKeysFixture f;
    vpc::term::InputDecoder decoder({});
    vpc::term::KeySynthesizer synth(true);
    int64_t now = 0;
    f.pc.Type(vpc::KeyScript()
                  .Pause(100)
                  .Events(test::KittyKeyEvents(decoder, synth, c.press, now), "down")
                  .Pause(300)
                  .Events(test::KittyKeyEvents(decoder, synth, c.release, now), "up")
                  .Pause(300)
                  .Key("q"));
    EXPECT_EQ(f.ReadHotKey(), std::make_pair(uint8_t{0x10}, std::string("Q")));
    EXPECT_EQ(f.LowBeeps(), 2);
    EXPECT_EQ(f.pc.Tones().size(), 2u);
  }
}

// Keys as the terminal front-end makes them of what terminals send, with
// their releases (the kitty protocol) or without (the front-end then makes
// each release up once the key stops repeating, long after the tap): every
// tap of a refused key beeps once, and the keypad's digits and point are
// keypad keys, refused as on a PC, not the main block's digits.
TEST(HotKeys, RefusedKeysFromTerminalsBeepOncePerTap) {
  struct Case {
    const char* name;
    bool releases_reported;
    std::vector<test::TerminalRead> reads;
  };
  const std::vector<Case> cases = {
      {"Tab", false, {{100, "\t"}}},
      {"Shift-Tab", false, {{100, "\x1b[Z"}}},
      {"Esc", false, {{100, "\x1b"}}},
      {"grey Up", false, {{100, "\x1bOA"}}},
      {"two taps of Enter", false, {{100, "\r"}, {1200, "\r"}}},
      {"keypad 1 in application mode", false, {{100, "\x1bOq"}}},
      {"keypad point in application mode", false, {{100, "\x1bOn"}}},
      {"keypad 0 in application mode", false, {{100, "\x1bOp"}}},
      {"Tab with its release", true, {{100, "\x1b[9u"}, {180, "\x1b[9;1:3u"}}},
      {"keypad 1", true, {{100, "\x1b[57400;129;49u"}, {180, "\x1b[57400;129:3u"}}},
      {"keypad 9", true, {{100, "\x1b[57408;129;57u"}, {180, "\x1b[57408;129:3u"}}},
      {"keypad point", true, {{100, "\x1b[57409;129;46u"}, {180, "\x1b[57409;129:3u"}}},
      {"Caps Lock", true, {{100, "\x1b[57358u"}, {180, "\x1b[57358;65:3u"}}},
      {"Num Lock", true, {{100, "\x1b[57360;129u"}, {180, "\x1b[57360;1:3u"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HotKeysFixture f;
    vpc::term::InputDecoder decoder({});
    vpc::term::KeySynthesizer synth(c.releases_reported);
    std::vector<test::TerminalRead> reads = c.reads;
    reads.push_back({2500, "q"});
    f.pc.Type(test::TerminalKeyScript(decoder, synth, reads, 2500));
    EXPECT_EQ(f.ReadHotKey(), std::make_pair(uint8_t{0x10}, std::string("Q")));
    EXPECT_EQ(f.LowBeeps(), static_cast<int>(c.reads.size()) / (c.releases_reported ? 2 : 1));
    EXPECT_EQ(f.pc.Tones().size(), static_cast<size_t>(f.LowBeeps()));
    EXPECT_TRUE(f.pc.clock().ScriptDone());
  }
}

// The main block's digits are still hot keys, from either kind of terminal.
TEST(HotKeys, DigitsOfTheMainBlockFromTerminalsAreStillHotKeys) {
  for (bool releases_reported : {false, true}) {
    SCOPED_TRACE(releases_reported ? "with releases" : "without releases");
    HotKeysFixture f;
    vpc::term::InputDecoder decoder({});
    vpc::term::KeySynthesizer synth(releases_reported);
    f.pc.Type(test::TerminalKeyScript(decoder, synth, {{100, "1"}}, 100));
    EXPECT_EQ(f.ReadHotKey(), std::make_pair(uint8_t{0x02}, std::string("1")));
    EXPECT_TRUE(f.pc.Tones().empty());
  }
}

TEST(HotKeys, AHotKeyIsStoredByItsCodeWhateverShiftKeysAreHeld) {
  struct Case {
    const char* name;
    vpc::KeyScript keys;
    uint8_t scan;
    const char* key_name;
    int beeps;  // for the shift keys pressed on the way
  };
  auto key = [](const char* name) { return vpc::KeyScript().Pause(100).Key(name); };
  auto events = [](std::vector<vpc::KeyEvent> e, const char* label) {
    return vpc::KeyScript().Pause(100).Events(std::move(e), label);
  };
  const std::vector<Case> cases = {
      {"F10", key("F10"), 0x44, "F10", 0},
      {"F1", key("F1"), 0x3B, "F1", 0},
      {"F5", key("F5"), 0x3F, "F5", 0},
      {"the key of / and ?", key("/"), 0x35, "/", 0},
      {"the key of / and ? with Shift held",
       events({Press(0x2A)}, "LShift down").Pause(300).Events({Press(0x35), Release(0x35)}, "/"),
       0x35, "/", 1},
      {"the key of / and ? with right Shift held",
       events({Press(0x36)}, "RShift down").Pause(300).Events({Press(0x35)}, "/ down"), 0x35, "/",
       1},
      {"a lower-case letter", key("q"), 0x10, "Q", 0},
      {"the last key of the letter rows", key("l"), 0x26, "L", 0},
      {"the first key of the top row", key("1"), 0x02, "1", 0},
      {"=", key("="), 0x0D, "=", 0},
      {"]", key("]"), 0x1B, "]", 0},
      {";", key(";"), 0x27, ";", 0},
      {"z", key("z"), 0x2C, "Z", 0},
      {",", key(","), 0x33, ",", 0},
      {"a release alone counts like a press", events({Release(0x1E)}, "A up"), 0x1E, "A", 0},
      {"F10 with Ctrl held",
       events({Press(0x1D)}, "Ctrl down").Pause(300).Events({Press(0x44), Release(0x44)}, "F10"),
       0x44, "F10", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HotKeysFixture f;
    f.pc.Type(c.keys);
    EXPECT_EQ(f.ReadHotKey(), std::make_pair(c.scan, std::string(c.key_name)));
    EXPECT_EQ(f.LowBeeps(), c.beeps);
    EXPECT_EQ(f.pc.Tones().size(), static_cast<size_t>(c.beeps));
    f.ExpectKeyboardEmpty();
  }
}

TEST(HotKeys, TheShiftStateStaysWithTheKeyboardNotWithTheName) {
  // Shift is still held when / is taken; the name and code do not say so.
  HotKeysFixture f;
  f.pc.Type(vpc::KeyScript()
                .Pause(100)
                .Events({Press(0x2A)}, "LShift down")
                .Pause(300)
                .Events({Press(0x35)}, "/ down"));
  EXPECT_EQ(f.ReadHotKey(), std::make_pair(uint8_t{0x35}, std::string("/")));
  EXPECT_EQ(f.pc.pc().memory().Read8(vpc::bda::kShiftFlags) & 0x02, 0x02);
}

TEST(HotKeys, CodesNoKeySendsPassInSilence) {
  const uint8_t codes[] = {0x00, 0x66, 0x70, 0x7F};
  for (uint8_t code : codes) {
    for (bool release : {false, true}) {
      SCOPED_TRACE(std::to_string(code) + (release ? " released" : " pressed"));
      HotKeysFixture f;
      f.pc.Type(vpc::KeyScript()
                    .Pause(100)
                    .Events({{code, false, release}}, "no key")
                    .Pause(300)
                    .Key("F10"));
      EXPECT_EQ(f.ReadHotKey(), std::make_pair(uint8_t{0x44}, std::string("F10")));
      EXPECT_TRUE(f.pc.Tones().empty());
    }
  }
}

TEST(HotKeys, TheWaitForAKeySleepsUntilTheKeyComes) {
  HotKeysFixture f;
  // Counts the keyboard service calls: each pass of the wait flushes the
  // keyboard once through them.
  auto calls = std::make_shared<int>(0);
  vpc::InterruptTable& vectors = f.pc.pc().interrupts();
  auto bios = std::make_shared<vpc::InterruptHandler>(vectors.Get(0x16));
  vectors.Set(0x16, [calls, bios](vpc::Registers& regs) {
    ++*calls;
    (*bios)(regs);
  });
  f.pc.Type(vpc::KeyScript().Pause(10'000).Key("F10"));
  const uint32_t start_ticks = f.pc.pc().memory().Read32(vpc::bda::kTickCount);
  const int64_t start = f.pc.clock().NowMicros();
  EXPECT_EQ(f.ReadHotKey(), std::make_pair(uint8_t{0x44}, std::string("F10")));
  EXPECT_GE(f.pc.clock().NowMicros() - start, 9'900 * kMs);
  const uint32_t ticks = f.pc.pc().memory().Read32(vpc::bda::kTickCount) - start_ticks;
  EXPECT_GE(ticks, 180u);
  // The port and the keyboard show nothing new and the wait reads no clock:
  // after a tick's sleep the machine sleeps until the key comes, so the ten
  // seconds cost a few passes, not two a tick.
  EXPECT_GE(*calls, 1);
  EXPECT_LE(*calls, 10);
}

TEST(HotKeys, TheDialogueAsksBothKeysAndShowsThemForConfirmation) {
  const char* answers[] = {"y", "Y"};
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    HotKeysFixture f;
    f.pc.ShootBeforeEachKey();
    f.pc.Type(vpc::KeyScript().Pause(1100).Key("F10").Pause(1100).Key("/").Pause(100).Key(answer));
    f.hot_keys.HotKeyDialogue();
    const std::vector<vpc::ScreenShot>& shots = f.pc.ShotsBeforeKeys();
    ASSERT_EQ(shots.size(), 3u);
    const std::string questions[] = {
        "Current pop-up MENU hot key is: T. Press new key? ",
        "Current HELP hot key is: ?. New key? ",
        "Menu hot key is: `F10.'  Help key is: `/.' Ok, Y/N? ",
    };
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(shots[i].Text(kQuestionRow, 1, 80), Row(questions[i]));
      EXPECT_EQ(shots[i].cursor.row + 1, kQuestionRow);
      EXPECT_EQ(shots[i].cursor.column + 1, static_cast<int>(questions[i].size()) + 1);
    }
    EXPECT_EQ(f.config().MenuKeyScan, 0x44);
    EXPECT_EQ(f.config().MenuKeyName.Str(), "F10");
    EXPECT_EQ(f.config().HelpKeyScan, 0x35);
    EXPECT_EQ(f.config().HelpKeyName.Str(), "/");
    EXPECT_TRUE(f.pc.Tones().empty());
    f.ExpectKeyboardEmpty();
  }
}

TEST(HotKeys, NoOrEscAtTheConfirmationAsksBothAgainFromTheKeysJustChosen) {
  const char* answers[] = {"n", "N", "Esc"};
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    HotKeysFixture f;
    f.pc.ShootBeforeEachKey();
    f.pc.Type(vpc::KeyScript()
                  .Pause(1100)
                  .Key("F10")
                  .Pause(1100)
                  .Key("/")
                  .Pause(100)
                  .Key(answer)
                  .Pause(1100)
                  .Key("1")
                  .Pause(1100)
                  .Key("2")
                  .Pause(100)
                  .Key("y"));
    f.hot_keys.HotKeyDialogue();
    const std::vector<vpc::ScreenShot>& shots = f.pc.ShotsBeforeKeys();
    ASSERT_EQ(shots.size(), 6u);
    EXPECT_EQ(shots[3].Text(kQuestionRow, 1, 80),
              Row("Current pop-up MENU hot key is: F10. Press new key? "));
    EXPECT_EQ(shots[4].Text(kQuestionRow, 1, 80), Row("Current HELP hot key is: /. New key? "));
    EXPECT_EQ(shots[5].Text(kQuestionRow, 1, 80),
              Row("Menu hot key is: `1.'  Help key is: `2.' Ok, Y/N? "));
    EXPECT_EQ(f.config().MenuKeyScan, 0x02);
    EXPECT_EQ(f.config().MenuKeyName.Str(), "1");
    EXPECT_EQ(f.config().HelpKeyScan, 0x03);
    EXPECT_EQ(f.config().HelpKeyName.Str(), "2");
  }
}

TEST(HotKeys, TheKeyThatAnsweredTheFirstQuestionDoesNotAnswerTheSecond) {
  // F10 answers the menu question; whenever its release comes before the
  // help question listens, neither the release nor the keyboard's reply to
  // the reset that follows it is taken, and no beep sounds.
  struct Case {
    const char* name;
    vpc::KeyScript keys;
  };
  const std::vector<Case> cases = {
      {"pressed and let go at once",
       vpc::KeyScript().Pause(1100).Events({Press(0x44), Release(0x44)}, "F10")},
      {"let go between the questions", vpc::KeyScript()
                                           .Pause(1100)
                                           .Events({Press(0x44)}, "F10 down")
                                           .Pause(100)
                                           .Events({Release(0x44)}, "F10 up")},
      {"let go while the help question is read", vpc::KeyScript()
                                                     .Pause(1100)
                                                     .Events({Press(0x44)}, "F10 down")
                                                     .Pause(900)
                                                     .Events({Release(0x44)}, "F10 up")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HotKeysFixture f;
    vpc::KeyScript script = c.keys;
    f.pc.Type(std::move(script.Pause(1500).Key("/").Pause(100).Key("y")));
    f.hot_keys.HotKeyDialogue();
    EXPECT_EQ(f.config().MenuKeyScan, 0x44);
    EXPECT_EQ(f.config().HelpKeyScan, 0x35);
    EXPECT_EQ(f.config().HelpKeyName.Str(), "/");
    EXPECT_TRUE(f.pc.Tones().empty());
  }
}

TEST(HotKeys, TheDialogueWaitsBeforeEachQuestionListens) {
  HotKeysFixture f;
  const int64_t start = f.pc.clock().NowMicros();
  ASSERT_LT(start, 300 * kMs);
  // The times at which the keyboard answered a reset of the port, FEh.
  std::vector<int64_t> resets;
  vpc::InterruptTable& vectors = f.pc.pc().interrupts();
  auto previous = std::make_shared<vpc::InterruptHandler>(vectors.Get(0x09));
  vpc::Pc& machine = f.pc.pc();
  vectors.Set(0x09, [&resets, &machine, previous](vpc::Registers& regs) {
    if (machine.keyboard().DataPort() == 0xFE) resets.push_back(machine.NowMicros());
    (*previous)(regs);
  });
  // What the question row shows when each scripted input comes.
  std::vector<std::pair<int64_t, std::string>> rows;
  f.pc.clock().SetBeforeInput(
      [&rows, &f](vpc::Pc& pc) { rows.emplace_back(pc.NowMicros(), f.QuestionRow()); });
  // Absolute times: x at 0.9 s (during the first wait, so thrown away), F10
  // at 1.3 s, two looks at the row at 1.499 s and 1.501 s, z at 2.2 s
  // (during the second wait), / at 2.4 s and the answer at 2.5 s.
  f.pc.Type(vpc::KeyScript()
                .Pause(900)
                .Key("x")
                .Pause(400)
                .Key("F10")
                .Pause(199)
                .Events({}, "look")
                .Pause(2)
                .Events({}, "look")
                .Pause(699)
                .Key("z")
                .Pause(200)
                .Key("/")
                .Pause(100)
                .Key("y"));
  f.hot_keys.HotKeyDialogue();
  EXPECT_EQ(resets, (std::vector<int64_t>{start + 1000 * kMs, 2300 * kMs}));
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0].second, Row("Current pop-up MENU hot key is: T. Press new key? "));
  EXPECT_EQ(rows[2], std::make_pair(int64_t{1499 * kMs}, std::string(80, ' ')));
  EXPECT_EQ(rows[3],
            std::make_pair(int64_t{1501 * kMs}, Row("Current HELP hot key is: ?. New key? ")));
  EXPECT_EQ(f.config().MenuKeyName.Str(), "F10");
  EXPECT_EQ(f.config().HelpKeyName.Str(), "/");
  EXPECT_TRUE(f.pc.Tones().empty());
  vectors.Set(0x09, *previous);
}

}  // namespace
}  // namespace vantorel::vlu
