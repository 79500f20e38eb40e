// The key synthesizer: the terminal's keys and the time in, the physical
// events of a PC keyboard out.
#include "platform/terminal/key_synthesizer.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "platform/pc/bios_data_area.hpp"
#include "platform/terminal/input_decoder.hpp"
#include "support/kitty_key_events.hpp"
#include "support/terminal_key_builders.hpp"

namespace vantorel {
namespace {

using vpc::KeyEvent;
using vpc::KeyStroke;
using vpc::term::KeySynthesizer;
using vpc::term::TerminalKey;
using namespace vantorel::test;

constexpr int64_t kMs = 1000;

// "+38 +12 -12 -38": make (+) and break (-) codes, "e" for the E0h prefix.
std::string Format(const std::vector<KeyEvent>& events) {
  std::string out;
  for (const KeyEvent& e : events) {
    char code[8];
    std::snprintf(code, sizeof code, "%c%s%02X", e.release ? '-' : '+', e.extended ? "e" : "",
                  e.scan);
    if (!out.empty()) out += ' ';
    out += code;
  }
  return out;
}

TerminalKey ModifierUp(uint8_t scan, bool extended = false) {
  return Modifier(scan, extended, Action::kRelease);
}

// A key at a time, or (no key) Expire at that time; the events it gives.
struct Step {
  int64_t at;
  std::optional<TerminalKey> key;
  std::string events;
};
constexpr std::nullopt_t kExpire = std::nullopt;

struct SynthCase {
  const char* name;
  std::vector<Step> steps;
};

void ExpectSteps(bool releases_reported, const std::vector<SynthCase>& cases) {
  for (const SynthCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeySynthesizer synth(releases_reported);
    for (const Step& step : c.steps) {
      const std::vector<KeyEvent> events =
          step.key ? synth.Apply(*step.key, step.at) : synth.Expire(step.at);
      EXPECT_EQ(Format(events), step.events) << "at " << step.at;
    }
  }
}

// The 8042 sends the last key's make code again while it is held; shift
// keys go down before the key that needs them.
TEST(KeySynthesizer, WithoutReleasesAKeyIsHeldWhileItRepeats) {
  ExpectSteps(
      false,
      {
          {"Alt-E goes up when no repeat comes within the typematic delay",
           {{0, Key("Alt-E"), "+38 +12"},
            {799'999, kExpire, ""},
            {800 * kMs, kExpire, "-12 -38"},
            {2000 * kMs, kExpire, ""}}},
          {"aa quickly is a repeat",
           {{0, Key("a"), "+1E"},
            {500 * kMs, Key("a"), "+1E"},
            {649'999, kExpire, ""},
            {650 * kMs, kExpire, "-1E"}}},
          {"repeats keep it down",
           {{0, Key("a"), "+1E"},
            {550 * kMs, Key("a"), "+1E"},
            {650 * kMs, Key("a"), "+1E"},
            {750 * kMs, Key("a"), "+1E"},
            {899'999, kExpire, ""},
            {900 * kMs, kExpire, "-1E"}}},
          {"a first repeat after the X server's default delay keeps it down",
           {{0, Key("Right"), "+e4D"},
            {660 * kMs, Key("Right"), "+e4D"},
            {700 * kMs, Key("Right"), "+e4D"},
            {849'999, kExpire, ""},
            {850 * kMs, kExpire, "-e4D"}}},
          {"a second a after the delay is a new press",
           {{0, Key("a"), "+1E"}, {900 * kMs, Key("a"), "-1E +1E"}}},
          {"a repeat after too long a gap is a new press",
           {{0, Key("a"), "+1E"}, {500 * kMs, Key("a"), "+1E"}, {651 * kMs, Key("a"), "-1E +1E"}}},
          {"ab releases a before b", {{0, Key("a"), "+1E"}, {100 * kMs, Key("b"), "-1E +30"}}},
          {"AB keeps Shift down between the letters",
           {{0, Key("A"), "+2A +1E"},
            {100 * kMs, Key("B"), "-1E +30"},
            {900 * kMs, kExpire, "-30 -2A"}}},
          {"Ab lets Shift go before b",
           {{0, Key("A"), "+2A +1E"}, {100 * kMs, Key("b"), "-1E -2A +30"}}},
          {"aA is two presses, the second with Shift",
           {{0, Key("a"), "+1E"}, {100 * kMs, Key("A"), "-1E +2A +1E"}}},
          {"Ctrl-A then Alt-E swaps the modifier",
           {{0, Key("Ctrl-A"), "+1D +1E"}, {100 * kMs, Key("Alt-E"), "-1E -1D +38 +12"}}},
          {"grey keys carry E0h",
           {{0, Key("Ctrl-Right"), "+1D +e4D"}, {800 * kMs, kExpire, "-e4D -1D"}}},
          {"a character no key types: Alt and the keypad digits, after the held key goes up",
           {{0, Key("Alt-E"), "+38 +12"},
            {100 * kMs, Char(0x82), "-12 -38 +38 +4F -4F +51 -51 +52 -52 -38"},
            {10'000 * kMs, kExpire, ""}}},
          {"pasted keys go up at once",
           {{0, Key("a"), "+1E"},
            {10 * kMs, Pasted("A"), "-1E +2A +1E -1E -2A"},
            {10 * kMs, Pasted("b"), "+30 -30"},
            {10'000 * kMs, kExpire, ""}}},
          {"a reported release ends the hold at once",
           {{0, Key("a"), "+1E"}, {50 * kMs, Release("a"), "-1E"}, {700 * kMs, kExpire, ""}}},
      });
}

TEST(KeySynthesizer, WithReleasesKeysGoAsTheTerminalSays) {
  ExpectSteps(true, {
                        {"Ctrl-A with the Ctrl key reported",
                         {{0, Modifier(0x1D, false), "+1D"},
                          {10 * kMs, Key("Ctrl-A"), "+1E"},
                          {900 * kMs, kExpire, ""},
                          {1000 * kMs, Release("Ctrl-A"), "-1E"},
                          {1010 * kMs, ModifierUp(0x1D), "-1D"}}},
                        {"repeats and the release",
                         {{0, Key("a"), "+1E"},
                          {600 * kMs, Repeat("a"), "+1E"},
                          {630 * kMs, Repeat("a"), "+1E"},
                          {5000 * kMs, kExpire, ""},
                          {5000 * kMs, Release("a"), "-1E"}}},
                        {"two keys held together",
                         {{0, Key("a"), "+1E"},
                          {10 * kMs, Key("b"), "+30"},
                          {20 * kMs, Release("a"), "-1E"},
                          {30 * kMs, Release("b"), "-30"}}},
                        {"Shift held, the key needs none (a layout's Shift-7 typing /)",
                         {{0, Modifier(0x2A, false), "+2A"},
                          {10 * kMs, Key("/"), "-2A +35"},
                          {20 * kMs, Release("/"), "-35 +2A"},
                          {30 * kMs, ModifierUp(0x2A), "-2A"}}},
                        {"the key needs Shift that is not held (a layout's unshifted !)",
                         {{0, Key("!"), "+2A +02"}, {10 * kMs, Release("!"), "-02 -2A"}}},
                        {"right Shift serves a key that needs Shift",
                         {{0, Modifier(0x36, false), "+36"},
                          {10 * kMs, Key("A"), "+1E"},
                          {20 * kMs, Release("A"), "-1E"},
                          {30 * kMs, ModifierUp(0x36), "-36"}}},
                        {"the right Alt key, and a modifier repeating",
                         {{0, Modifier(0x38, true), "+e38"},
                          {600 * kMs, Modifier(0x38, true, Action::kRepeat), "+e38"},
                          {700 * kMs, ModifierUp(0x38, true), "-e38"}}},
                        {"Ctrl-A reported without its Ctrl key",
                         {{0, Key("Ctrl-A"), "+1D +1E"}, {10 * kMs, Release("Ctrl-A"), "-1E -1D"}}},
                        {"a character no key types while Shift is held",
                         {{0, Modifier(0x2A, false), "+2A"},
                          {10 * kMs, Char(0x82), "-2A +38 +4F -4F +51 -51 +52 -52 -38 +2A"},
                          {20 * kMs, Char(0x82, Action::kRelease), ""}}},
                        {"a release of a key that is not down",
                         {{0, Release("a"), ""}, {0, ModifierUp(0x2A), ""}}},
                    });
}

// A terminal whose first repeat comes later still: the wait is set.
TEST(KeySynthesizer, TheWaitForTheFirstRepeatIsSettable) {
  KeySynthesizer synth(false, 1500 * kMs);
  EXPECT_EQ(Format(synth.Apply(Key("a"), 0)), "+1E");
  EXPECT_EQ(Format(synth.Expire(1499 * kMs)), "");
  EXPECT_EQ(Format(synth.Apply(Key("a"), 1400 * kMs)), "+1E");
  synth.SetFirstRepeatWait(200 * kMs);
  EXPECT_EQ(Format(synth.Apply(Key("b"), 2000 * kMs)), "-1E +30");
  EXPECT_EQ(Format(synth.Expire(2199 * kMs)), "");
  EXPECT_EQ(Format(synth.Expire(2200 * kMs)), "-30");
}

TEST(KeySynthesizer, NextDeadline) {
  KeySynthesizer synth;
  EXPECT_EQ(synth.NextDeadline(), std::nullopt);
  synth.Apply(Key("a"), 1000);
  EXPECT_EQ(synth.NextDeadline(), 801'000);
  synth.Apply(Key("a"), 500 * kMs);
  EXPECT_EQ(synth.NextDeadline(), 650 * kMs);
  synth.Expire(650 * kMs);
  EXPECT_EQ(synth.NextDeadline(), std::nullopt);
  synth.Apply(Pasted("b"), 700 * kMs);
  EXPECT_EQ(synth.NextDeadline(), std::nullopt);

  KeySynthesizer reported(true);
  reported.Apply(Key("a"), 0);
  EXPECT_EQ(reported.NextDeadline(), std::nullopt);
}

TEST(KeySynthesizer, ReleaseAllLetsEverythingGo) {
  KeySynthesizer synth;
  synth.Apply(Key("Alt-E"), 0);
  EXPECT_EQ(Format(synth.ReleaseAll()), "-12 -38");
  EXPECT_EQ(synth.NextDeadline(), std::nullopt);
  EXPECT_EQ(Format(synth.ReleaseAll()), "");

  KeySynthesizer reported(true);
  reported.Apply(Modifier(0x2A, false), 0);
  reported.Apply(Key("A"), 0);
  reported.Apply(Key("B"), 0);
  EXPECT_EQ(Format(reported.ReleaseAll()), "-1E -30 -2A");
  // The terminal's releases that follow find nothing down.
  EXPECT_EQ(Format(reported.Apply(Release("A"), 10)), "");
  EXPECT_EQ(Format(reported.Apply(ModifierUp(0x2A), 10)), "");
}

// Learning mid-way that the terminal reports releases: a key held until
// then still goes up when it stops repeating.
TEST(KeySynthesizer, ReleasesReportedFromNowOn) {
  KeySynthesizer synth;
  EXPECT_EQ(Format(synth.Apply(Key("a"), 0)), "+1E");
  synth.SetReleasesReported(true);
  EXPECT_EQ(Format(synth.Apply(Key("b"), 10 * kMs)), "+30");
  EXPECT_EQ(Format(synth.Expire(800 * kMs)), "-1E");
  EXPECT_EQ(Format(synth.Expire(5000 * kMs)), "");
  EXPECT_EQ(Format(synth.Apply(Release("b"), 5000 * kMs)), "-30");
}

// Terminal bytes through the decoder and the synthesizer into the PC's
// keyboard: the key words a program reads, and no shift key left down.
struct TypedCase {
  const char* bytes;
  bool releases_reported;
  std::vector<uint16_t> words;
};

TEST(KeySynthesizer, TerminalBytesGiveTheBiosKeyWords) {
  const TypedCase cases[] = {
      {"aA~", false, {0x1E61, 0x1E41, 0x297E}},
      {"AbC", false, {0x1E41, 0x3062, 0x2E43}},
      {"\x1b"
       "e\x1b=\x1b[Z\x01\r",
       false,
       {0x1200, 0x8300, 0x0F00, 0x1E01, 0x1C0D}},
      {"\x1b[A\x1bOP\x1b[1;5D\x1b", false, {0x48E0, 0x3B00, 0x73E0, 0x011B}},
      {"\xc3\xa9\xc3\xa9", false, {0x0082, 0x0082}},
      {"\x1b[200~Ab\r\n\x1b[201~", false, {0x1E41, 0x3062, 0x1C0D}},
      {"\x1b[57441;2u\x1b[55;2;47u\x1b[55;2:3u\x1b[97;2;65u\x1b[97;2:3u\x1b[57441;1:3u",
       true,
       {0x352F, 0x1E41}},
      {"\x1b[57442;5u\x1b[97;5u\x1b[97;5:2u\x1b[97;5:3u\x1b[57442;1:3u\x1b[101;3u\x1b[101;3:3u",
       true,
       {0x1E01, 0x1E01, 0x1200}},
      // The keypad's digits and point with their own scan codes, as a PC
      // keyboard gives them with Num Lock on: in application mode, and in
      // the kitty protocol (Num Lock on in the terminal, whatever the
      // BIOS's, which the Num Lock key turns over).
      {"\x1bOq\x1bOn\x1bOp\x1bOy", false, {0x4F31, 0x532E, 0x5230, 0x4939}},
      {"\x1b[57400;129;49u\x1b[57400;129:3u\x1b[57409;129;46u\x1b[57409;129:3u",
       true,
       {0x4F31, 0x532E}},
      {"\x1b[57360;129u\x1b[57360;129:3u\x1b[57424u\x1b[57424;1:3u\x1b[57360u\x1b[57360;129:"
       "3u\x1b[57400;129;49u\x1b[57400;129:3u",
       true,
       {0x4FE0, 0x4F31}},
      // Caps Lock reaches the BIOS, and the letters still come as the
      // terminal reports them: A with Caps Lock, a with Shift and Caps Lock,
      // Ctrl-A, then a with Caps Lock off again.
      {"\x1b[57358u\x1b[57358;65:3u\x1b[97;65;65u\x1b[97;65:3u\x1b[97;66;97u\x1b[97;66:3u"
       "\x1b[97;69u\x1b[97;69:3u\x1b[57358;65u\x1b[57358;1:3u\x1b[97;;97u\x1b[97;1:3u",
       true,
       {0x1E41, 0x1E61, 0x1E01, 0x1E61}},
      {"\x1b[57358u\x1b[57358;65:3u\x1b[97;65;65:66u\x1b[97;65:3u", true, {0x1E41, 0x3042}},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    vpc::HeadlessPc pc;
    vpc::term::InputDecoder decoder({});
    KeySynthesizer synth(c.releases_reported);
    auto deliver = [&](const std::vector<KeyEvent>& events) {
      for (const KeyEvent& e : events) pc.pc().keyboard().Deliver(e);
    };
    std::vector<vpc::term::InputEvent> input = decoder.Feed(c.bytes);
    for (auto& e : decoder.Flush()) input.push_back(e);
    int64_t now = 0;
    for (const vpc::term::InputEvent& e : input) {
      if (const auto* key = std::get_if<TerminalKey>(&e)) deliver(synth.Apply(*key, now));
      now += 20 * kMs;
    }
    deliver(synth.Expire(now + 1000 * kMs));
    EXPECT_EQ(pc.pc().keyboard().BufferedWords(), c.words);
    EXPECT_EQ(pc.pc().memory().Raw(vpc::bda::kShiftFlags, 1)[0] & 0x0F, 0);
    EXPECT_EQ(Format(synth.ReleaseAll()), "");
  }
}

// A Shift, Ctrl or Alt key pressed and let go by itself reaches port 60h
// as its own make and break codes, with nothing put in the BIOS buffer: so a
// program that reads the port (the hot-key questions) sees a lone modifier
// key, as it would on a PC. Without the kitty protocol a terminal never
// reports such a key.
TEST(KeySynthesizer, LoneModifierKeysFromTheTerminalReachPort60h) {
  struct Case {
    const char* name;
    const char* press;
    const char* release;
    uint8_t scan;
    bool extended;
  };
  const Case cases[] = {
      {"left Shift", "\x1b[57441;2u", "\x1b[57441;1:3u", 0x2A, false},
      {"left Ctrl", "\x1b[57442;5u", "\x1b[57442;1:3u", 0x1D, false},
      {"left Alt", "\x1b[57443;3u", "\x1b[57443;1:3u", 0x38, false},
      {"right Shift", "\x1b[57447;2u", "\x1b[57447;1:3u", 0x36, false},
      {"right Ctrl", "\x1b[57448;5u", "\x1b[57448;1:3u", 0x1D, true},
      {"right Alt", "\x1b[57449;3u", "\x1b[57449;1:3u", 0x38, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vpc::HeadlessPc pc;
    vpc::term::InputDecoder decoder({});
    KeySynthesizer synth(true);
    int64_t now = 0;
    const std::vector<KeyEvent> down = KittyKeyEvents(decoder, synth, c.press, now);
    EXPECT_EQ(down, (std::vector<KeyEvent>{{c.scan, c.extended, false}}));
    for (const KeyEvent& e : down) pc.pc().keyboard().Deliver(e);
    EXPECT_EQ(pc.pc().In(0x60), c.scan);
    const std::vector<KeyEvent> up = KittyKeyEvents(decoder, synth, c.release, now);
    EXPECT_EQ(up, (std::vector<KeyEvent>{{c.scan, c.extended, true}}));
    for (const KeyEvent& e : up) pc.pc().keyboard().Deliver(e);
    EXPECT_EQ(pc.pc().In(0x60), c.scan | 0x80);
    EXPECT_TRUE(pc.pc().keyboard().BufferedWords().empty());
    EXPECT_EQ(pc.pc().memory().Raw(vpc::bda::kShiftFlags, 1)[0] & 0x0F, 0);
  }
}

}  // namespace
}  // namespace vantorel
