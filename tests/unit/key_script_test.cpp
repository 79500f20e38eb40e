// Key scripts for the headless machine: the builder, the parsed form, and
// how the virtual clock hands the inputs to a waiting program.
#include "platform/headless/key_script.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/headless/headless_pc.hpp"

namespace vantorel {
namespace {

using vpc::KeyScript;

// A failed ASSERT_EQ leaves only this helper, not the calling test. The size checks come before
// the loops so that the indexes stay inside both lists.
void ExpectSameInputs(const KeyScript& actual, const KeyScript& expected) {
  ASSERT_EQ(actual.inputs().size(), expected.inputs().size());
  for (size_t i = 0; i < actual.inputs().size(); ++i) {
    const vpc::ScriptedInput& a = actual.inputs()[i];
    const vpc::ScriptedInput& e = expected.inputs()[i];
    EXPECT_EQ(a.delay_micros, e.delay_micros) << "input " << i;
    ASSERT_EQ(a.events.size(), e.events.size()) << "input " << i;
    for (size_t j = 0; j < a.events.size(); ++j) {
      EXPECT_EQ(a.events[j].scan, e.events[j].scan) << "input " << i;
      EXPECT_EQ(a.events[j].extended, e.events[j].extended) << "input " << i;
      EXPECT_EQ(a.events[j].release, e.events[j].release) << "input " << i;
    }
  }
}

TEST(KeyScript, ParsedFormMatchesTheBuilder) {
  // Spaces inside quotes are typed, while spaces and tabs outside them only separate the parts.
  // Pauses in a row add up, so ~20 ~30 equals Pause(50), and a ~ with no digits is the key itself.
  const KeyScript parsed =
      KeyScript::Parse("Alt-E \"Hi  there\"\t~500 Esc ~20 ~30 \"\\\"q\\\\\" ~");
  const KeyScript built = KeyScript()
                              .Key("Alt-E")
                              .Text("Hi  there")
                              .Pause(500)
                              .Key("Esc")
                              .Pause(50)
                              .Text("\"q\\")
                              .Key("~");
  ExpectSameInputs(parsed, built);
  // One input per character of a text; a pause delays only the next input.
  ASSERT_EQ(built.inputs().size(), 1u + 9u + 1u + 3u + 1u);
  // Alt-E is input 0 and the nine characters of the text are 1 to 9, so Esc is input 10 and
  // carries the 500 ms as 500'000 microseconds. The quote character at 11 takes the 50 ms, and q
  // at 12 is back to none.
  EXPECT_EQ(built.inputs()[10].delay_micros, 500'000);
  EXPECT_EQ(built.inputs()[11].delay_micros, 50'000);
  EXPECT_EQ(built.inputs()[12].delay_micros, 0);
}

TEST(KeyScript, BadScriptsAreRefused) {
  struct Case {
    const char* script;
    const char* named;  // what the message must name
  };
  const Case cases[] = {
      {"Esc Bogus-Key", "Bogus-Key"},
      {"Alt-", "Alt-"},
      {"\"unterminated", "unterminated"},
      {"\"a\"b", "\"a\"b"},
      {"~5x", "~5x"},
      {"\"\xE2\x82\xAC\"", "\xE2\x82\xAC"},  // the euro sign: no code page 437 code
      {"\"\xC3\"", "UTF-8"},
      {"\"\xC0\x80\"", "UTF-8"},  // overlong NUL
  };
  for (const Case& c : cases) {
    try {
      KeyScript::Parse(c.script);
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const std::invalid_argument& e) {
      // Looking for the offending part in the message keeps a script from passing because it was
      // refused for some other reason.
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(KeyScript, RefusedTextAddsNothing) {
  KeyScript script;
  script.Key("a");
  // The o and k before the euro sign could be typed, yet they must not stay behind: a partial
  // append would leave three inputs instead of one.
  EXPECT_THROW(script.Text("ok\xE2\x82\xAC"), std::invalid_argument);
  EXPECT_EQ(script.inputs().size(), 1u);
}

TEST(KeyScript, InputsArriveOnePerWaitAfterTheirPause) {
  vpc::HeadlessPc pc;
  vpc::Pc& m = pc.pc();
  pc.Type("\"ab\" ~3000 c");
  // One wait hands over one input, so only a is buffered, as scan code 1Eh in the high byte and
  // 61h in the low byte.
  m.WaitForEvent();
  EXPECT_EQ(m.keyboard().BufferedWords(), std::vector<uint16_t>{0x1E61});
  auto read = [&m] {
    // INT 16h with AH=0 takes the next word out of the buffer, waiting for one when it is empty;
    // that wait lets the next scripted input arrive.
    vpc::Registers r;
    r.set_ah(0x00);
    m.Int(0x16, r);
    return r.ax;
  };
  EXPECT_EQ(read(), 0x1E61);
  EXPECT_EQ(read(), 0x3062);
  // Taken once b has been read, so the difference after the next read covers the 3000 ms pause
  // before c, with up to 100 ms of slack.
  const int64_t b_arrived = m.NowMicros();
  EXPECT_EQ(read(), 0x2E63);
  EXPECT_GE(m.NowMicros() - b_arrived, 3'000'000);
  EXPECT_LT(m.NowMicros() - b_arrived, 3'100'000);
}

}  // namespace
}  // namespace vantorel
