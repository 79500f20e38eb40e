// The terminal input decoder: byte strings in, keys and replies out, the
// same for every way the bytes are split between reads.
#include "platform/terminal/input_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/terminal_key_builders.hpp"

namespace vantorel::vpc::term {

// Internal linkage: other tests may print these types their own way.
static void PrintTo(const TerminalKey& key, std::ostream* os) {
  static constexpr const char* kActions[] = {"press", "repeat", "release"};
  *os << "{" << kActions[static_cast<int>(key.action)];
  if (key.stroke) {
    char scan[8];
    std::snprintf(scan, sizeof scan, "%02X", key.stroke->scan);
    *os << " scan " << scan << (key.stroke->extended ? " grey" : "")
        << (key.stroke->shift ? " shift" : "") << (key.stroke->ctrl ? " ctrl" : "")
        << (key.stroke->alt ? " alt" : "");
  } else {
    *os << " no key";
  }
  if (key.character != 0) *os << " char " << static_cast<int>(key.character);
  if (key.modifier_only) *os << " modifier only";
  if (key.pasted) *os << " pasted";
  if (key.keypad_digit) *os << " keypad digit";
  *os << "}";
}

static void PrintTo(const TerminalReply& reply, std::ostream* os) {
  static constexpr const char* kKinds[] = {"kitty keyboard", "sync output", "device attributes"};
  *os << "{reply " << kKinds[static_cast<int>(reply.kind)] << " " << reply.value << "}";
}

}  // namespace vantorel::vpc::term

namespace vantorel {
namespace {

using namespace std::string_literals;
using vpc::KeyStroke;
using vpc::StrokeByName;
using vpc::term::InputDecoder;
using vpc::term::InputEvent;
using vpc::term::KeySequences;
using vpc::term::TerminalKey;
using vpc::term::TerminalReply;
using Events = std::vector<InputEvent>;
using namespace vantorel::test;
using Reply = TerminalReply::Kind;

TerminalKey Released(TerminalKey key) {
  key.action = Action::kRelease;
  return key;
}

// What an xterm description lists in keypad-transmit mode.
KeySequences XtermKeys() {
  const std::pair<const char*, const char*> keys[] = {
      {"\x1bOA", "Up"},
      {"\x1bOB", "Down"},
      {"\x1bOC", "Right"},
      {"\x1bOD", "Left"},
      {"\x1bOH", "Home"},
      {"\x1bOF", "End"},
      {"\x1b[5~", "PgUp"},
      {"\x1b[6~", "PgDn"},
      {"\x1b[2~", "Ins"},
      {"\x1b[3~", "Del"},
      {"\x1b[Z", "Shift-Tab"},
      {"\x7f", "Backspace"},
      {"\x1bOP", "F1"},
      {"\x1bOQ", "F2"},
      {"\x1bOR", "F3"},
      {"\x1bOS", "F4"},
      {"\x1b[15~", "F5"},
      {"\x1b[17~", "F6"},
      {"\x1b[18~", "F7"},
      {"\x1b[19~", "F8"},
      {"\x1b[20~", "F9"},
      {"\x1b[21~", "F10"},
      {"\x1b[23~", "F11"},
      {"\x1b[24~", "F12"},
      {"\x1b[1;2P", "Shift-F1"},
      {"\x1b[1;2D", "Shift-Left"},
      {"\x1b[1;5C", "Ctrl-Right"},
  };
  KeySequences out;
  for (const auto& [bytes, name] : keys) out.emplace_back(bytes, Stroke(name));
  return out;
}

Events Decode(const KeySequences& keys, const std::vector<std::string_view>& reads) {
  InputDecoder decoder(keys);
  Events events;
  for (std::string_view read : reads) {
    for (InputEvent& e : decoder.Feed(read)) events.push_back(std::move(e));
  }
  for (InputEvent& e : decoder.Flush()) events.push_back(std::move(e));
  EXPECT_FALSE(decoder.HasPending());
  return events;
}

// Whole, one byte at a time, and cut once at every point: the same events.
void ExpectDecodes(const KeySequences& keys, std::string_view bytes, const Events& expected) {
  EXPECT_EQ(Decode(keys, {bytes}), expected) << "whole";
  std::vector<std::string_view> bytewise;
  for (size_t i = 0; i < bytes.size(); ++i) bytewise.push_back(bytes.substr(i, 1));
  EXPECT_EQ(Decode(keys, bytewise), expected) << "byte by byte";
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    EXPECT_EQ(Decode(keys, {bytes.substr(0, cut), bytes.substr(cut)}), expected)
        << "cut after " << cut << " bytes";
  }
}

struct DecodeCase {
  std::string bytes;
  Events expected;
};

std::string Printable(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

void ExpectTable(const KeySequences& keys, const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(Printable(c.bytes));
    ExpectDecodes(keys, c.bytes, c.expected);
  }
}

// Keys that terminals send in the same bytes whether or not their
// description lists them: the decoder knows the common forms itself.
const std::vector<DecodeCase> kCommonKeys = {
    {"a", {Key("a")}},
    {"A", {Key("A")}},
    {"~ 1!", {Key("~"), Key("Space"), Key("1"), Key("!")}},
    {"\xc3\xa9", {Char(0x82)}},      // é
    {"\xe2\x95\x94", {Char(0xC9)}},  // ╔
    {"\xe2\x82\xac"
     "x",
     {Key("x")}},                              // € has no code page 437 code
    {"\xc3x\xff\x80y", {Key("x"), Key("y")}},  // bytes that are no UTF-8
    {"\r", {Key("Enter")}},
    {"\t", {Key("Tab")}},
    {"\x1b[Z", {Key("Shift-Tab")}},
    {"\x7f", {Key("Backspace")}},
    {"\x1b", {Key("Esc")}},
    {"\x1b\x1b", {Key("Esc"), Key("Esc")}},
    {"\x1b\x1b[A", {Key("Esc"), Key("Up")}},
    // The cursor block, in the CSI and the SS3 forms.
    {"\x1b[A\x1b[B\x1b[C\x1b[D", {Key("Up"), Key("Down"), Key("Right"), Key("Left")}},
    {"\x1bOA\x1bOB\x1bOC\x1bOD", {Key("Up"), Key("Down"), Key("Right"), Key("Left")}},
    {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {Key("Home"), Key("Home"), Key("Home"), Key("Home")}},
    {"\x1b[F\x1bOF\x1b[4~\x1b[8~", {Key("End"), Key("End"), Key("End"), Key("End")}},
    {"\x1b[5~\x1b[6~", {Key("PgUp"), Key("PgDn")}},
    {"\x1b[2~\x1b[3~", {Key("Ins"), Key("Del")}},
    // F1-F10: SS3 P-S, CSI n ~, and the Linux console's ESC [ [ A-E.
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", {Key("F1"), Key("F2"), Key("F3"), Key("F4")}},
    {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     {Key("F1"), Key("F2"), Key("F3"), Key("F4"), Key("F5")}},
    {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {Key("F6"), Key("F7"), Key("F8"), Key("F9"), Key("F10")}},
    {"\x1b[23~\x1b[24~", {Key("F11"), Key("F12")}},
    {"\x1b[[A\x1b[[E", {Key("F1"), Key("F5")}},
    // Modifiers: 1 + (1 Shift, 2 Alt, 4 Ctrl).
    {"\x1b[1;5A\x1b[1;3D\x1b[1;6C", {Key("Ctrl-Up"), Key("Alt-Left"), Key("Shift-Ctrl-Right")}},
    {"\x1b[1;2P\x1b[1;5S\x1b[15;3~", {Key("Shift-F1"), Key("Ctrl-F4"), Key("Alt-F5")}},
    {"\x1b[3;5~\x1b[1;2D", {Key("Ctrl-Del"), Key("Shift-Left")}},
    // ESC before a character is Alt.
    {"\x1b"
     "e\x1b"
     "E\x1b=\x1b"
     "1\x1b-",
     {Key("Alt-E"), Key("Alt-E"), Key("Alt-="), Key("Alt-1"), Key("Alt--")}},
    {"\x1b\r\x1b\x7f\x1b\x01", {Key("Alt-Enter"), Key("Alt-Backspace"), Key("Ctrl-Alt-A")}},
    {"\x1bO", {Key("Alt-O")}},
    {"\x1b[", {Key("Alt-[")}},
    {"\x1b[\x1b[A", {Key("Alt-["), Key("Up")}},
    {"\x1b\xc3\xa9", {Char(0x82)}},
    // Control bytes are Ctrl with the key that gives them on a PC.
    {"\x01\x1a\x08\n", {Key("Ctrl-A"), Key("Ctrl-Z"), Key("Ctrl-H"), Key("Ctrl-J")}},
    {"\x00\x1c\x1d\x1e\x1f"s,
     {Key("Ctrl-2"), Key("Ctrl-\\"), Key("Ctrl-]"), Key("Ctrl-6"), Key("Ctrl--")}},
    // Unknown sequences and replies nobody asked for vanish whole.
    {"\x1b[99~a\x1bOzb\x1b[12;40Rc", {Key("a"), Key("b"), Key("c")}},
    {"\x1b[>1;4000;15c\x1b[?1;2$y\x1b[?1;2;3xd", {Key("d")}},
    {"\x1b[12", {}},  // cut short, then nothing more came
    {"\x1b[201~e", {Key("e")}},
    // Pastes: text, with line ends as Enter.
    {"\x1b[200~aB\r\nc\nd\re\tf\x01\x7f\x1b[31m\xc3\xa9\x1b[201~x",
     {Pasted("a"), Pasted("B"), Pasted("Enter"), Pasted("c"), Pasted("Enter"), Pasted("d"),
      Pasted("Enter"), Pasted("e"), Pasted("Tab"), Pasted("f"), Pasted("["), Pasted("3"),
      Pasted("1"), Pasted("m"), PastedChar(0x82), Key("x")}},
    {"\x1b[200~\r\x1b[201~\x1b", {Pasted("Enter"), Key("Esc")}},
    {"\x1b[200~\x1b[20x\x1b[201~", {Pasted("["), Pasted("2"), Pasted("0"), Pasted("x")}},
    // The kitty keyboard protocol.
    {"\x1b[97;;97u\x1b[97;1:2;97u\x1b[97;1:3u", {Key("a"), Repeat("a"), Release("a")}},
    {"\x1b[97;2;65u\x1b[49;2;33u", {Key("A"), Key("!")}},
    {"\x1b[97;5u\x1b[101;3u\x1b[61;3u\x1b[101;4u",
     {Key("Ctrl-A"), Key("Alt-E"), Key("Alt-="), Key("Shift-Alt-E")}},
    {"\x1b[97u", {Key("a")}},  // no text reported: the key number
    {"\x1b[233;;233u\x1b[233;1:3u", {Char(0x82), Released(Char(0x82))}},
    {"\x1b[27u\x1b[13u\x1b[9;2u\x1b[127u\x1b[13;5u",
     {Key("Esc"), Key("Enter"), Key("Shift-Tab"), Key("Backspace"), Key("Ctrl-Enter")}},
    {"\x1b[A\x1b[1;1:2A\x1b[1;1:3A", {Key("Up"), Repeat("Up"), Release("Up")}},
    {"\x1b[3;5:2~\x1b[3;5:3~\x1b[P\x1b[1;1:3P",
     {Repeat("Ctrl-Del"), Release("Ctrl-Del"), Key("F1"), Release("F1")}},
    {"\x1b[57441;2u\x1b[57441;1:3u\x1b[57447;2u",
     {Modifier(0x2A, false), Modifier(0x2A, false, Action::kRelease), Modifier(0x36, false)}},
    {"\x1b[57442;5u\x1b[57448;5u\x1b[57443;3u\x1b[57449;3:3u",
     {Modifier(0x1D, false), Modifier(0x1D, true), Modifier(0x38, false),
      Modifier(0x38, true, Action::kRelease)}},
    // Caps Lock and Num Lock are keys (with the lock state in the
    // modifiers once on); Super is no PC key.
    {"\x1b[57358u\x1b[57358;65:3u\x1b[57360;65u\x1b[57360;193:3u\x1b[57444;9ua",
     {Key("CapsLock"), Release("CapsLock"), Key("NumLock"), Release("NumLock"), Key("a")}},
    // The keypad: a digit or the point typed as such stays the keypad key.
    {"\x1b[57399;;48u\x1b[57399;3u\x1b[57414u\x1b[57417u",
     {KeypadDigit("Kp0"), Key("Alt-Kp0"), Key("KpEnter"), Key("Left")}},
    {"\x1b[57400;129;49u\x1b[57400;129:3u\x1b[57409;;46u\x1b[57408;;57u",
     {KeypadDigit("Kp1"), Released(KeypadDigit("Kp1")), KeypadDigit("Kp."), KeypadDigit("Kp9")}},
    // A layout whose keypad point types a comma: the comma typed.
    {"\x1b[57409;;44u", {Key(",")}},
    // The keypad in application mode: SS3 p-y and n the digits and point.
    {"\x1bOp\x1bOq\x1bOu\x1bOy\x1bOn",
     {KeypadDigit("Kp0"), KeypadDigit("Kp1"), KeypadDigit("Kp5"), KeypadDigit("Kp9"),
      KeypadDigit("Kp.")}},
    {"\x1bOM\x1bOk\x1bOm\x1bOj\x1bOo\x1bOl\x1bOX",
     {Key("KpEnter"), Key("Kp+"), Key("Kp-"), Key("Kp*"), Key("Kp/"), Key(","), Key("=")}},
    {"\x1b[97;;97:98u", {Key("a"), Char('b')}},
    // A release names the key its press gave, though the modifiers changed:
    // Shift-7 typing "/" on a German layout, Shift let go first.
    {"\x1b[55;2;47u\x1b[55;1:3u", {Key("/"), Release("/")}},
    // Answers to the start-up queries.
    {"\x1b[?27u\x1b[?0u",
     {TerminalReply{Reply::kKittyKeyboard, 27}, TerminalReply{Reply::kKittyKeyboard, 0}}},
    {"\x1b[?2026;2$y\x1b[?2026;0$y",
     {TerminalReply{Reply::kSyncOutputMode, 2}, TerminalReply{Reply::kSyncOutputMode, 0}}},
    {"\x1b[?62;22c\x1b[?1;2c",
     {TerminalReply{Reply::kDeviceAttributes, 62}, TerminalReply{Reply::kDeviceAttributes, 1}}},
};

TEST(InputDecoder, CommonKeysWithTheirDescription) {
  ExpectTable(XtermKeys(), kCommonKeys);
}

TEST(InputDecoder, CommonKeysWithoutADescription) {
  ExpectTable({}, kCommonKeys);
}

// The cursor's position asked for at start: the first CSI row ; column R is
// its report, even on row 1, where it reads like F3 with modifiers; one
// after it is the key again.
TEST(InputDecoder, ACursorReportAskedForIsAReplyAndNotF3) {
  InputDecoder asked({});
  asked.ExpectCursorReport();
  const std::vector<InputEvent> events = asked.Feed("a\x1b[1;5R\x1b[1;5R");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(std::get<TerminalKey>(events[0]), Key("a"));
  EXPECT_EQ(std::get<TerminalReply>(events[1]),
            (TerminalReply{TerminalReply::Kind::kCursorPosition, 5}));
  EXPECT_EQ(std::get<TerminalKey>(events[2]), Key("Ctrl-F3"));
  InputDecoder not_asked({});
  const std::vector<InputEvent> key = not_asked.Feed("\x1b[1;5R");
  ASSERT_EQ(key.size(), 1u);
  EXPECT_EQ(std::get<TerminalKey>(key[0]), Key("Ctrl-F3"));
}

// The attributes' answer comes after the cursor report: a terminal that
// answered them without the report will not send it, and the next
// CSI 1 ; m R is the key.
TEST(InputDecoder, TheAttributesAnswerEndsTheWaitForACursorReport) {
  InputDecoder asked({});
  asked.ExpectCursorReport();
  const std::vector<InputEvent> events = asked.Feed("\x1b[?1;2c\x1b[1;5R");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<TerminalReply>(events[0]),
            (TerminalReply{TerminalReply::Kind::kDeviceAttributes, 1}));
  EXPECT_EQ(std::get<TerminalKey>(events[1]), Key("Ctrl-F3"));
}

TEST(InputDecoder, BackspaceIsWhatTheDescriptionSays) {
  ExpectTable(XtermKeys(),
              {{"\x7f\x08\x1b\x08", {Key("Backspace"), Key("Ctrl-H"), Key("Alt-Ctrl-H")}}});
  const KeySequences ctrl_h = {{"\x08", Stroke("Backspace")}};
  ExpectTable(ctrl_h,
              {{"\x7f\x08\x1b\x08", {Key("Backspace"), Key("Backspace"), Key("Alt-Backspace")}}});
}

TEST(InputDecoder, DescriptionSequencesComeFirstLongestFirst) {
  // rxvt's Ctrl-Up is SS3 a, which no common form knows.
  const KeySequences keys = {
      {"\x1bOa", Stroke("Ctrl-Up")}, {"\x1b[1", Stroke("F11")}, {"\x1b[1;5A", Stroke("F12")}};
  ExpectTable(keys, {
                        {"\x1bOa", {Key("Ctrl-Up")}},
                        {"\x1b[1;5A", {Key("F12")}},
                        {"\x1b[1;2A", {Key("F11"), Key(";"), Key("2"), Key("A")}},
                        {"\x1b[1", {Key("F11")}},
                    });
}

// A lone ESC is told from an Alt prefix by whether more bytes follow at
// once: Feed never decides it, Flush does.
TEST(InputDecoder, EscWaitsForFlush) {
  InputDecoder decoder(XtermKeys());
  EXPECT_TRUE(decoder.Feed("\x1b").empty());
  EXPECT_TRUE(decoder.HasPending());
  EXPECT_EQ(decoder.Feed("e"), Events{Key("Alt-E")});
  EXPECT_FALSE(decoder.HasPending());

  EXPECT_TRUE(decoder.Feed("\x1b").empty());
  EXPECT_EQ(decoder.Flush(), Events{Key("Esc")});
  EXPECT_EQ(decoder.Feed("e"), Events{Key("e")});

  EXPECT_TRUE(decoder.Feed("\x1b[1;").empty());
  EXPECT_TRUE(decoder.HasPending());
  EXPECT_EQ(decoder.Feed("5A"), Events{Key("Ctrl-Up")});
  EXPECT_TRUE(decoder.Feed("\xc3").empty());
  EXPECT_EQ(decoder.Feed("\xa9"), Events{Char(0x82)});
}

// Inside a paste nothing depends on time: the end marker always comes, so
// a read that stops in the middle of it waits for the rest.
TEST(InputDecoder, PasteEndCutByAPause) {
  InputDecoder decoder({});
  EXPECT_EQ(decoder.Feed("\x1b[200~a\x1b[20"), Events{Pasted("a")});
  EXPECT_FALSE(decoder.HasPending());
  EXPECT_TRUE(decoder.Flush().empty());
  EXPECT_EQ(decoder.Feed("1~\x1b"), Events{});
  EXPECT_TRUE(decoder.HasPending());
  EXPECT_EQ(decoder.Flush(), Events{Key("Esc")});
}

// A paste whose end marker never comes (a broken terminal or link) ends
// when the host says no byte came for the paste's quiet time: what was
// pasted stays pasted, and the keys after it are keys again. The bytes
// before the quiet time are split at every point, and a pause (Flush)
// comes before the quiet time; the same events.
TEST(InputDecoder, APasteWithoutItsEndMarkerEndsWhenTheInputFallsQuiet) {
  struct Case {
    const char* name;
    std::string before;  // read before the quiet time
    Events through_quiet;
    std::string after;  // read after it, then flushed
    Events later;
  };
  const Case cases[] = {
      {"Esc works again", "\x1b[200~ab", {Pasted("a"), Pasted("b")}, "\x1b", {Key("Esc")}},
      {"sequence keys work again",
       "\x1b[200~a",
       {Pasted("a")},
       "\x1b[A\x1bOP",
       {Key("Up"), Key("F1")}},
      {"a CR at the end is the paste's last line end",
       "\x1b[200~a\r",
       {Pasted("a"), Pasted("Enter")},
       "\r",
       {Key("Enter")}},
      {"an ESC that waited for the end marker is Esc",
       "\x1b[200~a\x1b",
       {Pasted("a"), Key("Esc")},
       "b",
       {Key("b")}},
      {"a cut end marker is dropped", "\x1b[200~a\x1b[20", {Pasted("a")}, "x", {Key("x")}},
      {"a cut character is dropped", "\x1b[200~\xc3", {}, "e", {Key("e")}},
      {"the next paste ends at its marker",
       "\x1b[200~a",
       {Pasted("a")},
       "\x1b[200~b\x1b[201~\x1b",
       {Pasted("b"), Key("Esc")}},
      {"a paste that ended is not touched",
       "\x1b[200~a\x1b[201~b",
       {Pasted("a"), Key("b")},
       "\x1b",
       {Key("Esc")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t cut = 0; cut <= c.before.size(); ++cut) {
      SCOPED_TRACE("cut after " + std::to_string(cut));
      InputDecoder decoder({});
      Events events;
      for (std::string_view read :
           {std::string_view(c.before).substr(0, cut), std::string_view(c.before).substr(cut)}) {
        for (InputEvent& e : decoder.Feed(read)) events.push_back(std::move(e));
      }
      for (InputEvent& e : decoder.Flush()) events.push_back(std::move(e));
      for (InputEvent& e : decoder.PasteQuiet()) events.push_back(std::move(e));
      EXPECT_EQ(events, c.through_quiet);
      EXPECT_FALSE(decoder.InPaste());
      EXPECT_FALSE(decoder.HasPending());
      Events later = decoder.Feed(c.after);
      for (InputEvent& e : decoder.Flush()) later.push_back(std::move(e));
      EXPECT_EQ(later, c.later);
    }
  }
  // Outside a paste the quiet time leaves a held-back ESC to Flush.
  InputDecoder decoder({});
  EXPECT_TRUE(decoder.Feed("\x1b").empty());
  EXPECT_TRUE(decoder.PasteQuiet().empty());
  EXPECT_TRUE(decoder.HasPending());
  EXPECT_EQ(decoder.Flush(), Events{Key("Esc")});
}

}  // namespace
}  // namespace vantorel
