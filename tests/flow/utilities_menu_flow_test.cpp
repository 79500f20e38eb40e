// The utilities menu from start to end on the headless machine, on the demo
// application with the Instructor resident in the same process: the menu
// after the title screen, the way out, the help editing and back, and the
// keys that are no item.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "helpedit/edit_command.hpp"
#include "instructor/in_process_instructor.hpp"
#include "instructor/schema.hpp"
#include "link/resident_handler.hpp"
#include "platform/dos/dos_drives.hpp"
#include "platform/headless/headless_pc.hpp"
#include "ramcopy/ram_command.hpp"
#include "screen/window_stack.hpp"
#include "startup/utility.hpp"
#include "support/demo_files.hpp"
#include "support/dos_fixture.hpp"
#include "support/golden_screen.hpp"
#include "support/menu_fixture.hpp"
#include "support/paced_keys.hpp"
#include "support/pages_fixture.hpp"
#include "support/screen_fixture.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_instructor.hpp"
#include "support/shown_screen.hpp"
#include "support/temp_folder.hpp"
#include "support/test_schema.hpp"
#include "support/utility_run.hpp"
#include "utilities/utilities_command.hpp"
#include "viewer/page_command.hpp"

namespace vantorel::vlu {
namespace {

using test::PagesFixture;

constexpr const char* kDemoTitles[] = {"MENU", "CUST", "ORDR", "STOK"};

struct MenuSetting {
  std::string profile = "vga";
  // The RAM drive's volume label; its empty root without one is no RAM disk.
  std::string ram_label = "RAMDRIVE";
  bool unlocked = true;
};

// The utility on the demo: its page screens and help files on T:, the RAM
// drive R:, and the commands as VLU.EXE has them.
struct MenuRun {
  explicit MenuRun(const MenuSetting& setting = {}) : pc(test::Profile(setting.profile)) {
    for (const auto& [name, bytes] : test::DemoHelpFiles()) {
      test::WriteHostFile(disk / name, bytes);
    }
    for (const char* title : kDemoTitles) {
      test::WriteHostFile(disk / ("BC" + std::string(title) + ".SCR"),
                          PagesFixture::FileBytes(test::DemoImage(title)));
    }
    test::MapDiskAndRamDrives(pc.runtime().dos(), disk.path(), ram.path(), setting.ram_label);
    instructor = std::make_shared<test::ScriptedInstructor>(test::ParsedSchema(test::DemoSchema()),
                                                            setting.unlocked);
    vantorel::link::InstallResident(pc.pc(), instructor);
    before = pc.Shot();
  }

  static CommandTable Commands() {
    CommandTable commands;
    commands["PAGE"] = MakeCommand<PageCommand>();
    commands["EDIT"] = MakeCommand<EditCommand>();
    commands["RAM"] = MakeCommand<RamCommand>();
    commands[kUtilitiesMenuWord] = MakeCommand<UtilitiesCommand>();
    return commands;
  }

  // Runs the utility with `args` and `keys`; what was shown before each key.
  std::vector<std::string> Run(const std::vector<std::string>& keys,
                               const std::vector<std::string>& args = {}, int pause_ms = 3000) {
    pc.ShootBeforeEachKey();
    pc.Type(test::Slowly(keys, pause_ms));
    Utility utility(pc.runtime(), Commands());
    exit_code = test::RunUtility(utility, args);
    windows_left = utility.services().windows.WindowCount();
    return test::ShownScreens(pc.ShotsBeforeKeys());
  }

  int TonesOf(uint32_t hz) {
    int n = 0;
    for (const vpc::Tone& t : pc.Tones()) n += t.frequency_hz == hz;
    return n;
  }

  test::TempFolder disk{"vlu-menu-disk"};
  test::TempFolder ram{"vlu-menu-ram"};
  vpc::HeadlessPc pc;
  std::shared_ptr<test::ScriptedInstructor> instructor;
  vpc::ScreenShot before;
  int exit_code = -1;
  int windows_left = -1;
};

TEST(UtilitiesMenuFlow, NoWordShowsTheTitleScreenAndThenTheMenuInItsPlaceAndColours) {
  struct Case {
    const char* profile;
    int top;
    int left;
  };
  const Case cases[] = {{"vga", 11, 28}, {"ega43", 29, 28}, {"vga50", 36, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    MenuRun run({.profile = c.profile});
    EXPECT_EQ(run.Run({"Enter", "Esc", "Y"}),
              (std::vector<std::string>{"title screen", "utilities menu", "finished?"}));
    ASSERT_EQ(run.pc.ShotsBeforeKeys().size(), 3u);
    const vpc::ScreenShot& shot = run.pc.ShotsBeforeKeys()[1];
    // Five rows by 24 columns: the title centred in the double top line,
    // the three items, the footer on the bottom line from two columns in.
    EXPECT_EQ(shot.Text(c.top, c.left, 24), "\xD5\xCD\xCD\xCD UTILITIES MENU \xCD\xCD\xCD\xB8");
    EXPECT_EQ(shot.Text(c.top + 1, c.left, 24), "\xB3Page view screens     \xB3");
    EXPECT_EQ(shot.Text(c.top + 2, c.left, 24),
              "\xB3"
              "Edit help files.      \xB3");
    EXPECT_EQ(shot.Text(c.top + 3, c.left, 24), "\xB3RAM storage then exit.\xB3");
    EXPECT_EQ(shot.Text(c.top + 4, c.left, 24),
              "\xD4\xCD Esc = HELP \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBE");
    // Black on green, the first item highlighted green on black; the frame
    // blue on cyan.
    EXPECT_EQ(shot.AttrAt(c.top + 1, c.left + 1), 0x02);
    EXPECT_EQ(shot.AttrAt(c.top + 2, c.left + 1), 0x20);
    EXPECT_EQ(shot.AttrAt(c.top + 3, c.left + 22), 0x20);
    EXPECT_EQ(shot.AttrAt(c.top, c.left), 0x31);
    EXPECT_EQ(shot.AttrAt(c.top + 4, c.left + 23), 0x31);
    // Over the title screen, which stays beside it.
    EXPECT_TRUE(test::ShowsTitleBackground(shot));
  }
}

TEST(UtilitiesMenuFlow, EscAsksWhetherTheSessionIsFinishedAndEditingComesBackToTheMenu) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> shown;
  };
  // The first key ends the title screen; every run ends with Esc and Y.
  const Case cases[] = {
      {"Y ends at once", {"Enter", "Esc", "Y"}, {"title screen", "utilities menu", "finished?"}},
      {"N shows the menu again",
       {"Enter", "Esc", "N", "Esc", "y"},
       {"title screen", "utilities menu", "finished?", "utilities menu", "finished?"}},
      {"E, then finished in the page choices",
       {"Enter", "E", "Esc", "Y", "Esc", "Y"},
       {"title screen", "utilities menu", "page choices", "finished?", "utilities menu",
        "finished?"}},
      {"e in lower case, N in the page choices first",
       {"Enter", "e", "Esc", "N", "Esc", "Y", "Esc", "Y"},
       {"title screen", "utilities menu", "page choices", "finished?", "page choices", "finished?",
        "utilities menu", "finished?"}},
      {"E, a field menu, and both questions on the way back",
       {"Enter", "E", "A", "Esc", "Esc", "Y", "Y", "Esc", "Y"},
       {"title screen", "utilities menu", "page choices", "field menu MENU@1", "page choices",
        "finished?", "sure?", "utilities menu", "finished?"}},
      {"Enter on the second item is E",
       {"Enter", "Down", "Enter", "Esc", "Y", "Esc", "Y"},
       {"title screen", "utilities menu", "utilities menu", "page choices", "finished?",
        "utilities menu", "finished?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuRun run;
    EXPECT_EQ(run.Run(c.keys), c.shown);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.pc.clock().ScriptDone());
    // The end gives back the DOS screen.
    EXPECT_EQ(run.windows_left, 0);
    EXPECT_EQ(run.pc.Shot().cells, run.before.cells);
    EXPECT_EQ(run.TonesOf(KeyboardServices::kBeepHz), 0);
  }
}

TEST(UtilitiesMenuFlow, TheHighlightOfThePageChoicesSurvivesALeaveAndAReturn) {
  MenuRun run;
  run.Run({"Enter", "E", "Down", "Esc", "Y", "E", "Esc", "Y", "Esc", "Y"});
  const auto& shots = run.pc.ShotsBeforeKeys();
  ASSERT_EQ(shots.size(), 10u);
  // The page choices at row 7, column 33: after Down, and when they come
  // back, the second page (B: CUST) is highlighted.
  EXPECT_EQ(shots[3].Text(9, 34, 7), "B: CUST");
  EXPECT_EQ(shots[3].AttrAt(9, 34), 0x02);
  EXPECT_EQ(shots[6].Text(9, 34, 7), "B: CUST");
  EXPECT_EQ(shots[6].AttrAt(9, 34), 0x02);
  EXPECT_EQ(shots[6].AttrAt(8, 34), 0x20);
}

TEST(UtilitiesMenuFlow, AKeyThatIsNoItemRingsAndTheMenuStays) {
  for (const char* key : {"X", "1", "F2"}) {
    SCOPED_TRACE(key);
    MenuRun run;
    EXPECT_EQ(run.Run({"Enter", key, "Esc", "Y"}),
              (std::vector<std::string>{"title screen", "utilities menu", "utilities menu",
                                        "finished?"}));
    EXPECT_EQ(run.TonesOf(test::kBellHz), 1);
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(UtilitiesMenuFlow, RamWithoutARamDiskSaysSoAndTheMenuComesBack) {
  MenuRun run({.ram_label = ""});
  EXPECT_EQ(run.Run({"Enter", "R", "Space", "Esc", "Y"}),
            (std::vector<std::string>{"title screen", "utilities menu", "no RAM disk",
                                      "utilities menu", "finished?"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.pc.clock().ScriptDone());
  EXPECT_TRUE(test::HostNamesIn(run.ram.path()).empty());
  // The box's beep, and nothing else.
  EXPECT_EQ(run.TonesOf(KeyboardServices::kBeepHz), 1);
}

TEST(UtilitiesMenuFlow, RamWithARamDiskCopiesEveryDemoHelpFileAndEnds) {
  MenuRun run;
  // Chosen with Enter after two steps down; a key ends the result box
  // before its three seconds are over.
  EXPECT_EQ(run.Run({"Enter", "Down", "Down", "Enter", "Space"}, {}, 1000),
            (std::vector<std::string>{"title screen", "utilities menu", "utilities menu",
                                      "utilities menu", "files copied"}));
  const vpc::ScreenShot& box = run.pc.ShotsBeforeKeys().back();
  EXPECT_TRUE(test::Shows(box, "13 file(s) copied:"));
  EXPECT_TRUE(test::Shows(box, "from T:\\"));
  EXPECT_TRUE(test::Shows(box, "to 'R:\\'."));
  EXPECT_TRUE(run.pc.clock().ScriptDone());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.windows_left, 0);
  EXPECT_EQ(run.pc.Shot().cells, run.before.cells);

  const std::map<std::string, std::string> help = test::DemoHelpFiles();
  std::vector<std::string> names;
  for (const auto& [name, bytes] : help) {
    names.push_back(name);
    EXPECT_EQ(test::ReadHostFile(run.ram / name), bytes) << name;
  }
  std::vector<std::string> copied = test::HostNamesIn(run.ram.path());
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, names);
}

TEST(UtilitiesMenuFlow, RamAfterAReloadWithAnotherRamDirectoryCopiesThereAndSaysSo) {
  MenuRun run;
  std::filesystem::create_directory(std::filesystem::path(run.ram.path()) / "NEW");
  // Reloaded with R:\NEW\ while the viewer shows the first page: the
  // viewer's first exchange, after the two of the start-up, brings it.
  run.instructor->BeforeUserCall(3, [](test::ScriptedInstructor& i) {
    i.core().Reload(test::ParsedSchema(
        std::regex_replace(test::DemoSchema(), std::regex(R"(\nram[^\n]*)"), "\nram R:\\NEW\\")));
  });
  EXPECT_EQ(run.Run({"Enter", "P", "Esc", "Esc", "Y", "R", "Space"}, {}, 1000),
            (std::vector<std::string>{"title screen", "utilities menu", "page MENU at 19,44",
                                      "key list", "sure?", "utilities menu", "files copied"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.pc.clock().ScriptDone());
  // The box names the directory the files went to.
  const vpc::ScreenShot& box = run.pc.ShotsBeforeKeys().back();
  EXPECT_TRUE(test::Shows(box, "13 file(s) copied:"));
  EXPECT_TRUE(test::Shows(box, "to 'R:\\NEW\\'."));
  EXPECT_FALSE(test::Shows(box, "to 'R:\\'."));
  EXPECT_EQ(test::HostNamesIn(run.ram.path()), std::vector<std::string>{"NEW"});
  EXPECT_EQ(test::HostNamesIn(run.ram / "NEW").size(), test::DemoHelpFiles().size());
}

TEST(UtilitiesMenuFlow, PageViewingComesBackToTheMenuOverTheScreenItLeft) {
  MenuRun run;
  EXPECT_EQ(run.Run({"Enter", "P", "PgDn", "Esc", "Esc", "Y", "Esc", "Y"}),
            (std::vector<std::string>{"title screen", "utilities menu", "page MENU at 19,44",
                                      "page CUST at 4,17", "key list", "sure?", "utilities menu",
                                      "finished?"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.pc.clock().ScriptDone());
  const auto& shots = run.pc.ShotsBeforeKeys();
  ASSERT_EQ(shots.size(), 8u);
  // The viewer gave back the title screen, and the menu stands on it as
  // it stood the first time.
  EXPECT_EQ(shots[6].cells, shots[1].cells);
  EXPECT_EQ(run.windows_left, 0);
  EXPECT_EQ(run.pc.Shot().cells, run.before.cells);
}

TEST(UtilitiesMenuFlow, TheWordAndTheLockChooseWhatRunsAfterTheTitleScreen) {
  struct Case {
    std::vector<std::string> args;
    bool unlocked;
    std::vector<std::string> keys;
    std::vector<std::string> shown;
  };
  const std::vector<std::string> view_and_leave = {"Enter", "Esc", "Esc", "Y"};
  const std::vector<std::string> viewed = {"title screen", "page MENU at 19,44", "key list",
                                           "sure?"};
  // Locked, the key list has no Alt-E.
  const std::vector<std::string> viewed_locked = {"title screen", "page MENU at 19,44",
                                                  "key list without Alt-E", "sure?"};
  const Case cases[] = {
      {{"page"}, true, view_and_leave, viewed},
      // The copy's box over the DOS screen, with no title screen before it.
      {{"ram"}, true, {"Space"}, {"files copied"}},
      {{"RAM"}, false, {"Space"}, {"files copied"}},
      {{"EDIT"}, false, view_and_leave, viewed_locked},
      {{"MODIFY"}, false, view_and_leave, viewed_locked},
      {{"pag"}, false, view_and_leave, viewed_locked},
      {{}, false, view_and_leave, viewed_locked},
      {{}, true, {"Enter", "Esc", "Y"}, {"title screen", "utilities menu", "finished?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.args.empty() ? "(none)" : "'" + c.args.front() + "'") +
                 (c.unlocked ? " unlocked" : " locked"));
    MenuRun run({.unlocked = c.unlocked});
    EXPECT_EQ(run.Run(c.keys, c.args), c.shown);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.pc.clock().ScriptDone());
    EXPECT_EQ(run.pc.Shot().cells, run.before.cells);
  }
}

TEST(UtilitiesMenuFlow, ThePagesAreCheckedBeforeEveryPick) {
  MenuRun run;
  // The Instructor loses every page while the viewer shows the first: at
  // the viewer's first exchange, after the two of the start-up.
  run.instructor->BeforeUserCall(3, [](test::ScriptedInstructor& i) {
    i.core().Reload(test::ParsedSchema("prefix BC\ndisk T:\\\nram R:\\\ntitle 1 76\n"));
  });
  // With no page the menu is not shown: the box, then the question as if
  // Esc had been picked, again after N.
  EXPECT_EQ(
      run.Run({"Enter", "P", "PgDn", "Esc", "Y", "Space", "N", "Space", "Y"}),
      (std::vector<std::string>{"title screen", "utilities menu", "page MENU at 19,44", "key list",
                                "sure?", "no pages", "finished?", "no pages", "finished?"}));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.pc.clock().ScriptDone());
}

// The screens a user of the utility sees, each whole with its colours, as
// reviewed: the utilities menu and its question, the page choices, a page's
// field menu, the help window and the colour dialog over it.
TEST(GoldenScreens, TheMenusTheBoxesTheHelpWindowAndTheColourDialog) {
  MenuRun run;
  const std::vector<std::string> shown = run.Run(
      {"Enter", "Esc", "N", "E", "A", "A", "Alt-X", "Y", "Esc", "Esc", "Y", "Y", "Esc", "Y"});
  EXPECT_EQ(run.exit_code, 0);
  const std::vector<vpc::ScreenShot>& shots = run.pc.ShotsBeforeKeys();
  ASSERT_EQ(shown,
            (std::vector<std::string>{
                "title screen", "utilities menu", "finished?", "utilities menu", "page choices",
                "field menu MENU@1", "help editor", "colour dialog", "field menu MENU@1",
                "page choices", "finished?", "sure?", "utilities menu", "finished?"}));
  test::ExpectGoldenScreens(shots, {{1, "utilities_menu"},
                                    {2, "utilities_menu_finished_question"},
                                    {4, "page_choices"},
                                    {5, "field_menu"},
                                    {6, "help_window"},
                                    {7, "colour_dialog"}});
}

// The page viewer's boxes and the copy's count, as reviewed: the key list,
// the field hints off a field, and the count of the RAM copy over the title
// screen.
TEST(GoldenScreens, TheKeyListTheFieldHintsAndTheCopysCount) {
  MenuRun run;
  const std::vector<std::string> shown = run.Run(
      {"Enter", "P", "Esc", "Right", "Alt-E", "Space", "Esc", "Esc", "Y", "R", "Space"}, {}, 1000);
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_EQ(shown, (std::vector<std::string>{"title screen", "utilities menu", "page MENU at 19,44",
                                             "key list", "page MENU at 19,45", "field hints",
                                             "page MENU at 19,45", "key list", "sure?",
                                             "utilities menu", "files copied"}));
  test::ExpectGoldenScreens(
      run.pc.ShotsBeforeKeys(),
      {{3, "page_viewer_key_list"}, {5, "field_hints"}, {10, "ram_copy_count"}});
}

// The help editor's boxes, as reviewed: the question of a help file that is
// not there, and the editor's key list.
TEST(GoldenScreens, TheNewFileQuestionAndTheEditorsKeyList) {
  MenuRun run;
  std::filesystem::remove(run.disk / "BCMENU.H02");
  const std::vector<std::string> shown = run.Run(
      {"Enter", "E", "A", "B", "Y", "Esc", "Alt-X", "Y", "Esc", "Esc", "Y", "Y", "Esc", "Y"});
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_EQ(shown,
            (std::vector<std::string>{
                "title screen", "utilities menu", "page choices", "field menu MENU@1", "new file?",
                "help editor", "editor key list", "colour dialog", "field menu MENU@1",
                "page choices", "finished?", "sure?", "utilities menu", "finished?"}));
  test::ExpectGoldenScreens(run.pc.ShotsBeforeKeys(),
                            {{4, "help_file_missing_question"}, {6, "editor_key_list"}});
}

// A page screen file that is no page screen, as the error box shows it.
TEST(GoldenScreens, ThePageLoadError) {
  MenuRun run;
  test::WriteHostFile(run.disk / "BCMENU.SCR", "not a page");
  const std::vector<std::string> shown = run.Run({"Enter", "P", "Space", "Space", "Esc", "Y"});
  EXPECT_EQ(run.exit_code, 0);
  // A failed load ends the showing.
  ASSERT_EQ(shown, (std::vector<std::string>{"title screen", "utilities menu", "page load error",
                                             "no page to show", "utilities menu", "finished?"}));
  test::ExpectGoldenScreen(run.pc.ShotsBeforeKeys()[2], "page_load_error");
}

}  // namespace
}  // namespace vantorel::vlu
