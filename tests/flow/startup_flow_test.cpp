// The utility's start and end on the headless machine: the checks before
// any command, the usage line, the command word and the orderly end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "screen/screen_detector.hpp"
#include "startup/utility.hpp"
#include "support/bios_ticks.hpp"
#include "support/instructor_fixture.hpp"
#include "support/screen_fixture.hpp"
#include "support/utility_run.hpp"

namespace vantorel::vlu {
namespace {

using test::InstallInstructor;
using test::Profile;
using test::RunUtility;

void PutDosCursor(vpc::Pc& pc, uint8_t row, uint8_t column) {
  vpc::Registers regs;
  regs.ax = 0x0200;
  regs.dx = static_cast<uint16_t>(row << 8 | column);
  pc.Int(0x10, regs);
}

TEST(StartupFlow, TwoParametersWriteTheUsageLineAtTheDosCursorAndKeepItsColours) {
  vpc::HeadlessPc pc;
  vpc::Pc& m = pc.pc();
  // Colours on the DOS screen where the line will land stay as they are.
  m.memory().Write8(0xB8000 + (4 * 80 + 9) * 2 + 1, 0x1E);
  PutDosCursor(m, 4, 9);
  InstallInstructor(m);
  Utility utility(pc.runtime());

  EXPECT_EQ(RunUtility(utility, {"PAGE", "X"}), 0);

  EXPECT_EQ(pc.Text(5, 10, 22), "Example use: >VLU PAGE");
  EXPECT_EQ(pc.AttrAt(5, 10), 0x1E);
  EXPECT_EQ(pc.AttrAt(5, 11), 0x07);
  EXPECT_EQ(utility.run().StartRow, 5);
  EXPECT_EQ(utility.run().StartCol, 10);
  // Ended at once, with the cursor after the line.
  EXPECT_EQ(pc.Cursor().row, 4);
  EXPECT_EQ(pc.Cursor().column, 9 + 22);
  EXPECT_TRUE(pc.Tones().empty());
}

TEST(StartupFlow, TheEndGivesBackTheDosScreenAndCursorThatTheWindowStackKept) {
  vpc::HeadlessPc pc;
  vpc::Pc& m = pc.pc();
  // A DOS screen with text and colours, the cursor on row 6, column 11.
  for (int i = 0; i < 80 * 25; ++i) {
    m.memory().Write16(0xB8000 + i * 2,
                       static_cast<uint16_t>(((i % 0x7F) + 1) << 8 | ('a' + i % 26)));
  }
  PutDosCursor(m, 5, 10);
  const vpc::ScreenShot before = pc.Shot();
  InstallInstructor(m);
  Utility utility(pc.runtime());

  EXPECT_EQ(RunUtility(utility, {"PAGE"}), 0);

  EXPECT_EQ(pc.Shot().cells, before.cells);
  EXPECT_EQ(utility.services().windows.WindowCount(), 0);
  EXPECT_EQ(pc.Cursor().row, 5);
  EXPECT_EQ(pc.Cursor().column, 10);
  EXPECT_TRUE(pc.Cursor().visible);
  EXPECT_EQ(utility.services().screen.cursor().Shape(),
            utility.services().screen.state().StartCursorShape);
}

TEST(StartupFlow, BreakCheckingIsSwitchedOffInTheConsoleAndInDos) {
  vpc::HeadlessPc pc;
  vpc::Pc& m = pc.pc();
  vpc::Registers on;
  on.ax = 0x3301;
  on.dx = 1;
  m.Int(0x21, on);
  ASSERT_TRUE(pc.runtime().dos().break_checking());
  InstallInstructor(m);
  Utility utility(pc.runtime());

  RunUtility(utility, {});

  EXPECT_FALSE(pc.runtime().console().check_break);
  EXPECT_FALSE(pc.runtime().dos().break_checking());
}

TEST(StartupFlow, CommandWordIsUpperCasedInAToZOnlyAndCutTo25) {
  struct Case {
    std::string param;
    std::string word;
  };
  const std::vector<Case> cases = {
      {"page", "PAGE"},
      {"Edit", "EDIT"},
      // The host's UTF-8 in code page 437; é and the digit stay as they are.
      {"r\u00E9m-1", "R\x82M-1"},
      {std::string(30, 'x'), std::string(25, 'X')},
      // The cut counts characters, not the host's bytes.
      {std::string(24, 'x') + "\u00E9\u00E9", std::string(24, 'X') + "\x82"},
      {"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"
       "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9",
       std::string(25, '\x82')},
      {"", ""},
  };
  for (const Case& c : cases) {
    vpc::HeadlessPc pc;
    InstallInstructor(pc.pc());
    Utility utility(pc.runtime());
    EXPECT_EQ(RunUtility(utility, {c.param}), 0);
    EXPECT_EQ(utility.run().CommandWord, c.word) << c.param;
  }
  vpc::HeadlessPc pc;
  InstallInstructor(pc.pc());
  Utility utility(pc.runtime());
  RunUtility(utility, {});
  EXPECT_EQ(utility.run().CommandWord, "");
}

TEST(StartupFlow, ScreenNarrowerThan80ColumnsIsRefusedInABoxBeforeTheUsageCheck) {
  struct Case {
    const char* profile;
    uint8_t columns;
    uint8_t rows;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"vga", 79, 25, true},   {"vga", 80, 24, true},     {"vga", 80, 25, false},
      {"cga40", 80, 25, true}, {"vga50", 132, 60, false},
  };
  for (const Case& c : cases) {
    vpc::HeadlessPc pc(Profile(c.profile));
    pc.pc().video().LimitVisibleSize(c.columns, c.rows);
    pc.ShootBeforeEachKey();
    // After the beep: a key typed while it sounds is flushed, as on a PC.
    if (c.refused) pc.Type("~500 Enter");
    InstallInstructor(pc.pc());
    Utility utility(pc.runtime());
    EXPECT_EQ(RunUtility(utility, {"PAGE", "X"}), 0);
    ASSERT_EQ(pc.ShotsBeforeKeys().size(), c.refused ? 1u : 0u) << c.profile;
    if (c.refused) {
      // The box at the prompt row: the product line, the refusal, the prompt.
      const vpc::ScreenShot& box = pc.ShotsBeforeKeys().front();
      EXPECT_NE(box.Row(11).find(MessageBox::kProductLine), std::string::npos) << c.profile;
      EXPECT_NE(box.Row(12).find("Screen must be at least 80x25."), std::string::npos);
      EXPECT_NE(box.Row(13).find("Press any key to continue_"), std::string::npos);
      EXPECT_TRUE(pc.clock().ScriptDone());
    }
    // Refused before the parameters are looked at: no usage line.
    EXPECT_EQ(pc.ScreenRow(1).starts_with("Example use"), !c.refused) << c.profile;
  }
}

TEST(StartupFlow, TerminatePausesNineteenTicksASecondAndPutsTheCursorShapeBack) {
  for (uint8_t pause : {0, 3}) {
    vpc::HeadlessPc pc;
    vpc::Pc& m = pc.pc();
    Utility utility(pc.runtime());
    ScreenDetector(utility.services().screen).Detect();
    utility.services().screen.SetWritePos(3, 7);
    utility.services().screen.cursor().SetShape(0x2000);
    const uint32_t before = test::BiosTicks(m);
    int code = -1;
    try {
      utility.Terminate(pause);
    } catch (const vpc::ProgramExit& exit) {
      code = exit.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(test::BiosTicks(m) - before, pause * 19u);
    EXPECT_EQ(pc.Cursor().row, 2);
    EXPECT_EQ(pc.Cursor().column, 6);
    EXPECT_TRUE(pc.Cursor().visible);
    EXPECT_EQ(utility.services().screen.cursor().Shape(),
              utility.services().screen.state().StartCursorShape);
  }
}

TEST(StartupFlow, TerminateStartedJustBeforeMidnightEndsWhenTheCounterRestarts) {
  vpc::HeadlessPc pc(Profile("vga"), 1'573'040 - 5);
  Utility utility(pc.runtime());
  ScreenDetector(utility.services().screen).Detect();
  EXPECT_THROW(utility.Terminate(3), vpc::ProgramExit);
  // Five ticks to midnight, then the count is below the mark.
  EXPECT_LT(pc.clock().NowMicros(), 7 * 55'000);
}

}  // namespace
}  // namespace vantorel::vlu
