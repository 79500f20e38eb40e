// `make run` in a terminal: tools/run-demo.sh lays the demo out in a folder
// of the test's own, makes its Instructor resident and runs VLU.EXE without
// a command word; the utilities menu then reaches every utility on the demo.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e_paths.hpp"
#include "records/config_record.hpp"
#include "records/help_text_record.hpp"
#include "records/program_file_config.hpp"
#include "resident_instructor.hpp"
#include "support/help_file_on_disk.hpp"
#include "support/host_file_bytes.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::test {
namespace {

using std::chrono::seconds;
namespace records = vantorel::records;

constexpr const char* kBanner =
    " Vantorel____Vantorel____Vantorel____Vantorel____Vantorel____Vantorel";

using test::HostFileBytes;

// The demo run as `make run` starts it, in a scratch folder of its own
// unless `folder` names one; the Instructor it made resident is stopped at
// the end even if the script did not get to it.
class DemoRun {
 public:
  // `make run`, or `make run COMMAND=word`.
  explicit DemoRun(const std::string& word = "", std::filesystem::path folder = {})
      : run_(folder.empty() ? std::filesystem::path(scratch_.path()) / "demo-run"
                            : std::move(folder)) {
    PtyOptions options;
    options.argv = {"bash", std::string(VLU_SOURCE_DIR) + "/tools/run-demo.sh", VLU_BUILD_DIR};
    if (!word.empty()) options.argv.push_back(word);
    options.env.emplace_back("VLU_DEMO_RUN", run_.string());
    terminal_.emplace(options);
  }
  ~DemoRun() {
    terminal_.reset();
    RunInstructorProgram((run_ / "VLI.EXE").string(), {"stop"}, (run_ / "runtime").string());
  }
  DemoRun(const DemoRun&) = delete;
  DemoRun& operator=(const DemoRun&) = delete;

  PtyTerminal& terminal() { return *terminal_; }
  const std::filesystem::path& folder() const { return run_; }

  // Through the title screen to the utilities menu.
  [[nodiscard]] bool ReachMenu() {
    if (!terminal_->WaitForText(kBanner, seconds(10))) return false;
    terminal_->Type("\r");
    return terminal_->WaitForText("UTILITIES MENU", seconds(10));
  }

  // Esc and Y in the menu; the script's exit status once the Instructor
  // has been stopped.
  [[nodiscard]] std::optional<int> FinishSession() {
    if (!terminal_->WaitForText("UTILITIES MENU", seconds(10))) return std::nullopt;
    terminal_->Type("\x1b");
    if (!terminal_->WaitForText("Are you finished with session, Y/N?")) return std::nullopt;
    terminal_->Type("y");
    return terminal_->WaitExit(seconds(10));
  }

 private:
  test::TempFolder scratch_{"vlu-demo-run"};
  std::filesystem::path run_;
  std::optional<PtyTerminal> terminal_;
};

TEST(DemoRunInTerminal, TheTitleAndTheMenuThenEscAndYStopTheInstructorToo) {
  DemoRun demo;
  ASSERT_TRUE(demo.ReachMenu());
  EXPECT_TRUE(demo.terminal().ShowsText("Page view screens"));
  ASSERT_TRUE(ExitedWith(demo.FinishSession(), 0));
  EXPECT_FALSE(demo.terminal().AltScreen());
  // The script stopped the Instructor it started.
  const InstructorRun after = RunInstructorProgram((demo.folder() / "VLI.EXE").string(), {"status"},
                                                   (demo.folder() / "runtime").string());
  EXPECT_NE(after.code, 0) << after.output;
}

TEST(DemoRunInTerminal, PageViewScreensPagesThroughTheDemoAndComesBackToTheMenu) {
  DemoRun demo;
  PtyTerminal& t = demo.terminal();
  ASSERT_TRUE(demo.ReachMenu());
  t.Type("p");
  // The demo's pages in the order of their slots, each with its title where
  // the schema says the application shows it, and round to the first.
  const char* const pages[][2] = {{"MAIN MENU", "MENU"},
                                  {"CUSTOMER ACCOUNT", "CUST"},
                                  {"SALES ORDER", "ORDR"},
                                  {"STOCK ENQUIRY", "STOK"},
                                  {"MAIN MENU", "MENU"}};
  for (const auto& [heading, title] : pages) {
    SCOPED_TRACE(title);
    ASSERT_TRUE(t.WaitUntil([&, title = title] { return t.RowText(0).rfind(title) == 75; }))
        << t.RowText(0);
    EXPECT_NE(t.RowText(0).find(heading), std::string::npos);
    EXPECT_FALSE(t.ShowsText("UTILITIES MENU"));
    t.Type("\x1b[6~");  // PgDn
  }
  ASSERT_TRUE(t.WaitUntil([&] { return t.RowText(0).rfind("CUST") == 75; }));
  // Leaving through the key list and the question.
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitForText("Quit PAGE viewing."));
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitForText("Are you sure about being"));
  t.Type("y");
  ASSERT_TRUE(t.WaitForText("UTILITIES MENU"));
  EXPECT_EQ(t.RowText(0).find(kBanner), 5u);
  ASSERT_TRUE(ExitedWith(demo.FinishSession(), 0));
}

TEST(DemoRunInTerminal, EditHelpFilesEditsADemoHelpTextAndComesBackToTheMenu) {
  DemoRun demo;
  PtyTerminal& t = demo.terminal();
  ASSERT_TRUE(demo.ReachMenu());
  const std::filesystem::path help_file = demo.folder() / "DATA" / "BCMENU.H01";
  const std::optional<records::HelpTextRecord> before = test::HelpFileOnDisk(help_file);
  ASSERT_TRUE(before.has_value());
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(help_file);

  t.Type("e");
  ASSERT_TRUE(t.WaitForText("PAGE CHOICES", seconds(10)));
  EXPECT_TRUE(t.WaitForText("D: STOK"));
  t.Type("a");
  ASSERT_TRUE(t.WaitForText("A:BCMENU.H01"));
  t.Type("a");
  // The demo's help of the menu's choice, in its window.
  ASSERT_TRUE(t.WaitForText("Press `Esc' key for HELP"));
  EXPECT_TRUE(t.WaitForText(std::string(before->Lines[0].View())));
  t.Type("Key");
  t.Type("\x1bx");  // Alt-X
  ASSERT_TRUE(t.WaitForText("COLOR ATTRIBUTES"));
  t.Type("y");
  ASSERT_TRUE(t.WaitUntil([&] { return std::filesystem::last_write_time(help_file) != written; }));
  ASSERT_TRUE(t.WaitForText("A:BCMENU.H01"));

  // Typed over the start of the first line; everything else as it was.
  const std::optional<records::HelpTextRecord> after = test::HelpFileOnDisk(help_file);
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(records::IsSoundHelpTextRecord(*after));
  EXPECT_EQ(after->Lines[0].Str(), "Key" + before->Lines[0].Str().substr(3));
  for (size_t line = 1; line < after->Lines.size(); ++line) {
    EXPECT_EQ(after->Lines[line].Str(), before->Lines[line].Str()) << line;
  }
  EXPECT_EQ(after->LineCount, before->LineCount);

  // Out of the field menu, the page choices and both questions: the menu.
  ASSERT_NO_FATAL_FAILURE(LeaveHelpEditing(t));
  ASSERT_TRUE(ExitedWith(demo.FinishSession(), 0));
}

TEST(DemoRunInTerminal, RamStorageCopiesTheDemoHelpFilesToItsRamDriveAndEnds) {
  DemoRun demo;
  PtyTerminal& t = demo.terminal();
  ASSERT_TRUE(demo.ReachMenu());
  t.Type("r");
  // Every help file of the demo's DATA folder, on the RAM drive the script
  // made, and the same bytes.
  ASSERT_TRUE(t.WaitForText("file(s) copied:"));
  std::vector<std::string> help_files;
  for (const auto& entry : std::filesystem::directory_iterator(demo.folder() / "DATA")) {
    const std::string name = entry.path().filename().string();
    if (name.find(".H") != std::string::npos) help_files.push_back(name);
  }
  ASSERT_FALSE(help_files.empty());
  EXPECT_TRUE(t.ShowsText(std::to_string(help_files.size()) + " file(s) copied:"));
  EXPECT_TRUE(t.ShowsText("from DATA\\"));
  EXPECT_TRUE(t.ShowsText("to 'D:\\'."));
  ASSERT_TRUE(ExitedWith(t.WaitExit(seconds(10)), 0));
  EXPECT_FALSE(t.AltScreen());
  size_t copied = 0;
  for (const auto& entry : std::filesystem::directory_iterator(demo.folder() / "ramdrive")) {
    ++copied;
    const std::filesystem::path source = demo.folder() / "DATA" / entry.path().filename();
    EXPECT_EQ(std::filesystem::file_size(entry.path()), std::filesystem::file_size(source))
        << entry.path();
    EXPECT_TRUE(HostFileBytes(entry.path()) == HostFileBytes(source)) << entry.path();
  }
  EXPECT_EQ(copied, help_files.size());
}

TEST(DemoRunInTerminal, ModifyChangesTheDemosCopiesOfTheProgramFilesOnly) {
  const std::vector<uint8_t> build_utility = HostFileBytes(BinPath("VLU.EXE"));
  const std::vector<uint8_t> build_instructor = HostFileBytes(BinPath("VLI.EXE"));
  DemoRun demo("MODIFY");
  PtyTerminal& t = demo.terminal();
  // The line naming the file read (DATA\VLU.EXE, beside the schema's help
  // files) is replaced by the first question on its row and reaches the
  // terminal only where the reading outlasts a frame, so it is not waited
  // for here; the flows of MODIFY show which file is read.
  ASSERT_TRUE(t.WaitForText("Press Esc key to cancel MODIFY process.", seconds(10)));
  const char* const steps[][2] = {
      {"Do you want to alter default colors, Y/N?", "n"},
      {"Is this to be permanently locked for TRAINEE use?", "n"},
      {"Do you want to alter the activation (hot) key settings?", "y"},
  };
  for (const auto& [question, answer] : steps) {
    ASSERT_TRUE(t.WaitForText(question, seconds(10))) << question;
    t.Type(answer);
  }
  // Each hot-key question pauses before it reads the keyboard.
  ASSERT_TRUE(t.WaitForText("Current pop-up MENU hot key is: T. Press new key?", seconds(10)));
  t.Pump(std::chrono::milliseconds(1500));
  t.Type("m");
  ASSERT_TRUE(t.WaitForText("Current HELP hot key is: ?. New key?", seconds(10)));
  t.Pump(std::chrono::milliseconds(1500));
  t.Type("\x1b[15~");  // F5
  const char* const saves[][2] = {
      {"Menu hot key is: `M.'  Help key is: `F5.' Ok, Y/N?", "y"},
      {"Save VLU.EXE onto current directory of which drive, A/B/C/D/E ?", "c"},
      {"Prepare disk drive for file.", "\r"},
      {"Save VLI.EXE onto current directory of which drive, A/B/C/D/E ?", "c"},
      {"Prepare disk drive for file.", "\r"},
  };
  for (const auto& [question, answer] : saves) {
    ASSERT_TRUE(t.WaitForText(question, seconds(10))) << question;
    t.Type(answer);
    // The second prompt of a save replaces the first on the same row.
    t.WaitUntil([&, question = question] { return !t.ShowsText(question); });
  }
  ASSERT_TRUE(t.WaitForText("Thank you for trying Vantorel.", seconds(10)));
  ASSERT_TRUE(ExitedWith(t.WaitExit(seconds(10)), 0));

  // The copies beside the schema carry the new keys; the one MODIFY read,
  // and the build's own files, are as they were.
  for (const char* name : {"VLU.EXE", "VLI.EXE"}) {
    const auto saved = records::ReadProgramFileConfig((demo.folder() / name).string());
    ASSERT_TRUE(saved.has_value()) << name;
    EXPECT_EQ(saved->MenuKeyName.View(), "M") << name;
    EXPECT_EQ(saved->MenuKeyScan, 0x32) << name;
    EXPECT_EQ(saved->HelpKeyName.View(), "F5") << name;
    EXPECT_EQ(saved->HelpKeyScan, 0x3F) << name;
    EXPECT_EQ(saved->TraineeLock, 0) << name;
  }
  EXPECT_EQ(HostFileBytes(demo.folder() / "DATA" / "VLU.EXE"), build_utility);
  EXPECT_EQ(HostFileBytes(BinPath("VLU.EXE")), build_utility);
  EXPECT_EQ(HostFileBytes(BinPath("VLI.EXE")), build_instructor);
}

// Every file under `folder` by its path inside it, with its bytes.
std::map<std::string, std::vector<uint8_t>> FilesUnder(const std::filesystem::path& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), folder).string()] = HostFileBytes(entry.path());
    }
  }
  return files;
}

void WriteFile(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(DemoRunFolder, AFolderTheScriptDidNotLayOutIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* what;
    const char* refusal;
  };
  const Case cases[] = {
      // A home folder named by mistake: a file, a hidden file, a folder.
      {"a folder with files", "is not empty and was not laid out by this script"},
      {"a file", "is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder scratch("vlu-demo-foreign");
    const std::filesystem::path named = std::filesystem::path(scratch.path()) / "named";
    if (std::string_view(c.what) == "a file") {
      WriteFile(named, "notes");
    } else {
      WriteFile(named / "notes.txt", "keep me");
      WriteFile(named / ".profile", "export A=1");
      WriteFile(named / "DATA" / "BCMENU.H01", "not the demo's");
    }
    const std::map<std::string, std::vector<uint8_t>> before = FilesUnder(scratch.path());

    DemoRun demo("", named);
    const std::optional<int> status = demo.terminal().WaitExit(seconds(10));
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_NE(WEXITSTATUS(*status), 0);
    EXPECT_NE(demo.terminal().Output().find(c.refusal), std::string::npos)
        << demo.terminal().Output();
    EXPECT_NE(demo.terminal().Output().find("VLU_DEMO_RUN"), std::string::npos);
    // Nothing removed, changed or added, and no Instructor made resident.
    EXPECT_EQ(FilesUnder(scratch.path()), before);
  }
}

TEST(DemoRunFolder, AnEmptyFolderIsTakenAndTheFolderItLaidOutIsEmptiedForTheNextRun) {
  test::TempFolder scratch("vlu-demo-own");
  const std::filesystem::path folder = std::filesystem::path(scratch.path()) / "mine";
  std::filesystem::create_directory(folder);
  {
    DemoRun first("", folder);
    ASSERT_TRUE(first.ReachMenu());
    ASSERT_TRUE(ExitedWith(first.FinishSession(), 0));
  }
  // Left behind in the laid-out folder: a stray file and a changed help file.
  WriteFile(folder / "stray.txt", "stray");
  WriteFile(folder / "DATA" / "BCMENU.H01", "changed");

  DemoRun second("", folder);
  ASSERT_TRUE(second.ReachMenu());
  EXPECT_FALSE(std::filesystem::exists(folder / "stray.txt"));
  EXPECT_EQ(HostFileBytes(folder / "DATA" / "BCMENU.H01"),
            HostFileBytes(std::filesystem::path(VLU_BUILD_DIR) / "demo" / "DATA" / "BCMENU.H01"));
  ASSERT_TRUE(ExitedWith(second.FinishSession(), 0));
}

}  // namespace
}  // namespace vantorel::test
