// The title screen in the start-up: which words open with it, the
// refusal of a word that names no command, and the command line as DOS
// counts its parameters.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "startup/utility.hpp"
#include "support/bios_ticks.hpp"
#include "support/golden_screen.hpp"
#include "support/instructor_fixture.hpp"
#include "support/probe_command.hpp"
#include "support/screen_fixture.hpp"
#include "support/utility_run.hpp"
#include "title/title_background.hpp"

namespace vantorel::vlu {
namespace {

using test::InstallInstructor;
using test::kTwoPageSchema;
using test::Profile;
using test::RunUtility;

constexpr int64_t kTickMicros = 54'925;  // 65,536 / 1,193,182 s, rounded down
constexpr const char* kMenu = "the utilities menu";

// What a command found when it ran.
struct CommandSeen {
  std::string name;
  uint32_t ticks_since_start = 0;
  vpc::ScreenShot shot;
  bool cursor_visible = false;
  bool key_waiting = false;
};

using test::ProbeCommand;

// A machine with the Instructor resident and every command a probe that
// notes what it found.
struct TitleRun {
  explicit TitleRun(bool unlocked = true, const std::string& profile = "vga")
      : pc(Profile(profile)), start(test::BiosTicks(pc.pc())) {
    InstallInstructor(pc.pc(), kTwoPageSchema, unlocked);
  }

  CommandTable Commands() {
    CommandTable table;
    for (const char* word : {"MODIFY", "RAM", "PAGE", "EDIT", kUtilitiesMenuWord}) {
      const std::string name = *word ? word : kMenu;
      table[word] = [this, name](const CommandContext& run) {
        return std::make_unique<ProbeCommand>([this, name, &services = run.services] {
          ran.push_back({name, test::BiosTicks(pc.pc()) - start, pc.Shot(), pc.Cursor().visible,
                         services.keys.KeyWaiting()});
        });
      };
    }
    return table;
  }

  // From now on `at_beep` is the screen as the first beep starts.
  void ShootAtFirstBeep() {
    pc.pc().speaker().SetListener([this](const vpc::Tone&) {
      if (!at_beep) at_beep = pc.Shot();
    });
  }

  vpc::HeadlessPc pc;
  uint32_t start;
  std::vector<CommandSeen> ran;
  std::optional<vpc::ScreenShot> at_beep;
};

bool ShowsTitle(const vpc::ScreenShot& shot) {
  return shot.Text(1, 6, static_cast<int>(kTitleBanner.size())) == kTitleBanner &&
         shot.Text(shot.rows, 74, 4) == "V1.1" && shot.AttrAt(2, 1) == 0x1F;
}

TEST(TitleFlow, InteractiveWordsOpenWithTheTitleScreenAndRamAndModifyDoNot) {
  struct Case {
    std::vector<std::string> args;
    bool unlocked;
    const char* runs;
    bool title;
  };
  const std::vector<Case> cases = {
      {{"page"}, true, "PAGE", true},    {{"EDIT"}, true, "EDIT", true},
      {{}, true, kMenu, true},           {{""}, true, kMenu, true},
      {{"RAM"}, true, "RAM", false},     {{"modify"}, true, "MODIFY", false},
      {{"MODIFY"}, false, "PAGE", true}, {{"pag"}, false, "PAGE", true},
      {{"edit"}, false, "PAGE", true},   {{}, false, "PAGE", true},
      {{"ram"}, false, "RAM", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.args.empty() ? "(none)" : "'" + c.args.front() + "'") +
                 (c.unlocked ? " unlocked" : " locked"));
    TitleRun run(c.unlocked);
    Utility utility(run.pc.runtime(), run.Commands());
    EXPECT_EQ(RunUtility(utility, c.args), 0);

    ASSERT_EQ(run.ran.size(), 1u);
    const CommandSeen& seen = run.ran.front();
    EXPECT_EQ(seen.name, c.runs);
    EXPECT_EQ(ShowsTitle(seen.shot), c.title);
    // 64 boxes and 16 steps of wipe, one tick each; none without the title.
    EXPECT_EQ(seen.ticks_since_start, c.title ? 80u : 0u);
    if (c.title) {
      EXPECT_TRUE(seen.cursor_visible);
      EXPECT_EQ(static_cast<int>(utility.services().screen.WritePosRow()), 17);
    }
    // A locked system refuses no word: no message, no beep.
    EXPECT_TRUE(run.pc.Tones().empty());
  }
}

TEST(TitleFlow, AKeyHeldFromTheStartEndsTheBoxesAfterTheFirstAndReachesNoCommand) {
  for (const char* word : {"PAGE", "EDIT", ""}) {
    SCOPED_TRACE(word);
    TitleRun run;
    // Pressed before the program starts and not let go.
    run.pc.Type(vpc::KeyScript().Events({vpc::KeyEvent{0x1E}}, "A held"));
    Utility utility(run.pc.runtime(), run.Commands());
    EXPECT_EQ(RunUtility(utility, {word}), 0);

    ASSERT_EQ(run.ran.size(), 1u);
    // One box, then the whole wipe.
    EXPECT_EQ(run.ran.front().ticks_since_start, 1u + 16u);
    EXPECT_TRUE(ShowsTitle(run.ran.front().shot));
    EXPECT_FALSE(run.ran.front().key_waiting);
    EXPECT_TRUE(run.pc.clock().ScriptDone());
  }
}

TEST(TitleFlow, AKnownWordWithoutItsCommandYetEndsAtItsStepWithoutAPause) {
  for (const char* word : {"PAGE", "EDIT", "", "RAM"}) {
    SCOPED_TRACE(word);
    vpc::HeadlessPc pc;
    const vpc::ScreenShot before = pc.Shot();
    InstallInstructor(pc.pc());
    const uint32_t start = test::BiosTicks(pc.pc());
    Utility utility(pc.runtime());
    EXPECT_EQ(RunUtility(utility, {word}), 0);
    EXPECT_EQ(test::BiosTicks(pc.pc()) - start, std::string(word) == "RAM" ? 0u : 80u);
    EXPECT_TRUE(pc.Tones().empty());
    EXPECT_EQ(pc.Shot().cells, before.cells);
  }
}

TEST(UnrecognisedWord, TheMessageStandsOnTheTitleScreenWithABeepThenTheDosScreenReturns) {
  struct Case {
    const char* profile;
    std::string arg;
    std::string shown;  // the word in the message
    int row;            // where the title screen left the write position
  };
  const std::vector<Case> cases = {
      {"vga", "pag", "PAG", 17},
      {"vga", "PAGES", "PAGES", 17},
      {"vga", "page2", "PAGE2", 17},
      // The host's UTF-8 in code page 437: only a-z are upper-cased.
      {"vga", "r\u00E9m", "R\x82M", 17},
      {"vga", "pag\u00E9", "PAG\x82", 17},
      {"vga", "pa\u20ACe", "PA?E", 17},
      // Cut to 25 before it is compared and before it is shown, by characters.
      {"vga", "pagexxxxxxxxxxxxxxxxxxxxxxxxxx", "PAGEXXXXXXXXXXXXXXXXXXXXX", 17},
      {"vga", std::string(24, 'x') + "\u00E9\u00E9", std::string(24, 'X') + "\x82", 17},
      {"vga", "\u00E7xxxxxxxxxxxxxxxxxxxxxxx\u00E7\u00E7", "\x87XXXXXXXXXXXXXXXXXXXXXXX\x87", 17},
      {"ega43", "Menu", "MENU", 35},
      {"vga50", "x", "X", 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " " + c.arg);
    TitleRun run(true, c.profile);
    vpc::Pc& m = run.pc.pc();
    // A DOS screen with text on it, the cursor on row 4, column 9.
    for (int i = 0; i < 80 * run.pc.pc().video().Rows(); ++i) {
      m.memory().Write16(0xB8000 + i * 2, static_cast<uint16_t>(0x0700 | ('a' + i % 26)));
    }
    vpc::Registers regs;
    regs.ax = 0x0200;
    regs.dx = 0x0308;
    m.Int(0x10, regs);
    const vpc::ScreenShot before = run.pc.Shot();
    run.ShootAtFirstBeep();
    const std::optional<vpc::ScreenShot>& at_beep = run.at_beep;
    Utility utility(run.pc.runtime(), run.Commands());

    EXPECT_EQ(RunUtility(utility, {c.arg}), 0);

    EXPECT_TRUE(run.ran.empty());
    ASSERT_TRUE(at_beep.has_value());
    const std::string message = "Unrecognized VLU command `" + c.shown + "'.";
    EXPECT_TRUE(ShowsTitle(*at_beep));
    EXPECT_EQ(at_beep->Text(c.row, 2, static_cast<int>(message.size())), message);
    EXPECT_EQ(at_beep->Text(c.row, 1, 1), " ");
    EXPECT_EQ(at_beep->Text(c.row, 2 + static_cast<int>(message.size()), 1), " ");
    // Characters only: the message shows in the title screen's white on blue.
    for (int col = 2; col < 2 + static_cast<int>(message.size()); ++col) {
      ASSERT_EQ(at_beep->AttrAt(c.row, col), 0x1F) << col;
    }
    EXPECT_TRUE(at_beep->cursor.visible);

    // One beep, then 3 x 19 ticks before the end.
    ASSERT_EQ(run.pc.Tones().size(), 1u);
    const vpc::Tone& beep = run.pc.Tones().front();
    EXPECT_EQ(beep.frequency_hz, 880u);
    EXPECT_EQ(beep.length_micros, 110'000);
    const int64_t pause = run.pc.clock().NowMicros() - (beep.start_micros + beep.length_micros);
    EXPECT_GT(pause, 56 * kTickMicros);
    EXPECT_LE(pause, 57 * kTickMicros + 1);

    // The DOS screen and cursor come back.
    EXPECT_EQ(run.pc.Shot().cells, before.cells);
    EXPECT_EQ(run.pc.Cursor().row, 3);
    EXPECT_EQ(run.pc.Cursor().column, 8);
  }
}

TEST(CommandLineFlow, ParametersAreCountedInTheTailAsDosCountsThem) {
  struct Case {
    std::vector<std::string> args;
    bool usage;
    const char* runs;  // when there is no usage line
  };
  const std::vector<Case> cases = {
      {{"PAGE", "X"}, true, ""},
      {{"PAGE X"}, true, ""},
      {{"page\tedit"}, true, ""},
      {{"", "PAGE", "", "EDIT"}, true, ""},
      {{""}, false, kMenu},
      {{" ", "\t"}, false, kMenu},
      {{" page "}, false, "PAGE"},
      {{"", "EDIT", ""}, false, "EDIT"},
      {{"PAGE", std::string(121, ' '), "X"}, false, "PAGE"},  // X is past the 126th character
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) {
      name += '[';
      name.append(a, 0, 10);
      name += ']';
    }
    SCOPED_TRACE(name);
    TitleRun run;
    const vpc::ScreenShot before = run.pc.Shot();
    Utility utility(run.pc.runtime(), run.Commands());
    EXPECT_EQ(RunUtility(utility, c.args), 0);

    const vpc::ScreenShot after = run.pc.Shot();
    EXPECT_EQ(after.Text(1, 1, 22) == "Example use: >VLU PAGE", c.usage);
    if (c.usage) {
      // Only the usage line: no title screen, no box, no command, no time.
      EXPECT_TRUE(run.ran.empty());
      EXPECT_EQ(test::BiosTicks(run.pc.pc()), run.start);
      EXPECT_TRUE(run.pc.Tones().empty());
      EXPECT_EQ(std::vector<uint8_t>(after.cells.begin() + 44, after.cells.end()),
                std::vector<uint8_t>(before.cells.begin() + 44, before.cells.end()));
    } else {
      ASSERT_EQ(run.ran.size(), 1u);
      EXPECT_EQ(run.ran.front().name, c.runs);
    }
  }
}

// The refusal of a word that names no command, as reviewed: the message on
// the title screen as its beep starts.
TEST(GoldenScreens, TheRefusalOfAnUnknownCommandWord) {
  TitleRun run;
  run.ShootAtFirstBeep();
  Utility utility(run.pc.runtime(), run.Commands());

  EXPECT_EQ(RunUtility(utility, {"pag"}), 0);

  EXPECT_TRUE(run.ran.empty());
  ASSERT_TRUE(run.at_beep.has_value());
  test::ExpectGoldenScreen(*run.at_beep, "unknown_command_word");
}

}  // namespace
}  // namespace vantorel::vlu
