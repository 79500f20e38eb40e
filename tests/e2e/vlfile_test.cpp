// vlfile as an author runs it: new sources to start from, a schema's
// sources built into the files the utility loads, and a file shown in the
// terminal as the utility shows it until a key.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_paths.hpp"
#include "records/help_text_record.hpp"
#include "records/page_screen_file.hpp"
#include "support/host_file_bytes.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::test {
namespace {

namespace fs = std::filesystem;
namespace records = vantorel::records;

// Runs the vlfile program in a pseudo-terminal against small source files written into a temporary
// folder, then checks its exit status, its output, the screen it draws and the files it leaves.
// The sources come from PageSource and kHelpSource, so the same page and help text are checked as
// drawn cells in the show tests and as file contents in the build tests. RunVlfile serves the runs
// that go to their end unattended; the tests that must look at the screen or send a key or signal
// drive a PtyTerminal themselves. Each fixture gives its tests a folder of their own, so they
// share no files.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// vlfile run to its end in the terminal: its exit status and what it wrote.
struct VlfileRun {
  // The raw wait status, as ExitedWith and the WIFSIGNALED macros take it, not a plain exit code.
  std::optional<int> status;
  // Everything the terminal received, escape sequences included, which lets a test look for the
  // switch to the alternate screen.
  std::string output;
};
// Waits for the end before taking the output, so that the text returned is that of the whole run.
// Relative paths in the arguments are resolved against `folder` when a test gives one.
VlfileRun RunVlfile(std::vector<std::string> args, const std::string& folder = "") {
  PtyOptions options = ProgramOptions("vlfile", std::move(args));
  options.working_directory = folder;
  PtyTerminal t(options);
  const std::optional<int> status = t.WaitExit();
  return {status, t.Output()};
}

// A full page source: attribute and paint statements, then the rows after "screen". The text is
// yellow on blue except for row 1, columns 1 to 80, which is painted black on light grey; the
// tests check one cell of each.
std::string PageSource() {
  // A tab before "Berth" puts it at column 9.
  std::string text =
      "attribute yellow/blue\npaint 1 1 1 80 black/light-grey\nscreen\n \xE2\x95\x94 Quay\n"
      "No.:\tBerth\n";
  // Two rows are already there, and i = 2 to 24 adds 23 empty ones, which makes the 25 a page
  // needs. A source with fewer is refused, as the fault test below shows.
  for (int i = 2; i < 25; ++i) text += "\n";
  return text;
}

// The window's corner is given 1-based, so "4 12" is cell (3, 11) in the checks. Text is white on
// blue, the frame yellow on red, and the blanks in the quoted title count as part of it.
constexpr const char* kHelpSource =
    "window 4 12\ntext-colour white blue\nframe-colour yellow red\ntitle \" Quay \"\n"
    "line Berth\tnumber.\n";

class VlfileShow : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so the folder starts empty every time.
  TempFolder dir_{"vlfile-show"};
};

// Shows the page twice, once from the built file and once from its source, and expects the same
// cells from both, so the two ways of loading cannot drift apart.
TEST_F(VlfileShow, APageAsTheViewerShowsItUntilAKeyThenTheTerminalBack) {
  WriteText(dir_ / "QUAY.page", PageSource());
  ASSERT_TRUE(ExitedWith(RunVlfile({"screen", dir_ / "QUAY.page", dir_ / "QUAY.SCR"}).status, 0));
  // The file, and its source straight.
  for (const std::string name : {"QUAY.SCR", "QUAY.page"}) {
    SCOPED_TRACE(name);
    PtyTerminal t(ProgramOptions("vlfile", {"show", dir_ / name}));
    // The program draws while the test runs, so the test waits for the top row before it reads any
    // cell. The index 1 is the one blank in front of the corner character.
    ASSERT_TRUE(t.WaitUntil([&] { return t.RowText(0).find("\u2554 Quay") == 1; })) << t.RowText(0);
    EXPECT_EQ(t.RowText(1), "No.:    Berth");
    EXPECT_EQ(Shown(t.CellAt(0, 2)).fg, kPcPalette[0]);
    EXPECT_EQ(Shown(t.CellAt(0, 2)).bg, kPcPalette[7]);
    // Cell 8 of the second row is the "B" of "Berth", put there by the tab. The paint statement
    // covers the first row alone, so this cell keeps the page's own yellow on blue.
    EXPECT_EQ(Shown(t.CellAt(1, 8)).fg, kPcPalette[14]);
    EXPECT_EQ(Shown(t.CellAt(1, 8)).bg, kPcPalette[1]);
    EXPECT_FALSE(t.CursorNow().visible);
    t.Type("x");
    ASSERT_TRUE(ExitedWith(t.WaitExit(), 0));
    ExpectTerminalGivenBack(t);
  }
}

// Checks the window's geometry from its parts: 60 cells of text between two frame cells make 62,
// so the frame runs from cell 11 to cell 72, and rows 3 to 14 hold it from top to bottom.
TEST_F(VlfileShow, AHelpTextInTheUtilitysHelpWindowUntilAKeyThenTheTerminalBack) {
  WriteText(dir_ / "QUAY.help", kHelpSource);
  ASSERT_TRUE(ExitedWith(RunVlfile({"help", dir_ / "QUAY.help", dir_ / "QUAY.H01"}).status, 0));
  PtyTerminal t(ProgramOptions("vlfile", {"show", dir_ / "QUAY.H01"}));
  // The window's top edge on row 4 from column 12, its title centred in it,
  // the lines inside the frame.
  ASSERT_TRUE(t.WaitForText(" Quay "));
  // Columns 12 to 73: the title's six characters in the middle of the 62.
  EXPECT_EQ(ShownChar(t.CellAt(3, 11 + 28)), U' ') << t.RowText(3);
  // The title takes 6 of the 62 cells, which leaves 28 on either side. Its leading blank is
  // therefore at 11 + 28 and the "Q" one further.
  EXPECT_EQ(ShownChar(t.CellAt(3, 11 + 29)), U'Q') << t.RowText(3);
  // The tab of "line Berth" stops at the source's column 17.
  EXPECT_EQ(t.RowText(4),
            std::string(11, ' ') + "\u2502Berth      number." + std::string(42, ' ') + "\u2502");
  EXPECT_EQ(Shown(t.CellAt(4, 12)).fg, kPcPalette[15]);
  EXPECT_EQ(Shown(t.CellAt(4, 12)).bg, kPcPalette[1]);
  EXPECT_EQ(Shown(t.CellAt(3, 11)).fg, kPcPalette[14]);
  EXPECT_EQ(Shown(t.CellAt(3, 11)).bg, kPcPalette[4]);
  EXPECT_NE(ShownChar(t.CellAt(3, 11)), U' ');
  EXPECT_NE(ShownChar(t.CellAt(14, 72)), U' ');  // the bottom-right corner
  // One cell past the bottom-right corner in both directions: the window must end at row 14 and
  // column 72.
  EXPECT_EQ(ShownChar(t.CellAt(15, 73)), U' ');
  EXPECT_EQ(t.RowText(0), "");
  t.Type("\r");
  ASSERT_TRUE(ExitedWith(t.WaitExit(), 0));
  ExpectTerminalGivenBack(t);
}

// Waits for the second row first, so that the signal arrives while the page is on the screen and
// there is something to give back.
TEST_F(VlfileShow, ASignalWhileItShowsGivesTheTerminalBackToo) {
  WriteText(dir_ / "QUAY.page", PageSource());
  PtyTerminal t(ProgramOptions("vlfile", {"show", dir_ / "QUAY.page"}));
  ASSERT_TRUE(t.WaitUntil([&] { return t.RowText(1) == "No.:    Berth"; }));
  t.Signal(SIGTERM);
  const std::optional<int> status = t.WaitExit();
  ASSERT_TRUE(status.has_value());
  // The process must be reported as killed by SIGTERM. An ordinary exit after cleaning up would
  // fail here, since a parent could not tell that the signal ended it.
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
  ExpectTerminalGivenBack(t);
}

// Covers a missing file, a page file of the wrong length and a help source with a bad second line.
// Each ends with status 1 and a message that names the file.
TEST_F(VlfileShow, AFileThatCannotBeShownIsSaidBeforeTheTerminalIsTaken) {
  WriteText(dir_ / "BAD.SCR", "too short");
  WriteText(dir_ / "bad.help", "line ok\ncolour 3\n");
  const std::pair<std::string, std::string> cases[] = {
      {dir_ / "none.SCR", "cannot read " + (dir_ / "none.SCR") + ": no such file or directory"},
      {dir_ / "BAD.SCR", "BAD.SCR: shorter than a page screen"},
      {dir_ / "bad.help", "bad.help:2: unknown statement \"colour\""},
  };
  for (const auto& [path, says] : cases) {
    SCOPED_TRACE(path);
    const VlfileRun run = RunVlfile({"show", path});
    EXPECT_TRUE(ExitedWith(run.status, 1));
    EXPECT_NE(run.output.find(says), std::string::npos) << run.output;
    // This sequence switches to the alternate screen. Its absence shows that the file was checked
    // before the display was touched, so the message stays on the shell's screen.
    EXPECT_EQ(run.output.find("\x1b[?1049h"), std::string::npos);
  }
}

class VlfileNew : public ::testing::Test {
 protected:
  TempFolder dir_{"vlfile-new"};
};

// Follows one source through its life for either kind: made, built, refused when it already
// exists, and replaced with --force.
TEST_F(VlfileNew, BothKindsMakeSourcesThatBuildAndAreKeptUnlessForced) {
  for (const char* kind : {"page", "help"}) {
    SCOPED_TRACE(kind);
    const std::string source = dir_ / (std::string("NEW.") + kind);
    ASSERT_TRUE(ExitedWith(RunVlfile({"new", kind, source}).status, 0));
    struct stat st {};
    ASSERT_EQ(stat(source.c_str(), &st), 0);
    // The new source is readable and writable by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // What it wrote is a source the tool takes.
    const std::string made = dir_ / (std::string("NEW.") + (kind[0] == 'p' ? "SCR" : "H01"));
    ASSERT_TRUE(
        ExitedWith(RunVlfile({kind[0] == 'p' ? "screen" : "help", source, made}).status, 0));

    // Puts known text in the file, so that the two checks below can tell a kept file from a
    // replaced one.
    WriteText(source, "mine\n");
    const VlfileRun again = RunVlfile({"new", kind, source});
    EXPECT_TRUE(ExitedWith(again.status, 1));
    EXPECT_NE(again.output.find("cannot write " + source + ": file exists"), std::string::npos)
        << again.output;
    EXPECT_EQ(HostFileText(source), "mine\n");
    EXPECT_TRUE(ExitedWith(RunVlfile({"new", "--force", kind, source}).status, 0));
    EXPECT_NE(HostFileText(source), "mine\n");
  }
  // A missing parent folder is an error; `new` does not create it.
  const VlfileRun denied = RunVlfile({"new", "page", dir_ / "no-such-folder/X.page"});
  EXPECT_TRUE(ExitedWith(denied.status, 1));
  EXPECT_NE(denied.output.find(": no such file or directory"), std::string::npos) << denied.output;
}

class VlfileBuild : public ::testing::Test {
 protected:
  // Lays out a schema with two pages whose sources lie both beside it and in a subfolder. The help
  // sources carry the field number in their names: field 1 of DOCK is DOCK.H01.help, field 3 of
  // TIDE is TIDE.H03.help. TIDE has no page source here, and the build must still succeed.
  void SetUp() override {
    fs::create_directories(dir_ / "pages");
    WriteText(dir_ / "QUAY.SCH",
              "prefix QY\ndisk DATA\\\nram D:\\\ntitle 1 76\npage 1 DOCK\nfield 1 2 9\n"
              "page 2 TIDE\nfield 3 4 5\n");
    WriteText(dir_ / "pages/DOCK.page", PageSource());
    WriteText(dir_ / "DOCK.H01.help", kHelpSource);
    WriteText(dir_ / "TIDE.H03.help", "title \" Tide \"\nline High water.\n");
    // Not a page of the schema: left alone.
    WriteText(dir_ / "MOON.page", "not a source at all\n");
  }
  TempFolder dir_{"vlfile-build"};
};

TEST_F(VlfileBuild, EverySourceOfTheSchemaBecomesAFileTheUtilityLoads) {
  ASSERT_TRUE(ExitedWith(RunVlfile({"build", dir_ / "QUAY.SCH"}).status, 0));
  std::vector<std::string> names;
  // A directory iterator gives no fixed order, so the names are sorted before they are compared.
  for (const auto& e : fs::directory_iterator(dir_ / "DATA")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  // Prefix QY plus the page name gives each file's name, and "disk DATA\" the folder. No
  // QYTIDE.SCR appears, as TIDE has no page source, and nothing comes from MOON.
  EXPECT_EQ(names, (std::vector<std::string>{"QYDOCK.H01", "QYDOCK.SCR", "QYTIDE.H03"}));

  const std::vector<uint8_t> screen = HostFileBytes(dir_ / "DATA/QYDOCK.SCR");
  const auto contents = records::ReadPageScreenFile(screen, 25, 80);
  EXPECT_EQ(contents.check, records::PageScreenCheck::kSound);
  EXPECT_EQ(contents.image[2 * 80 * 1 + 8 * 2], 'B');  // the tab's stop
  // A cell is two bytes, character then attribute, so byte 1 is the colour of the top-left cell:
  // 0x70, black on light grey from the paint statement.
  EXPECT_EQ(contents.image[1], 0x70);
  for (const char* help : {"DATA/QYDOCK.H01", "DATA/QYTIDE.H03"}) {
    const std::vector<uint8_t> bytes = HostFileBytes(dir_ / help);
    // Must hold before the span below is made: a span of fixed length over a buffer of another
    // size is undefined behaviour.
    ASSERT_EQ(bytes.size(), records::kHelpTextRecordLength) << help;
    const auto record = records::HelpTextRecordFromBytes(
        std::span<const uint8_t, records::kHelpTextRecordLength>(bytes.data(), bytes.size()));
    EXPECT_TRUE(records::IsSoundHelpTextRecord(record)) << help;
  }
  // --out puts them elsewhere, from any working folder.
  ASSERT_TRUE(
      ExitedWith(RunVlfile({"build", "--out", "elsewhere", "QUAY.SCH"}, dir_.path()).status, 0));
  EXPECT_EQ(HostFileBytes(dir_ / "elsewhere/QYDOCK.SCR"), screen);
}

// Two sources are faulty at once and both must be reported in one run. DOCK's page source is still
// good, yet not even the output folder may appear.
TEST_F(VlfileBuild, AFaultInOneSourceNamesItsLineAndWritesNothing) {
  WriteText(dir_ / "TIDE.page", "attribute white/blue\nscreen\ntoo few lines\n");
  WriteText(dir_ / "DOCK.H01.help", "window 4 12\ntext-colour white orange\n");
  const VlfileRun run = RunVlfile({"build", dir_ / "QUAY.SCH"});
  EXPECT_TRUE(ExitedWith(run.status, 1));
  // The folder's operator joins plain text, so this is the source's full path followed by ":2: ",
  // the start of the message.
  EXPECT_NE(run.output.find(dir_ / "DOCK.H01.help:2: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(dir_ / "TIDE.page:2: the screen has 1 lines"), std::string::npos)
      << run.output;
  EXPECT_FALSE(fs::exists(dir_ / "DATA"));

  WriteText(dir_ / "QUAY.SCH", "prefix QY\npage 1 DOCK\nbogus 3\n");
  const VlfileRun schema = RunVlfile({"build", dir_ / "QUAY.SCH"});
  EXPECT_TRUE(ExitedWith(schema.status, 1));
  EXPECT_NE(schema.output.find(dir_ / "QUAY.SCH:3: "), std::string::npos) << schema.output;
}

// A wrong command line ends with status 2, apart from the 1 of a file that cannot be read, written
// or built.
TEST(VlfileCommandLine, HelpVersionAndWrongWords) {
  const VlfileRun help = RunVlfile({"--help"});
  EXPECT_TRUE(ExitedWith(help.status, 0));
  EXPECT_NE(help.output.find("vlfile build [-o|--out DIR] SCHEMA"), std::string::npos);
  const VlfileRun version = RunVlfile({"--version"});
  EXPECT_TRUE(ExitedWith(version.status, 0));
  // A search from position 0 backwards can match only at the start, so the output must begin with
  // this text.
  EXPECT_EQ(version.output.rfind("vlfile (vantorel) ", 0), 0u) << version.output;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"frob"},
                                               {"--frob"},
                                               {"print", "--frob", "x"},
                                               {"new", "frob", "x"}}) {
    // The wrong word stands in turn as the command, as an option, as an option after another word
    // and as the kind for `new`. The message must repeat it each time.
    const VlfileRun wrong = RunVlfile(args);
    EXPECT_TRUE(ExitedWith(wrong.status, 2)) << args[0];
    EXPECT_NE(wrong.output.find("frob"), std::string::npos) << wrong.output;
  }
}

}  // namespace
}  // namespace vantorel::test
