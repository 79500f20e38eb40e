// VLI.EXE run: the Instructor resident in the foreground, hosting another
// program (the tests' own form) in the user's terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e_paths.hpp"
#include "link/link_client.hpp"
#include "link/multiplex_interface.hpp"
#include "link/runtime_folder.hpp"
#include "platform/pc/cp437.hpp"
#include "records/page_screen_file.hpp"
#include "resident_instructor.hpp"
#include "support/help_file_on_disk.hpp"
#include "support/instructor_program.hpp"
#include "support/temp_folder.hpp"
#include "support/test_schema.hpp"

namespace vantorel::test {
namespace {

using namespace std::chrono_literals;
using vantorel::link::LinkClient;
using vantorel::link::Op;

constexpr uint16_t kInstructorId = 0x0001;

// A folder with a schema, a runtime folder and a RAM drive of its own, and
// the form run under VLI.EXE run in a terminal; the utility beside it.
class RunFixture {
 public:
  explicit RunFixture(std::string_view schema = kTwoPageSchema) {
    std::ofstream(folder_.path() + "/TEST.SCH") << schema;
    std::filesystem::create_directory(folder_.path() + "/DATA");
    std::filesystem::create_directory(ram_drive());
  }
  ~RunFixture() { RunInstructorProgram(BinPath("VLI.EXE"), {"stop"}, runtime()); }

  std::string runtime() const { return folder_.path() + "/run"; }
  PtyOptions Run(int columns = 80, int rows = 25) const {
    PtyOptions options =
        ProgramOptions("VLI.EXE", {"run", folder_.path() + "/TEST.SCH", "--", BinPath("form_app")});
    if (!program_.empty()) options.argv[0] = program_;
    options.env.emplace_back("VANTOREL_RUNTIME_DIR", runtime());
    options.env.emplace_back("VANTOREL_DRIVE_D", ram_drive());
    options.columns = columns;
    options.rows = rows;
    // Drive C: is the folder the Instructor runs in: the schema's DATA\ is
    // the fixture's.
    options.working_directory = folder_.path();
    return options;
  }
  // VLU.EXE in a second terminal, on the same folder and Instructor.
  PtyOptions Utility(std::vector<std::string> args) const {
    PtyOptions options = UtilityOptions(folder_.path(), runtime(), std::move(args));
    options.env.emplace_back("VANTOREL_DRIVE_D", ram_drive());
    return options;
  }
  // Run() starts a copy of VLI.EXE whose record locks the system for trainee use.
  void LockForTrainees() { program_ = LockedInstructorProgram(folder_.path()); }
  // A file in the schema's disk directory, and its bytes.
  std::string DataPath(const std::string& name) const { return folder_.path() + "/DATA/" + name; }
  void WriteData(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder_.path() + "/DATA/" + name, std::ios::binary) << bytes;
  }
  std::string SchemaText() const {
    std::ifstream schema(folder_.path() + "/TEST.SCH");
    return {std::istreambuf_iterator<char>(schema), std::istreambuf_iterator<char>()};
  }
  InstructorRun Instructor(const std::vector<std::string>& args) const {
    return RunInstructorProgram(BinPath("VLI.EXE"), args, runtime());
  }
  LinkClient Connect() const {
    auto client = LinkClient::Connect(vantorel::link::SocketPath(runtime()), 3s);
    if (!client) throw std::runtime_error("cannot connect: " + client.error().message);
    return std::move(client).value();
  }

 private:
  std::string ram_drive() const { return folder_.path() + "/ramdrive"; }

  TempFolder folder_{"vli-run"};
  std::string program_;  // empty: the build's VLI.EXE
};

// The form's pid, as it shows it on row 9.
pid_t FormPid(const PtyTerminal& t) {
  const std::string row = t.RowText(9);
  const size_t at = row.find("PID ");
  return at == std::string::npos ? -1 : std::stoi(row.substr(at + 4));
}

// A cell's looks in words. A cell never written and one written with a
// space look the same (so do the right halves of wide glyphs).
std::string Describe(const PtyTerminal::Cell& cell) {
  std::string text = cell.chars.empty() || cell.chars == U" " ? "blank " : "";
  if (text.empty()) {
    for (const char32_t ch : cell.chars) text += std::to_string(static_cast<uint32_t>(ch)) + " ";
  }
  char colours[96];
  std::snprintf(colours, sizeof colours, "fg %06X%s bg %06X%s%s%s%s", cell.fg_rgb,
                cell.fg_default ? "d" : "", cell.bg_rgb, cell.bg_default ? "d" : "",
                cell.bold ? " bold" : "", cell.underline ? " underline" : "",
                cell.reverse ? " reverse" : "");
  return text + colours;
}

TEST(InstructorRun, TheApplicationsScreenShowsCellForCell) {
  const RunFixture fixture;
  PtyTerminal hosted(fixture.Run());
  ASSERT_TRUE(hosted.WaitForText("SIZE 80x25"));
  ASSERT_TRUE(hosted.WaitForQuiet(300ms));
  PtyOptions direct_options;
  direct_options.argv = {BinPath("form_app")};
  PtyTerminal direct(direct_options);
  ASSERT_TRUE(direct.WaitForText("SIZE 80x25"));
  ASSERT_TRUE(direct.WaitForQuiet(300ms));
  ASSERT_TRUE(direct.ShowsText("ORDER FORM"));
  ASSERT_TRUE(direct.ShowsText("\u4e16\u754c wide"));
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // The pids differ, and nothing else may.
      if (row == 9) continue;
      ASSERT_EQ(Describe(hosted.CellAt(row, column)), Describe(direct.CellAt(row, column)))
          << "at " << row << "," << column;
    }
  }
  EXPECT_EQ(hosted.CursorNow().row, direct.CursorNow().row);
  EXPECT_EQ(hosted.CursorNow().col, direct.CursorNow().col);
  EXPECT_TRUE(hosted.AltScreen());
}

TEST(InstructorRun, KeysReachTheApplicationButTheHotKeysOnlyWhileTheInstructorIsEnabled) {
  const RunFixture fixture;
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  t.Type("ab");
  ASSERT_TRUE(t.WaitForText("61 62"));
  t.Type("\x1b/");  // Alt-/ : help, and the key that closes its box
  ASSERT_TRUE(t.WaitForText("No help for this field."));
  t.Type("q");
  ASSERT_TRUE(t.WaitUntil([&t] { return !t.ShowsText("No help for this field."); }));
  t.Type("\x1bt");  // Alt-T : the menu, which Esc closes
  ASSERT_TRUE(t.WaitForText("Record this page"));
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitUntil([&t] { return !t.ShowsText("Record this page"); }));
  t.Type("c");
  ASSERT_TRUE(t.WaitForText("61 62 63"));
  EXPECT_TRUE(t.ShowsText("abc"));
  // A lone Esc reaches the application once it has waited.
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitForText("61 62 63 1b"));
  // Esc followed by another key than a hot key is both keys.
  t.Type("\x1bx");
  ASSERT_TRUE(t.WaitForText("61 62 63 1b 1b 78"));

  LinkClient holder = fixture.Connect();
  const auto disabled = holder.Call(Op::kDisable, kInstructorId, {}, 3s);
  ASSERT_TRUE(disabled);
  ASSERT_EQ(disabled->ax, 0);
  t.Type("\x1b/");
  ASSERT_TRUE(t.WaitForText("1b 78 1b 2f"));
  ASSERT_TRUE(holder.Call(Op::kEnable, kInstructorId, {}, 3s));
  t.Type("\x1b/");
  ASSERT_TRUE(t.WaitForText("No help for this field."));
  t.Type("q");
  ASSERT_TRUE(t.WaitUntil([&t] { return !t.ShowsText("No help for this field."); }));
  t.Type("d");
  ASSERT_TRUE(t.WaitForText("1b 78 1b 2f 64"));
  // Ctrl-C is a key for the application, not an end for run.
  t.Type("\x03");
  ASSERT_TRUE(t.WaitForText("1b 2f 64 03"));
}

TEST(InstructorRun, StatusNamesTheHotKeysAndTheUtilityFindsTheInstructorResident) {
  const RunFixture fixture;
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  const InstructorRun status = fixture.Instructor({"status"});
  EXPECT_EQ(status.code, 0);
  EXPECT_TRUE(Contains(status.output, "hot keys: Alt-T menu, Alt-/ help")) << status.output;
  // A second start is refused: this one is the user's Instructor.
  EXPECT_EQ(fixture.Instructor({"start", "TEST.SCH"}).code, 1);

  PtyOptions utility = ProgramOptions("VLU.EXE", {"PAGE"});
  utility.env.emplace_back("VANTOREL_RUNTIME_DIR", fixture.runtime());
  PtyTerminal vlu(utility);
  ASSERT_TRUE(vlu.WaitForText("Error, unable to located page.", 15s));
  EXPECT_FALSE(Contains(vlu.Output(), "must be in memory"));
  ASSERT_TRUE(ExitedWith(PressKeyUntilExit(vlu), 0));
}

TEST(InstructorRun, TheApplicationsEndEndsRunWithItsStatusAndTheInstructorStops) {
  const RunFixture fixture;
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  t.Type(
      "\x18"
      "7");
  ASSERT_TRUE(ExitedWith(t.WaitExit(), 7));
  ExpectTerminalGivenBack(t);
  EXPECT_FALSE(std::filesystem::exists(vantorel::link::SocketPath(fixture.runtime())));
  const InstructorRun status = fixture.Instructor({"status"});
  EXPECT_EQ(status.code, 1);
  EXPECT_TRUE(Contains(status.output, "not resident")) << status.output;
}

TEST(InstructorRun, TheApplicationsModesReachTheTerminalAndAreTakenOffAtTheEnd) {
  const RunFixture fixture;
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  const size_t before = t.OutputSize();
  t.Type("\x0b");
  ASSERT_TRUE(t.WaitForText("0b"));
  ASSERT_TRUE(t.WaitForQuiet(100ms));
  const std::string asked = t.Output().substr(before);
  // xterm-256color's smkx and BE, and the mouse by its DEC private mode.
  EXPECT_TRUE(Contains(asked, "\x1b[?1h\x1b=")) << asked;
  EXPECT_TRUE(Contains(asked, "\x1b[?2004h")) << asked;
  EXPECT_TRUE(Contains(asked, "\x1b[?1000h")) << asked;
  const size_t ending = t.OutputSize();
  t.Type(
      "\x18"
      "0");
  ASSERT_TRUE(ExitedWith(t.WaitExit(), 0));
  const std::string end = t.Output().substr(ending);
  EXPECT_TRUE(Contains(end, "\x1b[?1l\x1b>")) << end;
  EXPECT_TRUE(Contains(end, "\x1b[?2004l")) << end;
  EXPECT_TRUE(Contains(end, "\x1b[?1000l")) << end;
}

TEST(InstructorRun, SuspendGivesTheTerminalBackAndResumeDrawsTheApplicationAgain) {
  const RunFixture fixture;
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  const size_t before = t.OutputSize();
  // Ctrl-Z is run's (the terminal driver's SIGTSTP), not the application's.
  // With no shell to continue it, the kernel lets run go on at once.
  t.Type("\x1a");
  ASSERT_TRUE(t.WaitUntil([&] {
    const std::string after = t.Output().substr(before);
    const size_t left = after.find("\x1b[?1049l");
    return left != std::string::npos && after.find("ORDER FORM", left) != std::string::npos;
  }));
  EXPECT_TRUE(t.AltScreen());
  t.Type("q");
  ASSERT_TRUE(t.WaitForText("71"));
  EXPECT_FALSE(t.ShowsText("1a"));
}

TEST(InstructorRun, AStopFromOutsideEndsTheInstructorAndTheApplicationRunsOnWithoutHotKeys) {
  const RunFixture fixture;
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  const InstructorRun stopped = fixture.Instructor({"stop"});
  EXPECT_EQ(stopped.code, 0) << stopped.output;
  EXPECT_FALSE(std::filesystem::exists(vantorel::link::SocketPath(fixture.runtime())));
  t.Type("\x1b/");
  ASSERT_TRUE(t.WaitForText("1b 2f"));
  // Another Instructor may start now, beside the application still running.
  EXPECT_EQ(fixture.Instructor({"start", fixture.runtime() + "/../TEST.SCH"}).code, 0);
  t.Type(
      "\x18"
      "3");
  ASSERT_TRUE(ExitedWith(t.WaitExit(), 3));
}

TEST(InstructorRun, RefusalsLeaveNothingResident) {
  const RunFixture fixture;
  // Not in a terminal: refused before anything is made resident.
  const InstructorRun piped =
      fixture.Instructor({"run", fixture.runtime() + "/../TEST.SCH", "--", BinPath("form_app")});
  EXPECT_EQ(piped.code, 1);
  EXPECT_TRUE(Contains(piped.output, "must be a terminal")) << piped.output;
  EXPECT_FALSE(std::filesystem::exists(vantorel::link::SocketPath(fixture.runtime())));
  // No command after the separator: a command line run does not take.
  EXPECT_EQ(fixture.Instructor({"run", fixture.runtime() + "/../TEST.SCH", "--"}).code, 2);
  // A command that cannot be run ends at once as a shell's would.
  PtyOptions missing = fixture.Run();
  missing.argv.back() = fixture.runtime() + "/no-such-program";
  PtyTerminal t(missing);
  ASSERT_TRUE(ExitedWith(t.WaitExit(), 127));
  ExpectTerminalGivenBack(t);
  EXPECT_FALSE(std::filesystem::exists(vantorel::link::SocketPath(fixture.runtime())));
}

TEST(InstructorRun, WhatTheApplicationLeftOnItsScreenStaysInTheTerminals) {
  const RunFixture fixture;
  PtyOptions options = fixture.Run();
  options.argv.back() = "/bin/sh";
  options.argv.insert(options.argv.end(), {"-c", "printf 'first line\\n\\033[31msecond\\n'"});
  PtyTerminal t(options);
  ASSERT_TRUE(ExitedWith(t.WaitExit(), 0));
  ExpectTerminalGivenBack(t);
  EXPECT_EQ(t.RowText(0), "first line");
  EXPECT_EQ(t.RowText(1), "second");
  EXPECT_EQ(Shown(t.CellAt(1, 0)).fg, 0xE00000u);
}

// Everything after the separator is the application's, its options and a
// second separator among them: none is taken for the Instructor's.
TEST(InstructorRun, WordsAfterTheSeparatorAreTheApplicationsOwn) {
  const RunFixture fixture;
  PtyOptions options = fixture.Run();
  options.argv.back() = "/bin/sh";
  options.argv.insert(options.argv.end(), {"-c", "printf '[%s]' \"$@\"; exit 7", "sh", "--help",
                                           "--version", "--", "-h", "--foreground"});
  PtyTerminal t(options);
  ASSERT_TRUE(ExitedWith(t.WaitExit(), 7));
  EXPECT_EQ(t.RowText(0), "[--help][--version][--][-h][--foreground]");
}

TEST(InstructorRun, AResizeReachesTheApplication) {
  const RunFixture fixture;
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  t.Resize(100, 30);
  ASSERT_TRUE(t.WaitForText("SIZE 100x30"));
  EXPECT_TRUE(t.ShowsText("ORDER FORM"));
}

TEST(InstructorRun, ASignalToRunEndsTheApplicationAndGivesTheTerminalBack) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const RunFixture fixture;
    PtyTerminal t(fixture.Run());
    ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
    const pid_t form = FormPid(t);
    ASSERT_GT(form, 0);
    t.Signal(sig);
    const std::optional<int> status = t.WaitExit();
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFSIGNALED(*status)) << *status;
    EXPECT_EQ(WTERMSIG(*status), sig);
    ExpectTerminalGivenBack(t);
    EXPECT_NE(kill(form, 0), 0) << "the form still runs";
    EXPECT_FALSE(std::filesystem::exists(vantorel::link::SocketPath(fixture.runtime())));
  }
}

// The form's page MAIN with its field 1 where the form's cursor stands
// (row 6, column 14), and what the help key finds there.
std::string HelpSchema(std::string_view pages) {
  return SchemaOf("DATA\\", "D:\\", pages);
}
constexpr std::string_view kFieldAtCursor = "page 1 MAIN\nfield 1 6 14\n";

std::string NameHelp() {
  vantorel::records::HelpTextRecord record;
  record.WindowRow = 12;
  record.WindowColumn = 8;
  // The backgrounds stored as they stand in the attribute byte.
  record.TextForeground = 15;
  record.TextBackground = 0x10;
  record.FrameForeground = 14;
  record.FrameBackground = 0x10;
  record.Title.Assign(" Name ");
  record.Lines[0].Assign("The customer's name.");
  return SealedHelpFile(record);
}

// The bytes the form has had, as it shows them on row 6.
std::string BytesSeen(const PtyTerminal& t) {
  std::string row = t.RowText(6);
  row = row.size() > 13 ? row.substr(13) : "";
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

std::vector<std::string> Cells(const PtyTerminal& t) {
  std::vector<std::string> cells;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) cells.push_back(Describe(t.CellAt(row, column)));
  }
  return cells;
}

TEST(InstructorRunHelp, TheHelpKeyShowsTheFieldsHelpUntilTheNextKeyWhichTheApplicationNeverSees) {
  const RunFixture fixture(HelpSchema(kFieldAtCursor));
  fixture.WriteData("ABMAIN.H01", NameHelp());
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  ASSERT_TRUE(t.WaitForQuiet(300ms));
  const std::vector<std::string> before = Cells(t);
  const PtyTerminal::Cursor cursor = t.CursorNow();

  t.Type("\x1b/");
  ASSERT_TRUE(t.WaitForText("The customer's name.")) << t.RowText(12);
  EXPECT_TRUE(t.ShowsText(" Name "));
  // The window's text in its own colours, over the application's screen.
  int row = 0;
  while (row < 25 && t.RowText(row).find("The customer's name.") == std::string::npos) ++row;
  ASSERT_LT(row, 25);
  int column = 0;
  while (column < 80 && t.CellAt(row, column).chars != U"T") ++column;
  ASSERT_LT(column, 80);
  const ShownColours text = Shown(t.CellAt(row, column));
  EXPECT_EQ(text.fg, kPcPalette[15]);
  EXPECT_EQ(text.bg, kPcPalette[1]);
  EXPECT_TRUE(t.ShowsText("ORDER FORM"));

  t.Type("q");
  ASSERT_TRUE(t.WaitUntil([&t] { return !t.ShowsText("The customer's name."); }));
  ASSERT_TRUE(t.WaitForQuiet(300ms));
  const std::vector<std::string> after = Cells(t);
  for (size_t cell = 0; cell < before.size(); ++cell) {
    ASSERT_EQ(after[cell], before[cell]) << "at " << cell / 80 << "," << cell % 80;
  }
  EXPECT_EQ(t.CursorNow().row, cursor.row);
  EXPECT_EQ(t.CursorNow().col, cursor.col);
  EXPECT_TRUE(t.CursorNow().visible);
  // Keys after it reach the application again.
  t.Type("z");
  ASSERT_TRUE(t.WaitUntil([&t] { return BytesSeen(t) == "7a"; })) << BytesSeen(t);
}

TEST(InstructorRunHelp, WithoutHelpToShowTheBoxSaysWhy) {
  std::string damaged = NameHelp();
  damaged[100] = static_cast<char>(damaged[100] ^ 1);
  const struct {
    std::string_view pages;
    std::string help_file;
    std::string_view says;
  } cases[] = {
      {"page 1 CUST\nfield 1 6 14\n", NameHelp(), "This screen is not a page of the schema."},
      {kFieldAtCursor, "", "No help for this field."},
      {"page 1 MAIN\nfield 1 3 30\n", NameHelp(), "No help for this field."},
      {kFieldAtCursor, damaged, "The help file is damaged."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.says) + " for " + std::string(c.pages));
    const RunFixture fixture(HelpSchema(c.pages));
    if (!c.help_file.empty()) {
      fixture.WriteData(
          c.pages.find("CUST") != std::string_view::npos ? "ABCUST.H01" : "ABMAIN.H01",
          c.help_file);
    }
    PtyTerminal t(fixture.Run());
    ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
    t.Type("\x1b/");
    EXPECT_TRUE(t.WaitForText(c.says));
    t.Type("q");
    EXPECT_TRUE(t.WaitUntil([&t, &c] { return !t.ShowsText(c.says); }));
    t.Type(
        "\x18"
        "0");
    EXPECT_TRUE(ExitedWith(t.WaitExit(), 0));
  }
}

TEST(InstructorRunMenu, RecordThisPageWritesTheApplicationsScreenWithoutTheMenu) {
  const RunFixture fixture(HelpSchema(kFieldAtCursor));
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  ASSERT_TRUE(t.WaitForQuiet(300ms));
  const std::vector<std::string> before = Cells(t);

  t.Type("\x1bt");  // Alt-T : menu
  ASSERT_TRUE(t.WaitForText("Record this page"));
  EXPECT_TRUE(t.ShowsText("ORDER FORM"));
  t.Type("R");
  const std::string path = fixture.DataPath("ABMAIN.SCR");
  ASSERT_TRUE(t.WaitUntil(
      [&] { return std::filesystem::exists(path) && !t.ShowsText("Record this page"); }));
  ASSERT_TRUE(t.WaitForQuiet(300ms));
  const std::vector<std::string> after = Cells(t);
  for (size_t cell = 0; cell < before.size(); ++cell) {
    ASSERT_EQ(after[cell], before[cell]) << "at " << cell / 80 << "," << cell % 80;
  }

  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  const vantorel::records::PageScreenContents read =
      vantorel::records::ReadPageScreenFile(bytes, 25, 80);
  ASSERT_EQ(read.check, vantorel::records::PageScreenCheck::kSound);
  const auto char_at = [&read](int row, int column) {
    return static_cast<char>(read.image[static_cast<size_t>((row * 80 + column) * 2)]);
  };
  const auto attr_at = [&read](int row, int column) {
    return read.image[static_cast<size_t>((row * 80 + column) * 2 + 1)];
  };
  std::string title;
  for (int column = 10; column < 22; ++column) title += char_at(1, column);
  EXPECT_EQ(title, " ORDER FORM ");
  EXPECT_EQ(attr_at(1, 11), 0x1E);  // bold yellow on blue
  std::string page;
  for (int column = 75; column < 79; ++column) page += char_at(0, column);
  EXPECT_EQ(page, "MAIN");
  EXPECT_EQ(attr_at(0, 75), 0x03);  // cyan
  EXPECT_EQ(attr_at(7, 2), 0x70);   // reverse video: black on light grey
  // The menu is not part of the page, nor did its key reach the application.
  std::string all;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) all += char_at(row, column);
  }
  EXPECT_EQ(all.find("Record"), std::string::npos);
  EXPECT_EQ(BytesSeen(t), "");
}

TEST(InstructorRunMenu, DisableHelpLetsTheHelpKeyReachTheApplicationUntilEnableHelp) {
  const RunFixture fixture;
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  t.Type("\x1bt");
  ASSERT_TRUE(t.WaitForText("Disable help"));
  t.Type("D");
  ASSERT_TRUE(t.WaitUntil([&t] { return !t.ShowsText("Disable help"); }));
  t.Type("\x1b/");
  ASSERT_TRUE(t.WaitUntil([&t] { return BytesSeen(t) == "1b 2f"; })) << BytesSeen(t);

  // The menu key is still the Instructor's, and its entry is now the other.
  t.Type("\x1bt");
  ASSERT_TRUE(t.WaitForText("Enable help"));
  EXPECT_FALSE(t.ShowsText("Disable help"));
  t.Type("E");
  ASSERT_TRUE(t.WaitUntil([&t] { return !t.ShowsText("Enable help"); }));
  t.Type("\x1b/");
  ASSERT_TRUE(t.WaitForText("No help for this field."));
  EXPECT_EQ(BytesSeen(t), "1b 2f");
}

TEST(InstructorRunMenu, AddAFieldAtTheCursorPutsItInTheSchemaAndTheInstructorServesIt) {
  const RunFixture fixture(HelpSchema("page 1 MAIN\n"));
  fixture.WriteData("ABMAIN.H01", NameHelp());
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  t.Type("\x1b/");
  ASSERT_TRUE(t.WaitForText("No help for this field."));
  t.Type("q");
  ASSERT_TRUE(t.WaitUntil([&t] { return !t.ShowsText("No help for this field."); }));

  t.Type("\x1bt");
  ASSERT_TRUE(t.WaitForText("Add a field at the cursor"));
  t.Type("A");
  ASSERT_TRUE(t.WaitUntil([&t] { return !t.ShowsText("Add a field at the cursor"); }));
  // The field is there for the help key at once.
  t.Type("\x1b/");
  ASSERT_TRUE(t.WaitForText("The customer's name."));
  std::ifstream schema(fixture.runtime() + "/../TEST.SCH");
  const std::string text((std::istreambuf_iterator<char>(schema)),
                         std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("field 1 6 14"), std::string::npos) << text;
  EXPECT_EQ(BytesSeen(t), "");
}

TEST(InstructorRunMenu, WhereIsHelpMarksTheFieldsWithAHelpFileUntilAKey) {
  const RunFixture fixture(HelpSchema("page 1 MAIN\nfield 1 6 14\nfield 2 3 5\n"));
  fixture.WriteData("ABMAIN.H01", NameHelp());
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  ASSERT_TRUE(t.WaitForQuiet(300ms));
  const std::vector<std::string> before = Cells(t);
  t.Type("\x1bt");
  ASSERT_TRUE(t.WaitForText("Where is help"));
  t.Type("W");
  // The checkmark on field 1 (row 6, column 14); field 2 has no help file.
  ASSERT_TRUE(t.WaitUntil([&t] { return t.CellAt(5, 13).chars == U"\u221a"; }))
      << Describe(t.CellAt(5, 13));
  EXPECT_EQ(Describe(t.CellAt(2, 4)), before[2 * 80 + 4]);
  t.Type("q");
  ASSERT_TRUE(t.WaitUntil([&t] { return t.CellAt(5, 13).chars != U"\u221a"; }));
  ASSERT_TRUE(t.WaitForQuiet(300ms));
  EXPECT_EQ(Cells(t), before);
}

TEST(InstructorRunMenu, TheApplicationsEndWhileTheMenuIsOpenEndsRunAsEver) {
  const RunFixture fixture;
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  const pid_t form = FormPid(t);
  ASSERT_GT(form, 0);
  t.Type("\x1bt");
  ASSERT_TRUE(t.WaitForText("Record this page"));
  ASSERT_EQ(kill(form, SIGTERM), 0);
  EXPECT_TRUE(ExitedWith(t.WaitExit(), 128 + SIGTERM));
  EXPECT_FALSE(t.AltScreen());
}

TEST(InstructorRunMenu, UnderTheTraineeLockTheMenuOffersOnlyTheHelpEntries) {
  RunFixture fixture(HelpSchema(kFieldAtCursor));
  fixture.LockForTrainees();
  fixture.WriteData("ABMAIN.H01", NameHelp());
  const std::string schema = fixture.SchemaText();
  PtyTerminal t(fixture.Run());
  ASSERT_TRUE(t.WaitForText("SIZE 80x25"));
  EXPECT_TRUE(Contains(fixture.Instructor({"status"}).output, "locked for trainee use"));

  t.Type("\x1bt");
  ASSERT_TRUE(t.WaitForText("Where is help"));
  EXPECT_TRUE(t.ShowsText("Show field help"));
  for (const char* absent : {"Record this page", "Add a field at the cursor", "Disable help"}) {
    EXPECT_FALSE(t.ShowsText(absent)) << absent;
  }
  // The letters of the entries left out are refused with the bell, one by
  // one, and the menu stays.
  const auto bells = [&t, from = t.OutputSize()] {
    return std::count(t.Output().begin() + static_cast<ptrdiff_t>(from), t.Output().end(), '\a');
  };
  int typed = 0;
  for (const char* letter : {"R", "A", "D", "r"}) {
    t.Type(letter);
    ++typed;
    ASSERT_TRUE(t.WaitUntil([&] { return bells() == typed; })) << letter << ": " << bells();
  }
  EXPECT_TRUE(t.ShowsText("Where is help"));
  EXPECT_FALSE(std::filesystem::exists(fixture.DataPath("ABMAIN.SCR")));
  EXPECT_EQ(fixture.SchemaText(), schema);
  t.Type("\x1b");
  ASSERT_TRUE(t.WaitUntil([&t] { return !t.ShowsText("Where is help"); }));
  // Help is still enabled, and the entries offered do their work.
  t.Type("\x1b/");
  ASSERT_TRUE(t.WaitForText("The customer's name."));
  t.Type("q");
  ASSERT_TRUE(t.WaitUntil([&t] { return !t.ShowsText("The customer's name."); }));
  t.Type("\x1bt");
  ASSERT_TRUE(t.WaitForText("Show field help"));
  t.Type("S");
  ASSERT_TRUE(t.WaitForText("The customer's name."));
  t.Type("q");
  ASSERT_TRUE(t.WaitUntil([&t] { return !t.ShowsText("The customer's name."); }));
  EXPECT_EQ(BytesSeen(t), "");
}

// The colours of the terminal's 16 indexed colours, by ANSI number, as the
// test terminal shows them.
std::array<uint32_t, 16> TerminalPalette() {
  PtyEmulator emulator(16, 1, [](std::string_view) {});
  for (int index = 0; index < 16; ++index) {
    emulator.Feed("\x1b[38;5;" + std::to_string(index) + "mx");
  }
  std::array<uint32_t, 16> palette{};
  for (int index = 0; index < 16; ++index) palette[index] = emulator.CellAt(0, index).fg_rgb;
  return palette;
}

// The PC's number of a colour: one of the 16 indexed colours by its name
// (ANSI red, 1, is the PC's 4), any other the nearest of the PC palette.
int PcColourNumber(uint32_t rgb, const std::array<uint32_t, 16>& palette) {
  for (int ansi = 0; ansi < 16; ++ansi) {
    if (palette[ansi] == rgb) return (ansi & 0b1010) | (ansi & 1) << 2 | (ansi & 4) >> 2;
  }
  const auto channel = [](uint32_t colour, int shift) {
    return static_cast<int>(colour >> shift & 0xFF);
  };
  int best = 0;
  long best_distance = -1;
  for (int pc = 0; pc < 16; ++pc) {
    long distance = 0;
    for (const int shift : {16, 8, 0}) {
      const long d = channel(rgb, shift) - channel(kPcPalette[pc], shift);
      distance += d * d;
    }
    if (best_distance < 0 || distance < best_distance) {
      best = pc;
      best_distance = distance;
    }
  }
  return best;
}

std::string PcLooks(uint8_t code, int fg, int bg) {
  char text[32];
  std::snprintf(text, sizeof text, "code %02X fg %d bg %d", code, fg, bg);
  return text;
}

uint8_t Cp437CodeOf(const PtyTerminal::Cell& cell) {
  if (cell.chars.empty()) return ' ';
  return vantorel::vpc::UnicodeToCp437(cell.chars[0]).value_or(static_cast<uint8_t>('?'));
}

// An application's cell as the PC shows it: the character in code page 437
// ('?' for one it has none for, a blank for the right half of a wide one),
// the default colours light grey on black, reverse swapping them and bold
// brightening the foreground.
std::string PcLooksOfApplicationCell(const PtyTerminal::Cell& cell,
                                     const std::array<uint32_t, 16>& palette) {
  int fg = cell.fg_default ? 7 : PcColourNumber(cell.fg_rgb, palette);
  int bg = cell.bg_default ? 0 : PcColourNumber(cell.bg_rgb, palette);
  if (cell.reverse) std::swap(fg, bg);
  if (cell.bold) fg |= 8;
  return PcLooks(Cp437CodeOf(cell), fg, bg);
}

// A cell of the utility's screen, which shows PC colours in the PC palette,
// said the same way; -1 for a colour outside it.
std::string PcLooksOfUtilityCell(const PtyTerminal::Cell& cell) {
  const ShownColours shown = Shown(cell);
  const auto number = [](uint32_t rgb) {
    const auto* at = std::find(std::begin(kPcPalette), std::end(kPcPalette), rgb);
    return at == std::end(kPcPalette) ? -1 : static_cast<int>(at - std::begin(kPcPalette));
  };
  return PcLooks(Cp437CodeOf(cell), number(shown.fg), number(shown.bg));
}

TEST(InstructorRunBesideTheUtility, ARecordedPageShowsInThePageViewerAsTheApplicationShowedIt) {
  const RunFixture fixture(HelpSchema(kFieldAtCursor));
  PtyTerminal form(fixture.Run());
  ASSERT_TRUE(form.WaitForText("SIZE 80x25"));
  ASSERT_TRUE(form.WaitForQuiet(300ms));
  form.Type("\x1bt");
  ASSERT_TRUE(form.WaitForText("Record this page"));
  form.Type("R");
  ASSERT_TRUE(form.WaitUntil([&] {
    return std::filesystem::exists(fixture.DataPath("ABMAIN.SCR")) &&
           !form.ShowsText("Record this page");
  }));
  ASSERT_TRUE(form.WaitForQuiet(300ms));

  PtyTerminal viewer(fixture.Utility({"PAGE"}));
  ASSERT_NO_FATAL_FAILURE(PassTheTitleScreen(viewer));
  ASSERT_TRUE(viewer.WaitForText("ORDER FORM", 10s));
  ASSERT_TRUE(viewer.WaitForQuiet(300ms));
  const std::array<uint32_t, 16> palette = TerminalPalette();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(PcLooksOfUtilityCell(viewer.CellAt(row, column)),
                PcLooksOfApplicationCell(form.CellAt(row, column), palette))
          << "at " << row << "," << column;
    }
  }
  // What the cells compared hold: the title bold yellow on blue, the box's
  // corner in green, the labels in the PC colours nearest their own, the
  // reverse video and the wide glyph that code page 437 has no code for.
  EXPECT_EQ(PcLooksOfUtilityCell(viewer.CellAt(1, 11)), PcLooks('O', 14, 1));
  EXPECT_EQ(PcLooksOfUtilityCell(viewer.CellAt(3, 2)), PcLooks(0xDA, 2, 0));
  EXPECT_EQ(PcLooksOfUtilityCell(viewer.CellAt(0, 75)), PcLooks('M', 3, 0));
  EXPECT_EQ(PcLooksOfUtilityCell(viewer.CellAt(5, 2)), PcLooks('N', 6, 0));
  EXPECT_EQ(PcLooksOfUtilityCell(viewer.CellAt(6, 2)), PcLooks('B', 3, 0));
  EXPECT_EQ(PcLooksOfUtilityCell(viewer.CellAt(7, 2)), PcLooks('R', 0, 7));
  EXPECT_EQ(PcLooksOfUtilityCell(viewer.CellAt(7, 10)), PcLooks('?', 7, 0));
  ASSERT_NO_FATAL_FAILURE(LeavePageViewing(viewer));
  ASSERT_TRUE(ExitedWith(viewer.WaitExit(), 0));
}

// VLU.EXE EDIT beside run, driven to the help editor of MAIN's field 1 (a
// new help file unless it has one); the Instructor is disabled from then on
// until the editor closes.
void OpenTheHelpEditor(const RunFixture& fixture, PtyTerminal& editor) {
  ASSERT_NO_FATAL_FAILURE(PassTheTitleScreen(editor));
  ASSERT_TRUE(editor.WaitForText("PAGE CHOICES", 10s));
  ASSERT_TRUE(editor.WaitForText("A: MAIN"));
  editor.Type("a");
  ASSERT_TRUE(editor.WaitForText("A:ABMAIN.H01"));
  editor.Type("\r");
  if (!std::filesystem::exists(fixture.DataPath("ABMAIN.H01"))) {
    ASSERT_TRUE(editor.WaitForText("Do you wish to initialize"));
    editor.Type("y");
  }
  ASSERT_TRUE(editor.WaitForText("Press `Esc' key for HELP"));
  ASSERT_TRUE(editor.WaitUntil([&fixture] {
    return Contains(fixture.Instructor({"status"}).output, "Instructor resident: disabled");
  }));
}

bool InstructorEnabled(const RunFixture& fixture) {
  return Contains(fixture.Instructor({"status"}).output, "Instructor resident: enabled");
}

TEST(InstructorRunBesideTheUtility, HelpEditedInTheUtilityShowsAtTheHelpKeyOnceTheEditorEnds) {
  const RunFixture fixture(HelpSchema(kFieldAtCursor));
  // A help file whose window lies elsewhere and in other colours than a new
  // one's.
  fixture.WriteData("ABMAIN.H01", NameHelp());
  PtyTerminal form(fixture.Run());
  ASSERT_TRUE(form.WaitForText("SIZE 80x25"));
  ASSERT_TRUE(form.WaitForQuiet(300ms));
  const std::vector<std::string> before = Cells(form);
  const PtyTerminal::Cursor cursor = form.CursorNow();
  form.Type("\x1b/");
  ASSERT_TRUE(form.WaitForText("The customer's name."));
  form.Type("q");
  ASSERT_TRUE(form.WaitUntil([&form] { return !form.ShowsText("The customer's name."); }));

  PtyTerminal editor(fixture.Utility({"EDIT"}));
  ASSERT_NO_FATAL_FAILURE(OpenTheHelpEditor(fixture, editor));
  // While the editor holds the Instructor disabled the help key is the
  // application's, as typed.
  form.Type("\x1b/");
  ASSERT_TRUE(form.WaitUntil([&form] { return BytesSeen(form) == "1b 2f"; })) << BytesSeen(form);
  EXPECT_FALSE(form.ShowsText("The customer's name."));
  form.Type("\x7f");  // the form's own Delete empties its field again
  ASSERT_TRUE(form.WaitUntil([&form] { return BytesSeen(form) == "1b 2f 7f"; }));

  // Typed over the first line, and saved as the editor saves.
  const std::string line = "Type the customer's full name.";
  editor.Type(line);
  ASSERT_TRUE(editor.WaitForText(line));
  editor.Type("\x1bx");  // Alt-X
  ASSERT_TRUE(editor.WaitForText("COLOR ATTRIBUTES"));
  editor.Type("y");
  std::optional<vantorel::records::HelpTextRecord> saved;
  ASSERT_TRUE(editor.WaitUntil([&] {
    saved = HelpFileOnDisk(fixture.DataPath("ABMAIN.H01"));
    return saved && saved->Lines[0].View() == line && InstructorEnabled(fixture);
  }));
  ASSERT_EQ(saved->WindowRow, 12);
  ASSERT_EQ(saved->WindowColumn, 8);

  form.Type("\x1b/");
  ASSERT_TRUE(form.WaitForText(line));
  // The window where the record places it (its frame's corner at the stored
  // row and column, from 1), the text and the frame in the record's colours.
  const int top = saved->WindowRow - 1;
  const int left = saved->WindowColumn - 1;
  EXPECT_EQ(ShownChar(form.CellAt(top, left)), U'\u2552') << Describe(form.CellAt(top, left));
  std::string text;
  for (int column = left + 1; column <= left + static_cast<int>(line.size()); ++column) {
    text += static_cast<char>(ShownChar(form.CellAt(top + 1, column)));
  }
  EXPECT_EQ(text, line);
  const auto pc_colours = [&form](int row, int column) {
    const ShownColours shown = Shown(form.CellAt(row, column));
    return std::pair{shown.fg, shown.bg};
  };
  EXPECT_EQ(pc_colours(top + 1, left + 1), std::pair(kPcPalette[saved->TextForeground & 0x0F],
                                                     kPcPalette[saved->TextBackground >> 4]));
  EXPECT_EQ(pc_colours(top, left), std::pair(kPcPalette[saved->FrameForeground & 0x0F],
                                             kPcPalette[saved->FrameBackground >> 4]));

  // The closing key never reaches the application, whose screen is back as it was.
  form.Type("q");
  ASSERT_TRUE(form.WaitUntil([&] { return !form.ShowsText(line); }));
  ASSERT_TRUE(form.WaitForQuiet(300ms));
  EXPECT_EQ(BytesSeen(form), "1b 2f 7f");
  const std::vector<std::string> after = Cells(form);
  for (size_t cell = 0; cell < before.size(); ++cell) {
    // The bytes row shows what the form was typed while help was disabled.
    if (cell / 80 == 6) continue;
    ASSERT_EQ(after[cell], before[cell]) << "at " << cell / 80 << "," << cell % 80;
  }
  EXPECT_EQ(form.CursorNow().row, cursor.row);
  EXPECT_EQ(form.CursorNow().col, cursor.col);

  ASSERT_NO_FATAL_FAILURE(LeaveHelpEditing(editor));
  ASSERT_TRUE(ExitedWith(editor.WaitExit(), 0));
}

TEST(InstructorRunBesideTheUtility, AUtilityKilledInItsEditorGivesTheHelpKeyBack) {
  const RunFixture fixture(HelpSchema(kFieldAtCursor));
  PtyTerminal form(fixture.Run());
  ASSERT_TRUE(form.WaitForText("SIZE 80x25"));
  PtyTerminal editor(fixture.Utility({"EDIT"}));
  ASSERT_NO_FATAL_FAILURE(OpenTheHelpEditor(fixture, editor));
  // Both hot keys are the application's meanwhile.
  form.Type("\x1b/");
  ASSERT_TRUE(form.WaitUntil([&form] { return BytesSeen(form) == "1b 2f"; })) << BytesSeen(form);
  form.Type("\x1bt");
  ASSERT_TRUE(form.WaitUntil([&form] { return BytesSeen(form) == "1b 2f 1b 74"; }))
      << BytesSeen(form);
  // The utility killed with the editor open, with no end of its own: the
  // disable ends with its connection, and nothing was saved.
  editor.Signal(SIGKILL);
  ASSERT_TRUE(editor.WaitExit());
  ASSERT_TRUE(form.WaitUntil([&fixture] { return InstructorEnabled(fixture); }));
  form.Type("\x1b/");
  ASSERT_TRUE(form.WaitForText("No help for this field."));
  EXPECT_EQ(BytesSeen(form), "1b 2f 1b 74");
  EXPECT_FALSE(std::filesystem::exists(fixture.DataPath("ABMAIN.H01")));
}

}  // namespace
}  // namespace vantorel::test
