// The vlfile command: making files from sources, printing them back, and
// what it says when something is wrong.
#include "vlfile/vlfile_command.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "records/help_text_record.hpp"
#include "support/help_file_on_disk.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::vlfile {
namespace {

namespace fs = std::filesystem;

// Google Test builds a new fixture for each test, so each starts with a TempFolder and streams of
// its own. A test writes its sources, calls Run, then looks at the exit code, the two streams and
// the files in the folder.
class VlfileCommand : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ / name; }
  // ASSERT_TRUE may stand only in a function that returns void, and on failure it leaves this
  // helper alone: the test that called it runs on.
  void Write(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(WriteFileWhole(Path(name), bytes));
  }
  // A file that cannot be read comes back as an empty string, so it looks the same as an empty
  // file; comparisons against a size or known bytes still catch it.
  std::string Read(const std::string& name) const { return ReadWholeFile(Path(name)).value_or(""); }

  int Run(std::vector<std::string> args) {
    // Emptied before each run, so that out_ and err_ hold what the latest call printed and nothing
    // from the one before.
    out_.str("");
    err_.str("");
    return RunVlfile(args, out_, err_);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    // A directory is listed in no particular order, so the names are sorted for comparison;
    // upper-case letters come before lower-case ones.
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempFolder dir_{"vlfile-test"};
  std::ostringstream out_;
  std::ostringstream err_;
};

std::string PageText() {
  std::string text = "attribute 1E\npaint 1 1 1 80 70\nscreen\n ╔═ Quay ═╗\n";
  for (int i = 1; i < 25; ++i) text += "\n";
  return text;
}

constexpr const char* kHelpText =
    "window 4 12\ntext-colour white blue\ntitle \" Quay \"\nline Berth number.\n";

TEST_F(VlfileCommand, MakesFilesSilentlyAndLeavesNothingElseBehind) {
  Write("q.page", PageText());
  Write("q.help", kHelpText);
  EXPECT_EQ(Run({"screen", Path("q.page"), Path("QUAY.SCR")}), 0);
  EXPECT_EQ(Run({"help", Path("q.help"), Path("QUAY.H01")}), 0);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "");
  // 80 x 25 cells of two bytes are 4000, and the trailer adds 7.
  EXPECT_EQ(Read("QUAY.SCR").size(), 4007u);
  const std::string help = Read("QUAY.H01");
  ASSERT_EQ(help.size(), 687u);
  EXPECT_EQ(help[0], 4);
  EXPECT_EQ(help[4], 15);
  // Blue is colour 1 and is kept in the high four bits, so it becomes 10h; the foreground, white,
  // stays a plain 15.
  EXPECT_EQ(help[5], 0x10);
  EXPECT_EQ(Names(), (std::vector<std::string>{"QUAY.H01", "QUAY.SCR", "q.help", "q.page"}));
}

TEST_F(VlfileCommand, FaultInASourceNamesItsLineAndKeepsTheOldFile) {
  Write("q.page", PageText());
  ASSERT_EQ(Run({"screen", Path("q.page"), Path("QUAY.SCR")}), 0);
  const std::string before = Read("QUAY.SCR");

  Write("bad.page", "attribute 1E\nshade 1 1\n" + PageText());
  EXPECT_EQ(Run({"screen", Path("bad.page"), Path("QUAY.SCR")}), 1);
  EXPECT_EQ(err_.str(), "vlfile: " + Path("bad.page") + ":2: unknown statement \"shade\"\n");
  // The refused source must not have touched the file made by the run before.
  EXPECT_EQ(Read("QUAY.SCR"), before);

  Write("bad.help", "line 1\nline " + std::string(61, 'x') + "\n");
  EXPECT_EQ(Run({"help", Path("bad.help"), Path("QUAY.H02")}), 1);
  EXPECT_NE(err_.str().find(Path("bad.help") + ":2: "), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(Path("QUAY.H02")));

  EXPECT_EQ(Run({"screen", Path("missing.page"), Path("X.SCR")}), 1);
  EXPECT_EQ(err_.str(),
            "vlfile: cannot read " + Path("missing.page") + ": no such file or directory\n");
}

// What a message quotes from a source or a file's name reaches the terminal
// with its control bytes written out, so that none can steer it.
TEST_F(VlfileCommand, MessagesShowControlBytesOfSourcesAndNamesEscaped) {
  Write("evil.page", "\x1b]0;owned\x07 1\n" + PageText());
  Write("evil.help", "text-colour \x1b[5m blue\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string shown;
  };
  const Case table[] = {
      {"statement of a page source",
       {"screen", Path("evil.page"), Path("E.SCR")},
       Path("evil.page") + ":1: unknown statement \"\\x1B]0;owned\\x07\""},
      {"colour of a help source",
       {"help", Path("evil.help"), Path("E.H01")},
       Path("evil.help") + ":1: "},
      {"name of a file", {"print", Path("x\x1b[2J.SCR")}, "cannot read " + Path("x\\x1B[2J.SCR")},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), 1);
    const std::string err = err_.str();
    EXPECT_NE(err.find(c.shown), std::string::npos) << err;
    // Finding the escaped form is not enough: a raw ESC or BEL elsewhere in the message would
    // still reach the terminal.
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
    EXPECT_EQ(err.find('\x07'), std::string::npos) << err;
  }
}

TEST_F(VlfileCommand, PrintedFilesMakeTheSameBytesAgain) {
  Write("q.page", PageText());
  Write("q.help", kHelpText);
  ASSERT_EQ(Run({"screen", Path("q.page"), Path("QUAY.SCR")}), 0);
  ASSERT_EQ(Run({"help", Path("q.help"), Path("QUAY.H01")}), 0);
  struct Case {
    const char* made;
    const char* command;
    const char* copy;  // the same file under a name that does not tell its kind
  };
  for (const Case& c :
       {Case{"QUAY.SCR", "screen", "page.bin"}, Case{"QUAY.H01", "help", "help.bin"}}) {
    // Print gets no hint of the kind from such a name and has to tell it from the bytes; the
    // command that makes the file again is named outright.
    Write(c.copy, Read(c.made));
    for (const char* printed : {c.made, c.copy}) {
      ASSERT_EQ(Run({"print", Path(printed)}), 0) << err_.str();
      EXPECT_EQ(err_.str(), "");
      Write("printed.txt", out_.str());
      ASSERT_EQ(Run({c.command, Path("printed.txt"), Path("again")}), 0) << err_.str();
      EXPECT_EQ(Read("again"), Read(c.made)) << printed;
    }
  }
}

TEST_F(VlfileCommand, PrintTakesTheScreenSizeItIsTold) {
  std::string text = "size 43 80\nscreen\ntop\n";
  for (int i = 1; i < 43; ++i) text += "\n";
  Write("tall.page", text);
  ASSERT_EQ(Run({"screen", Path("tall.page"), Path("TALL.SCR")}), 0);
  EXPECT_EQ(Read("TALL.SCR").size(), 80u * 43 * 2 + 7);

  // Without the options print looks for the signature behind 4000 bytes of cells, while this file
  // has 80 x 43 x 2 = 6880 before its trailer.
  EXPECT_EQ(Run({"print", Path("TALL.SCR")}), 1);
  EXPECT_NE(err_.str().find("no signature after a page screen of 80 x 25"), std::string::npos)
      << err_.str();
  ASSERT_EQ(Run({"print", "--rows", "43", "--cols", "80", Path("TALL.SCR")}), 0) << err_.str();
  EXPECT_NE(out_.str().find("size 43 80\n"), std::string::npos);
}

TEST_F(VlfileCommand, PrintRefusesDamagedFiles) {
  Write("q.page", PageText());
  Write("q.help", kHelpText);
  ASSERT_EQ(Run({"screen", Path("q.page"), Path("QUAY.SCR")}), 0);
  ASSERT_EQ(Run({"help", Path("q.help"), Path("QUAY.H01")}), 0);
  std::string screen = Read("QUAY.SCR");
  std::string help = Read("QUAY.H01");
  // Byte 10 is the character of the sixth cell, the u of Quay, so the cells no longer add up to
  // the stored sum.
  screen[10] = 'Z';
  help[100] = 'Z';
  Write("BAD.SCR", screen);
  Write("BAD.H01", help);
  Write("SHORT.H01", help.substr(0, 686));
  Write("other.bin", std::string(5000, 'x'));
  struct Case {
    const char* name;
    const char* says;
  };
  for (const Case& c :
       {Case{"BAD.SCR", "check sum does not match"}, Case{"BAD.H01", "signature or the check sum"},
        Case{"SHORT.H01", "shorter than a help text record"},
        Case{"other.bin", "neither a page screen"}}) {
    EXPECT_EQ(Run({"print", Path(c.name)}), 1) << c.name;
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << c.name << ": " << err_.str();
    EXPECT_EQ(out_.str(), "") << c.name;
  }
}

TEST_F(VlfileCommand, PrintSaysWhenTheTextDoesNotKeepEveryByte) {
  // A line shortened in the editor may keep its old characters past its
  // length; the readable form has no words for them.
  Write("q.help", kHelpText);
  ASSERT_EQ(Run({"help", Path("q.help"), Path("QUAY.H01")}), 0);
  std::string bytes = Read("QUAY.H01");
  auto record = vantorel::records::HelpTextRecordFromBytes(
      std::span<const uint8_t, 687>(reinterpret_cast<const uint8_t*>(bytes.data()), 687));
  // The text has 13 characters, so chars[40] lies past its length and the printed line stays the
  // same.
  record.Lines[0].chars[40] = 'q';
  Write("OLD.H01", test::SealedHelpFile(record));
  // The difference is a warning: the text is still printed and the exit code stays 0.
  EXPECT_EQ(Run({"print", Path("OLD.H01")}), 0);
  EXPECT_NE(out_.str().find("line Berth number.\n"), std::string::npos);
  // Nine header bytes and a title of 1 + 60 put the first line's length byte at 70; its characters
  // start at 71, so chars[40] is byte 111.
  EXPECT_NE(err_.str().find("would differ from byte " + std::to_string(70 + 1 + 40)),
            std::string::npos)
      << err_.str();
}

TEST_F(VlfileCommand, WrongCommandLinesShowTheUsage) {
  // Exit code 2 is for a wrong command line, 1 for a fault in a file. The first entry spells out
  // its type because the bare braces after it give the compiler nothing to deduce from.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"screen", "a"},
                                               {"make", "a", "b"},
                                               {"print"},
                                               {"print", "--rows", "x", "f"},
                                               {"print", "a", "b"}}) {
    EXPECT_EQ(Run(args), 2);
    // A backward search from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(err_.str().rfind("usage: vlfile", 0), 0u) << err_.str();
  }
}

}  // namespace
}  // namespace vantorel::vlfile
