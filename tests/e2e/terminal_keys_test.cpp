// The terminal's keys reach the virtual PC as key events: the probe shows
// each key word the BIOS buffer gives (rows 0-11, sixteen a row) and each
// scan code byte the keyboard interrupt sees (from row 12, twenty-six a row).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e_paths.hpp"

namespace vantorel::test {
namespace {

std::string WordShown(const PtyTerminal& t, int index) {
  const std::string row = t.RowText(index / 16) + std::string(80, ' ');
  return row.substr(static_cast<size_t>(index % 16 * 5), 4);
}

std::string Hex4(unsigned word) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", word);
  return buffer;
}

// Every scan code byte shown so far, in order, as one string "1E 9E ...".
std::string ScansShown(const PtyTerminal& t) {
  std::string out;
  for (int row = 12; row < 25; ++row) {
    const std::string text = t.RowText(row);
    if (text.empty()) break;
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

struct KeyCase {
  const char* name;
  std::string bytes;
  unsigned word;
};

TEST(TerminalKeys, EveryKeyReachesTheBiosBufferAsItsCharacterAndScanCode) {
  const std::vector<KeyCase> keys = {
      {"a", "a", 0x1E61},
      {"A", "A", 0x1E41},
      {"1", "1", 0x0231},
      {"space", " ", 0x3920},
      {"?", "?", 0x353F},
      {"é", "\xc3\xa9", 0x0082},
      {"Enter", "\r", 0x1C0D},
      {"Tab", "\t", 0x0F09},
      {"Shift-Tab", "\x1b[Z", 0x0F00},
      {"Backspace", "\x7f", 0x0E08},
      {"Esc", "\x1b", 0x011B},
      {"Up", "\x1bOA", 0x4800},
      {"Down", "\x1bOB", 0x5000},
      {"Left", "\x1bOD", 0x4B00},
      {"Right", "\x1bOC", 0x4D00},
      {"Home", "\x1bOH", 0x4700},
      {"End", "\x1bOF", 0x4F00},
      {"PgUp", "\x1b[5~", 0x4900},
      {"PgDn", "\x1b[6~", 0x5100},
      {"Ins", "\x1b[2~", 0x5200},
      {"Del", "\x1b[3~", 0x5300},
      {"F1", "\x1bOP", 0x3B00},
      {"F2", "\x1bOQ", 0x3C00},
      {"F3", "\x1bOR", 0x3D00},
      {"F4", "\x1bOS", 0x3E00},
      {"F5", "\x1b[15~", 0x3F00},
      {"F6", "\x1b[17~", 0x4000},
      {"F7", "\x1b[18~", 0x4100},
      {"F8", "\x1b[19~", 0x4200},
      {"F9", "\x1b[20~", 0x4300},
      {"F10", "\x1b[21~", 0x4400},
      {"Alt-E",
       "\x1b"
       "e",
       0x1200},
      {"Alt-X", "\x1bx", 0x2D00},
      {"Alt-=", "\x1b=", 0x8300},
      {"Ctrl-A", "\x01", 0x1E01},
      {"Ctrl-C", "\x03", 0x2E03},
      {"Ctrl-Right", "\x1b[1;5C", 0x7400},
      // The keypad in application mode: its own keys, typing their characters.
      {"keypad 1", "\x1bOq", 0x4F31},
      {"keypad 0", "\x1bOp", 0x5230},
      {"keypad point", "\x1bOn", 0x532E},
  };
  PtyTerminal t(ProgramOptions("terminal_probe", {"keys", std::to_string(keys.size())}));
  ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(50)));
  for (size_t i = 0; i < keys.size(); ++i) {
    t.Type(keys[i].bytes);
    // One key at a time: the next is typed once this one has arrived, so a
    // lone Esc is followed by nothing at once.
    EXPECT_TRUE(t.WaitUntil([&] { return WordShown(t, static_cast<int>(i)) != "    "; }))
        << keys[i].name;
    EXPECT_EQ(WordShown(t, static_cast<int>(i)), Hex4(keys[i].word)) << keys[i].name;
  }
  EXPECT_TRUE(t.WaitExit().has_value());
}

TEST(TerminalKeys, WithoutReleaseEventsAKeyIsReleasedWhenItStopsRepeating) {
  PtyTerminal t(ProgramOptions("terminal_probe", {"keys", "3"}));
  ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(50)));
  t.Type("A");
  // Shift down, A down; then, with no repeat, A up and Shift up.
  EXPECT_TRUE(t.WaitUntil([&] { return ScansShown(t) == "2A 1E 9E AA"; })) << ScansShown(t);
  // A key repeated by the terminal is held: makes without breaks between.
  t.Type("bbb");
  EXPECT_TRUE(t.WaitUntil([&] { return ScansShown(t) == "2A 1E 9E AA 30 30 30 B0"; }))
      << ScansShown(t);
}

TEST(TerminalKeys, WithTheKittyProtocolReleasesComeWhenTheTerminalReportsThem) {
  PtyOptions options = ProgramOptions("terminal_probe", {"keys", "2"});
  options.kitty_keyboard = true;
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return t.KittyKeyboardPushed(); }));
  t.Type("\x1b[97;1;97u");  // a pressed
  ASSERT_TRUE(t.WaitUntil([&] { return WordShown(t, 0) == "1E61"; })) << t.RowText(0);
  t.Pump(std::chrono::milliseconds(700));  // longer than the typematic delay
  EXPECT_EQ(ScansShown(t), "1E");
  t.Type("\x1b[97;1:3u");  // a released
  EXPECT_TRUE(t.WaitUntil([&] { return ScansShown(t) == "1E 9E"; })) << ScansShown(t);
  // Esc is a key of its own in this protocol, with no wait for more bytes.
  t.Type("\x1b[27u");
  EXPECT_TRUE(t.WaitUntil([&] { return WordShown(t, 1) == "011B"; })) << t.RowText(0);
  EXPECT_TRUE(t.WaitExit().has_value());
  EXPECT_FALSE(t.KittyKeyboardPushed());
}

TEST(TerminalKeys, WithTheKittyProtocolTheKeypadAndTheLockKeysAreKeysOfTheirOwn) {
  PtyOptions options = ProgramOptions("terminal_probe", {"keys", "3"});
  options.kitty_keyboard = true;
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return t.KittyKeyboardPushed(); }));
  t.Type("\x1b[57400;129;49u\x1b[57400;129:3u");  // keypad 1, Num Lock on
  ASSERT_TRUE(t.WaitUntil([&] { return WordShown(t, 0) == "4F31"; })) << t.RowText(0);
  t.Type("\x1b[57358u\x1b[57358;65:3u");  // Caps Lock
  t.Type("\x1b[97;65;65u\x1b[97;65:3u");  // a, typing A with Caps Lock on
  ASSERT_TRUE(t.WaitUntil([&] { return WordShown(t, 1) == "1E41"; })) << t.RowText(0);
  t.Type("\x1b[57360;65u\x1b[57360;65:3u");     // Num Lock
  t.Type("\x1b[57409;65;46u\x1b[57409;65:3u");  // the keypad point
  ASSERT_TRUE(t.WaitUntil([&] { return WordShown(t, 2) == "532E"; })) << t.RowText(0);
  EXPECT_EQ(ScansShown(t), "4F CF 3A BA 1E 9E 45 C5 53 D3");
  EXPECT_TRUE(t.WaitExit().has_value());
}

TEST(TerminalKeys, PastedTextArrivesAsTypedKeysEvenBeyondTheBufferSize) {
  const std::string text = "Pasted help text, longer than the key buffer.";
  PtyTerminal t(ProgramOptions("terminal_probe", {"keys", std::to_string(text.size() + 1)}));
  ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(50)));
  t.Type("\x1b[200~" + text + "\n\x1b[201~");
  ASSERT_TRUE(t.WaitUntil([&] { return WordShown(t, static_cast<int>(text.size())) != "    "; }));
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(WordShown(t, static_cast<int>(i)).substr(2),
              Hex4(static_cast<uint8_t>(text[i])).substr(2))
        << i;
  }
  EXPECT_EQ(WordShown(t, static_cast<int>(text.size())), "1C0D");
}

TEST(TerminalKeys, APasteWhoseEndMarkerIsLostEndsWhenTheInputFallsQuiet) {
  PtyTerminal t(ProgramOptions("terminal_probe", {"keys", "4"}));
  ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(50)));
  t.Type("\x1b[200~ab");  // the end marker never comes
  ASSERT_TRUE(t.WaitUntil([&] { return WordShown(t, 1) == "3062"; })) << t.RowText(0);
  t.Pump(std::chrono::milliseconds(700));  // longer than the paste's quiet time
  // Esc and a sequence key are keys again.
  t.Type("\x1b");
  EXPECT_TRUE(t.WaitUntil([&] { return WordShown(t, 2) == "011B"; })) << t.RowText(0);
  t.Type("\x1bOA");
  EXPECT_TRUE(t.WaitUntil([&] { return WordShown(t, 3) == "4800"; })) << t.RowText(0);
  EXPECT_TRUE(t.WaitExit().has_value());
}

// The terminal's answers to the start-up queries come only after the
// program has taken its first key (a slow link): they are still taken, the
// kitty protocol pushed and the cursor's column in the shell's line noted,
// and none of them reaches the program as a key (the cursor report on row 1
// would read as F3).
TEST(TerminalKeys, AnswersThatComeLateAreTakenAndNotTyped) {
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", "printf 'mid-line'; exec \"$0\" keys 3",
                  BinPath("terminal_probe")};
  options.kitty_keyboard = true;
  options.replies = PtyOptions::Replies::kHeld;
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return t.AltScreen(); }));
  t.Type("a");
  ASSERT_TRUE(t.WaitUntil([&] { return WordShown(t, 0) == "1E61"; })) << t.RowText(0);
  EXPECT_FALSE(t.KittyKeyboardPushed());
  t.SendHeldReplies();
  ASSERT_TRUE(t.WaitUntil([&] { return t.KittyKeyboardPushed(); }));
  t.Type("\x1b[98;1;98u\x1b[98;1:3u");  // b pressed and released
  // a let go when the protocol came on, then b, and nothing between.
  EXPECT_TRUE(t.WaitUntil([&] { return ScansShown(t) == "1E 9E 30 B0"; })) << ScansShown(t);
  EXPECT_EQ(WordShown(t, 1), "3062");
  t.Type("\x1b[99;1;99u\x1b[99;1:3u");  // c ends the probe
  ASSERT_TRUE(t.WaitExit().has_value());
  ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(100)));
  ExpectTerminalGivenBack(t);
  EXPECT_FALSE(t.KittyKeyboardPushed());
  // The lines left behind start a line of their own after the shell's.
  EXPECT_EQ(t.RowText(0), "mid-line");
  EXPECT_EQ(t.RowText(1).find("1E61 3062 2E63"), 0u) << t.RowText(1);
}

// A terminal that answers none of the queries: the program goes on without
// them, its keys are taken, the kitty protocol is never pushed, and the
// terminal is given back as it was.
TEST(TerminalKeys, WithoutAnswersTheProgramGoesOnAsInATerminalWithoutTheirFeatures) {
  PtyOptions options = ProgramOptions("terminal_probe", {"keys", "1"});
  options.kitty_keyboard = true;
  options.replies = PtyOptions::Replies::kNever;
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return t.AltScreen(); }));
  t.Type("a");
  ASSERT_TRUE(t.WaitExit().has_value());
  EXPECT_EQ(WordShown(t, 0), "1E61");
  ASSERT_TRUE(t.WaitForQuiet(std::chrono::milliseconds(100)));
  ExpectTerminalGivenBack(t);
  EXPECT_EQ(t.Output().find("\x1b[>"), std::string::npos);  // no push of the kitty protocol
  EXPECT_EQ(t.RowText(0).find("1E61"), 0u) << t.RowText(0);
}

}  // namespace
}  // namespace vantorel::test
