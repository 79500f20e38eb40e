// The hot keys among the bytes typed for a hosted application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apphost/hot_keys.hpp"
#include "apphost/input_router.hpp"

namespace vantorel::apphost {
namespace {

constexpr uint8_t kScanT = 0x14;
constexpr uint8_t kScanSlash = 0x35;
constexpr uint8_t kScanF1 = 0x3B;
// Taken from the matcher, in microseconds like the times passed to Feed and Expire, so the tests
// follow if the wait is changed.
constexpr int64_t kWait = HotKeyMatcher::kEscWaitMicros;

// xterm's Alt-F1 (kf49); the other Alt function keys are not described.
std::string AltFunctionKey(int n) {
  // An empty string says that the terminal sends nothing for Alt with that key.
  return n == 1 ? "\x1b[1;3P" : "";
}

// The pieces in words: bytes as "<61 62>", hot keys as "MENU" and "HELP".
std::string Words(const std::vector<HotKeyMatcher::Piece>& pieces) {
  std::string out;
  for (const HotKeyMatcher::Piece& piece : pieces) {
    if (!out.empty()) out += " ";
    // A piece with a key is written as its word alone; its bytes are not looked at.
    if (piece.key) {
      out += *piece.key == HotKey::kMenu ? "MENU" : "HELP";
      continue;
    }
    out += "<";
    char hex[4];
    for (const char byte : piece.bytes) {
      // The cast matters where char is signed: 0x9b would otherwise be widened to ffffff9b and be
      // cut short by the buffer.
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
      // Just after the opening "<" no space is put in, which gives "<1b 78>" and not "< 1b 78>".
      if (out.back() != '<') out += ' ';
      out += hex;
    }
    out += ">";
  }
  return out;
}

TEST(HotKeyMatcher, TellsHotKeysFromTheApplicationsBytes) {
  struct Case {
    const char* name;
    uint8_t menu_scan;
    std::vector<std::string> reads;  // each read 1 ms after the one before
    std::string pieces;
  };
  // In "ESC ESC then a hot key" the second ESC rules out the first, which goes on by itself, while
  // the second is still free to pair with the "/".
  const Case cases[] = {
      {"Alt-T", kScanT, {"\x1bt"}, "MENU"},
      {"Alt-T with Shift or Caps Lock", kScanT, {"\x1bT"}, "MENU"},
      {"Alt-/", kScanT, {"\x1b/"}, "HELP"},
      {"Alt-F1 as terminfo lists it", kScanF1, {"\x1b[1;3P"}, "MENU"},
      {"kitty protocol's Alt-T", kScanT, {"\x1b[116;3u"}, "MENU"},
      {"split between reads", kScanT, {"\x1b", "/"}, "HELP"},
      {"amid other keys", kScanT, {"a\x1b/b"}, "<61> HELP <62>"},
      {"ESC then another key", kScanT, {"\x1bx"}, "<1b 78>"},
      {"ESC ESC then a hot key", kScanT, {"\x1b\x1b/"}, "<1b> HELP"},
      {"a cursor key", kScanT, {"\x1b[A"}, "<1b 5b 41>"},
      {"F1 without Alt", kScanF1, {"\x1bOP"}, "<1b 4f 50>"},
      {"Alt-T while the menu key is F1", kScanF1, {"\x1bt"}, "<1b 74>"},
      {"lone ESC: held", kScanT, {"\x1b"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new matcher for each case, so that an ESC held at the end of one cannot join the bytes of
    // the next.
    HotKeyMatcher matcher(HotKeysFor(c.menu_scan, kScanSlash, AltFunctionKey).sequences);
    std::vector<HotKeyMatcher::Piece> pieces;
    int64_t now = 1'000'000;
    for (const std::string& read : c.reads) {
      for (auto& piece : matcher.Feed(read, now)) pieces.push_back(piece);
      now += 1'000;
    }
    // Expire is not called here, so a lone ESC is still held and the list of pieces is empty.
    EXPECT_EQ(Words(pieces), c.pieces);
  }
}

TEST(HotKeyMatcher, ALoneEscGoesOnAfterItsWaitAndNotBefore) {
  HotKeyMatcher matcher(HotKeysFor(kScanT, kScanSlash, AltFunctionKey).sequences);
  EXPECT_FALSE(matcher.Deadline());
  EXPECT_EQ(Words(matcher.Feed("a\x1b", 5'000)), "<61>");
  // The deadline is an absolute time, counted from the read that brought the ESC; the "a" before
  // it was passed on without waiting.
  ASSERT_EQ(matcher.Deadline(), 5'000 + kWait);
  // The limit is inclusive: one microsecond early gives nothing, the exact deadline releases the
  // ESC.
  EXPECT_EQ(Words(matcher.Expire(5'000 + kWait - 1)), "");
  EXPECT_EQ(Words(matcher.Expire(5'000 + kWait)), "<1b>");
  EXPECT_FALSE(matcher.Deadline());
  // After the wait a hot key's second byte is only itself.
  EXPECT_EQ(Words(matcher.Feed("/", 5'000 + kWait + 1)), "<2f>");
  // The wait starts again with the ESC that is held now.
  EXPECT_EQ(Words(matcher.Feed("\x1b\x1b", 90'000)), "<1b>");
  EXPECT_EQ(matcher.Deadline(), 90'000 + kWait);
}

TEST(HotKeyMatcher, InactiveEverythingGoesToTheApplicationWithWhatWasHeld) {
  HotKeyMatcher matcher(HotKeysFor(kScanT, kScanSlash, AltFunctionKey).sequences);
  EXPECT_EQ(Words(matcher.Feed("\x1b", 0)), "");
  matcher.SetActive(false);
  // The ESC held from before comes out first, in the same piece as the new bytes, so their order
  // is kept; neither ESC / nor ESC t is taken as a hot key.
  EXPECT_EQ(Words(matcher.Feed("/\x1bt", 1'000)), "<1b 2f 1b 74>");
  EXPECT_FALSE(matcher.Deadline());
  matcher.SetActive(true);
  EXPECT_EQ(Words(matcher.Feed("\x1bt", 2'000)), "MENU");
}

TEST(HotKeysFor, NamesTheKeysAsStatusShowsThem) {
  EXPECT_EQ(HotKeysFor(kScanT, kScanSlash, AltFunctionKey).description, "Alt-T menu, Alt-/ help");
  EXPECT_EQ(HotKeysFor(kScanF1, 0x1E, AltFunctionKey).description, "Alt-F1 menu, Alt-A help");
  // A function key the terminal has no Alt form for cannot be a hot key.
  const HotKeySequences none = HotKeysFor(0x3C, 0, AltFunctionKey);
  EXPECT_EQ(none.description, "none");
  EXPECT_TRUE(none.sequences.empty());
}

class CountingHandler final : public HotKeyHandler {
 public:
  void OnMenuKey() override { ++menu; }
  void OnHelpKey() override { ++help; }
  int menu = 0;
  int help = 0;
};

TEST(InputRouter, HotKeysCallTheHandlerAndNeverReachTheApplication) {
  CountingHandler handler;
  bool active = true;
  std::string to_app;
  InputRouter router(
      HotKeysFor(kScanT, kScanSlash, AltFunctionKey).sequences, handler, [&] { return active; },
      [&](std::string_view bytes) { to_app += bytes; });
  // One read holds both hot keys between plain bytes: x, ESC / for help, y, ESC t for the menu.
  router.Typed("x\x1b/y\x1bt", 0);
  EXPECT_EQ(handler.help, 1);
  EXPECT_EQ(handler.menu, 1);
  EXPECT_EQ(to_app, "xy");
  router.Typed("\x1b", 10);
  // No further byte comes, so it is Tick that lets the held ESC through once its wait is over.
  router.Tick(10 + kWait);
  EXPECT_EQ(to_app, "xy\x1b");
  // Disabled, the Instructor's keys are the application's.
  active = false;
  router.Typed("\x1b/", 20);
  EXPECT_EQ(handler.help, 1);
  // The string gathers everything sent since the start, so only the last two bytes are new.
  EXPECT_EQ(to_app, "xy\x1b\x1b/");
}

}  // namespace
}  // namespace vantorel::apphost
