// Key strokes of a US keyboard: named keys, characters, and the events that type them.
#include "platform/pc/key_strokes.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/headless/headless_pc.hpp"

namespace vantorel {
namespace {

using vpc::EventsForCharacter;
using vpc::KeyEvent;
using vpc::KeyStroke;
using vpc::StrokeByName;

// Events as (scan | E0h flag << 8 | release << 9), easy to compare and print.
std::vector<int> Codes(const std::vector<KeyEvent>& events) {
  std::vector<int> codes;
  // The shifts bind tighter than |, and the flags sit above the eight bits of the scan code, so
  // the parts cannot overlap: releasing the grey 48h key gives 0x348.
  for (const KeyEvent& e : events) codes.push_back(e.scan | e.extended << 8 | e.release << 9);
  return codes;
}
// These two must match the shifts in Codes.
constexpr int kUp = 1 << 9;
constexpr int kGrey = 1 << 8;

TEST(KeyStrokes, ModifiersWrapTheKeyInReverseOrder) {
  // The fields are scan code, E0h flag, Shift, Ctrl and Alt. Shift goes down first and comes up
  // last, and the E0h flag belongs to the key alone, not to its modifiers.
  const KeyStroke stroke{0x48, true, true, true, true};
  EXPECT_EQ(Codes(vpc::StrokeEvents(stroke)),
            (std::vector<int>{0x2A, 0x1D, 0x38, 0x48 | kGrey, 0x48 | kGrey | kUp, 0x38 | kUp,
                              0x1D | kUp, 0x2A | kUp}));
  EXPECT_EQ(Codes(vpc::StrokeEvents({0x1E})), (std::vector<int>{0x1E, 0x1E | kUp}));
}

TEST(KeyStrokes, CharacterEvents) {
  struct Case {
    uint8_t ch;
    std::vector<int> codes;
  };
  // Enter, Backspace, Tab and Esc use their own keys although they are control codes too. A
  // character with neither a key nor a Ctrl form is typed as its decimal number with Alt held
  // throughout: 1Ch is 28, hence 50h for 2 and 48h for 8, and 7Fh is 127.
  const Case cases[] = {
      {'a', {0x1E, 0x1E | kUp}},
      {'?', {0x2A, 0x35, 0x35 | kUp, 0x2A | kUp}},
      {' ', {0x39, 0x39 | kUp}},
      {0x01, {0x1D, 0x1E, 0x1E | kUp, 0x1D | kUp}},  // Ctrl-A
      {0x0A, {0x1D, 0x24, 0x24 | kUp, 0x1D | kUp}},  // Ctrl-J
      {0x0D, {0x1C, 0x1C | kUp}},                    // Enter
      {0x08, {0x0E, 0x0E | kUp}},                    // Backspace
      {0x09, {0x0F, 0x0F | kUp}},                    // Tab
      {0x1B, {0x01, 0x01 | kUp}},                    // Esc
      // é (82h): Alt with 1, 3, 0 on the keypad (not the grey keys).
      {0x82, {0x38, 0x4F, 0x4F | kUp, 0x51, 0x51 | kUp, 0x52, 0x52 | kUp, 0x38 | kUp}},
      {0x1C, {0x38, 0x50, 0x50 | kUp, 0x48, 0x48 | kUp, 0x38 | kUp}},
      {0x7F, {0x38, 0x4F, 0x4F | kUp, 0x50, 0x50 | kUp, 0x47, 0x47 | kUp, 0x38 | kUp}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(EventsForCharacter(c.ch)), c.codes) << int{c.ch};
}

TEST(KeyStrokes, OnlyPrintableAsciiHasAStroke) {
  // 1Fh and 7Fh lie just outside the printable range, 20h to 7Eh. Enter (0Dh) is refused here even
  // though EventsForCharacter can type it.
  for (int ch : {0x00, 0x0D, 0x1F, 0x7F, 0x80, 0xFF}) {
    EXPECT_FALSE(vpc::StrokeForAscii(static_cast<uint8_t>(ch))) << ch;
  }
}

// Every code page 437 character but NUL, typed on the machine, arrives as
// itself: the printable ones with their key's scan code, the others by
// Ctrl or Alt + keypad.
TEST(KeyStrokes, EveryCharacterArrivesAsTyped) {
  // One machine serves the whole loop, so a modifier left down after one character would spoil
  // those that follow.
  vpc::HeadlessPc pc;
  for (int ch = 1; ch < 256; ++ch) {
    pc.Type(vpc::KeyScript().Events(EventsForCharacter(static_cast<uint8_t>(ch)), "ch"));
    vpc::Registers r;
    r.set_ah(0x00);
    pc.pc().Int(0x16, r);
    EXPECT_EQ(r.al(), ch) << ch;
    // Characters typed through Ctrl or the keypad have no stroke, so their scan code is not
    // compared here.
    if (auto stroke = vpc::StrokeForAscii(static_cast<uint8_t>(ch))) {
      EXPECT_EQ(r.ah(), stroke->scan) << ch;
    }
    if (ch >= 0x80) {
      EXPECT_EQ(r.ah(), 0) << ch;
    }
  }
  // Each pass reads one word, so an empty buffer at the end shows that no character produced a
  // second one.
  EXPECT_TRUE(pc.pc().keyboard().BufferedWords().empty());
}

struct NameCase {
  const char* name;
  std::optional<KeyStroke> stroke;
};

bool Same(const std::optional<KeyStroke>& a, const std::optional<KeyStroke>& b) {
  // Two missing strokes count as equal and one missing stroke as a difference; past this line both
  // can be dereferenced.
  if (!a || !b) return a.has_value() == b.has_value();
  return a->scan == b->scan && a->extended == b->extended && a->shift == b->shift &&
         a->ctrl == b->ctrl && a->alt == b->alt;
}

TEST(KeyStrokes, StrokeByName) {
  // Case is ignored in names and after a prefix, so Alt-E carries no Shift, but a lone Y does need
  // it. In Alt-- the last hyphen is the key, whereas Alt- has no key left and gives nothing. Kp7
  // lacks the E0h flag that sets the grey keys apart.
  const NameCase cases[] = {
      {"Esc", KeyStroke{0x01}},
      {"ENTER", KeyStroke{0x1C}},
      {"tab", KeyStroke{0x0F}},
      {"Shift-Tab", KeyStroke{0x0F, false, true}},
      {"Backspace", KeyStroke{0x0E}},
      {"Space", KeyStroke{0x39}},
      {"Up", KeyStroke{0x48, true}},
      {"ctrl-right", KeyStroke{0x4D, true, false, true}},
      {"PgDn", KeyStroke{0x51, true}},
      {"Del", KeyStroke{0x53, true}},
      {"F1", KeyStroke{0x3B}},
      {"f10", KeyStroke{0x44}},
      {"F12", KeyStroke{0x58}},
      {"Alt-E", KeyStroke{0x12, false, false, false, true}},
      {"alt-e", KeyStroke{0x12, false, false, false, true}},
      {"Alt-=", KeyStroke{0x0D, false, false, false, true}},
      {"Alt--", KeyStroke{0x0C, false, false, false, true}},
      {"Ctrl-Alt-X", KeyStroke{0x2D, false, false, true, true}},
      {"a", KeyStroke{0x1E}},
      {"Y", KeyStroke{0x15, false, true}},
      {"?", KeyStroke{0x35, false, true}},
      {"-", KeyStroke{0x0C}},
      {"Kp7", KeyStroke{0x47}},
      {"KpEnter", KeyStroke{0x1C, true}},
      {"Break", KeyStroke{0x46, true, false, true}},
      {"Nope", std::nullopt},
      {"", std::nullopt},
      {"Alt-", std::nullopt},
      {"F13", std::nullopt},
      {"F0", std::nullopt},
      {"Ctrl-Nope", std::nullopt},
      {"ab", std::nullopt},
      {"Meta-A", std::nullopt},
  };
  for (const NameCase& c : cases) EXPECT_TRUE(Same(StrokeByName(c.name), c.stroke)) << c.name;
}

}  // namespace
}  // namespace vantorel
