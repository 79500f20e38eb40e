// Loading a help text file: the path, a sound record read silently, each
// check in turn with its message and the new-file question, the record a Y
// makes, and a file left alone on N.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "helpedit/help_text_file.hpp"
#include "platform/dos/dos_faults.hpp"
#include "support/help_file_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::ExpectBox;
using test::HelpFileFixture;
using test::NewHelpRecordBytes;
using test::SoundHelpRecord;

constexpr std::string_view kNotFound = "New file or file not found.";
constexpr std::string_view kReadError = "Error reading text file data.";
constexpr std::string_view kGarbled = "Text file data is garbled.";
constexpr int kBoxTop = 9;  // of a box of five rows against a cursor on row 3

// Only the first line depends on what went wrong; the other two are the same for each failure. The
// result holds views, not copies, so the text behind `problem` must outlive it, as the constants
// above do.
std::vector<std::string_view> QuestionLines(std::string_view problem) {
  return {problem, "Do you wish to initialize", "new file, Y/N? "};
}

TEST(HelpTextPath, TheHelpDirectoryFollowedAtOnceByTheName) {
  struct Case {
    std::string directory;
    std::string name;
    std::string path;
  };
  // The two parts are joined exactly as they stand, so a separator appears only if the directory
  // already ends in one: "DATA" and "X.H01" give "DATAX.H01". An empty directory leaves the bare
  // name. The last case expects all 60 characters back, so neither part may be cut short.
  const Case cases[] = {
      {"C:\\DATA\\", "ABMAIN.H07", "C:\\DATA\\ABMAIN.H07"},
      {"D:", "ABMAIN.H21", "D:ABMAIN.H21"},
      {"", "MAIN.H01", "MAIN.H01"},
      {"DATA", "X.H01", "DATAX.H01"},  // no separator is put in
      {std::string(30, 'D'), std::string(30, 'N'), std::string(30, 'D') + std::string(30, 'N')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HelpFileFixture f;
    f.services().config.HelpDirectory.Assign(c.directory);
    f.help_editor().HelpFileName.Assign(c.name);
    EXPECT_EQ(HelpTextPath(f.services().config, f.help_editor()), c.path);
  }
}

TEST(LoadHelpText, ASoundRecordLoadsWithoutAWord) {
  struct Case {
    const char* what;
    std::string file;
  };
  const std::string sound = SoundHelpRecord(0xA5);
  // A record is 687 bytes long. The second file adds 13 bytes, making 700, and must load just as
  // quietly: the surplus is ignored and must not reach the buffer, which is compared with the bare
  // record below.
  const Case cases[] = {
      {"exactly one record", sound},
      {"700 bytes, the first 687 a sound record", sound + std::string(13, '\x77')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HelpFileFixture f;
    f.WriteFile(c.file);
    EXPECT_TRUE(LoadHelpText(f.services(), f.help_editor()));
    EXPECT_TRUE(f.Boxes().empty());
    EXPECT_TRUE(f.pc.Tones().empty());
    EXPECT_EQ(f.Buffer(), sound);
    EXPECT_FALSE(f.services().files.data_file.open);
    // With the file closed again, 15 handles are free. The failing loads below expect the same
    // number, so a path that forgets to close shows up here.
    EXPECT_EQ(f.FreeDosHandles(), 15);
  }
}

// A file that gives no usable record, and the message it gives.
struct Unusable {
  const char* what;
  // No value and an empty string are different cases: the first gives the not-found message, the
  // second opens but has nothing to read and gives the read error.
  std::optional<std::string> file;  // none: no such file
  // Run after the file has been written, so that a fault or a changed permission meets the load
  // and not the setup.
  std::function<void(HelpFileFixture&)> arrange;
  std::string_view message;
};

// `record` with its check sum bytes made right for the rest of it, so that
// only what else is wrong with it can stop it.
std::string WithRightCheckSum(std::string record) {
  uint16_t sum = 0;
  for (size_t i = 0; i < record.size(); ++i) {
    // The cast to an unsigned byte matters where char is signed: 0xA5 would otherwise be added as
    // -91 instead of 165, leaving the sum 256 too low. The sum itself wraps at 65536.
    if (i != 681 && i != 682) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(record[i]));
  }
  // Low byte first: a sum of 2015, which is 0x07DF, is stored as 0xDF at 681 and 0x07 at 682.
  record[681] = static_cast<char>(sum & 0xFF);
  record[682] = static_cast<char>(sum >> 8);
  return record;
}

std::vector<Unusable> UnusableFiles() {
  const std::string sound = SoundHelpRecord(0xA5);
  std::string long_signature = sound;
  // Byte 683 is the signature's length and 684 to 686 are its letters. This changes the length
  // alone and leaves the letters right.
  long_signature[683] = 4;
  std::string lower_case = sound;
  lower_case.replace(684, 3, "axl");
  std::string no_signature = sound;
  no_signature.replace(683, 4, std::string(4, '\0'));
  std::string wrong_sum = sound;
  // This record is not passed through WithRightCheckSum, because the stored sum is the very thing
  // that has to be wrong; every other byte stays sound.
  wrong_sum[681] = static_cast<char>(wrong_sum[681] + 1);
  auto none = [](HelpFileFixture&) {};
  auto fail = [](vpc::DosOperation op, uint16_t code) {
    // The operation and code are captured by value because the returned function is called long
    // after this one has ended. Each one arms a single failure, for the fixture's own file name.
    return [op, code](HelpFileFixture& f) {
      f.pc.runtime().dos().FailNext(op, std::string(HelpFileFixture::kName), code);
    };
  };
  // The message depends on how far the load gets. A failed open gives kNotFound; fewer than 687
  // bytes, or a fault while reading or closing, gives kReadError; only a whole record is examined
  // and can be kGarbled. So 686 bytes count as a read error, although the signature is cut off
  // too.
  return {
      {"no such file", std::nullopt, none, kNotFound},
      {"the open refused", sound, fail(vpc::DosOperation::kOpen, 5), kNotFound},
      {"a read-only file", sound,
       [](HelpFileFixture& f) {
         // Reading is still allowed here and only writing is taken away, yet the load is expected
         // to fail with the same message as a refused open.
         std::filesystem::permissions(f.HostPath(), std::filesystem::perms::owner_read);
       },
       kNotFound},
      {"an empty file", "", none, kReadError},
      {"686 bytes", sound.substr(0, 686), none, kReadError},
      {"a read error", sound, fail(vpc::DosOperation::kRead, 0x1E), kReadError},
      {"a close error after the read", sound, fail(vpc::DosOperation::kClose, 0x1F), kReadError},
      {"a signature of length 4", WithRightCheckSum(long_signature), none, kGarbled},
      {"a signature in lower case", WithRightCheckSum(lower_case), none, kGarbled},
      {"no signature", WithRightCheckSum(no_signature), none, kGarbled},
      {"a check sum one too high", wrong_sum, none, kGarbled},
  };
}

TEST(LoadHelpText, AnUnusableFileAsksAndNWritesNothing) {
  for (const Unusable& c : UnusableFiles()) {
    SCOPED_TRACE(c.what);
    HelpFileFixture f;
    if (c.file) {
      f.WriteFile(*c.file);
      f.AgeFile();
    }
    // Taken after AgeFile, to be compared once the load is over. A rewrite with identical bytes
    // would pass the comparison of contents but would change the time. Without a file the value is
    // a mere placeholder and is not compared.
    const auto time_before = c.file ? f.FileTime() : std::filesystem::file_time_type{};
    c.arrange(f);
    f.pc.Type("~300 N");

    EXPECT_FALSE(LoadHelpText(f.services(), f.help_editor()));

    // An ASSERT because the next line reads box 0. When it fails it ends the whole test, including
    // the cases still to come.
    ASSERT_EQ(f.Boxes().size(), 1u);
    ExpectBox(f.Boxes()[0], kBoxTop, QuestionLines(c.message), f.TextAttribute());
    EXPECT_EQ(f.ScreenCells(), test::PagesFixture::Image(0x5A)) << "the box is taken away";
    // Both sides are optional, so for the missing file this also proves that none was created.
    EXPECT_EQ(f.FileBytes(), c.file);
    if (c.file) {
      EXPECT_EQ(f.FileTime(), time_before);
    }
    // Counts the names on the disk, which would also reveal a leftover under some other name.
    EXPECT_EQ(test::HostNamesIn(f.disk.path()).size(), c.file ? 1u : 0u);
    EXPECT_FALSE(f.services().files.data_file.open);
    EXPECT_EQ(f.FreeDosHandles(), 15);
    EXPECT_TRUE(f.pc.clock().ScriptDone());
  }
}

TEST(LoadHelpText, YMakesTheWholeRecordNewAndWritesNothingYet) {
  for (const Unusable& c : UnusableFiles()) {
    SCOPED_TRACE(c.what);
    HelpFileFixture f;
    if (c.file) f.WriteFile(*c.file);
    c.arrange(f);
    // Whatever the record held before, and whatever a failed read put in it.
    f.SetBuffer(std::string(687, '\xEE'));
    f.pc.Type("~300 Y");

    // True means that the buffer now holds a record to edit, not that the file was good. The file
    // stays as it was, or stays missing, until SaveHelpText is called.
    EXPECT_TRUE(LoadHelpText(f.services(), f.help_editor()));

    EXPECT_EQ(f.Boxes().size(), 1u);
    // All 687 bytes are compared, so no 0xEE may survive, not even in the reserved byte or in the
    // unused ends of the title and the lines.
    EXPECT_EQ(f.Buffer(), NewHelpRecordBytes());
    EXPECT_EQ(f.FileBytes(), c.file);
    EXPECT_EQ(f.FreeDosHandles(), 15);
  }
}

TEST(LoadHelpText, TheNewRecordTakesTheConfigurationsDefaults) {
  HelpFileFixture f;
  vantorel::records::NewHelpDefaults& defaults = f.services().config.NewHelp;
  defaults.TextForeground = 14;
  defaults.TextBackground = 0x10;
  defaults.FrameForeground = 12;
  defaults.FrameBackground = 0x60;
  defaults.Title.Assign(" Help ");
  f.pc.Type("~300 Y");
  ASSERT_TRUE(LoadHelpText(f.services(), f.help_editor()));
  std::string expected = NewHelpRecordBytes();
  // The braces make a string of these four characters, which go to offsets 4 to 7 in the order
  // text foreground, text background, frame foreground, frame background.
  expected.replace(4, 4, std::string{14, 0x10, 12, 0x60});
  // The title field starts at offset 9 with its length, 6, then the six characters and five zeros,
  // 12 bytes in all. The count has to be given, or the string would end at the first zero.
  expected.replace(9, 12, std::string("\x06 Help \0\0\0\0\0", 12));
  EXPECT_EQ(f.Buffer(), expected);
}

TEST(LoadHelpText, OtherKeysAtTheNewFileQuestionBeepAndAreIgnored) {
  HelpFileFixture f;
  // X, Enter and F7 each cost one beep and leave the question open; the small n is then taken as
  // N.
  f.pc.Type("~300 X ~300 Enter ~300 F7 ~300 n");
  EXPECT_FALSE(LoadHelpText(f.services(), f.help_editor()));
  EXPECT_EQ(f.Beeps(), 3);
  EXPECT_TRUE(f.pc.clock().ScriptDone());
}

// Each byte but the two of the check sum, changed by one: the file no
// longer loads; with both check sum bytes set to the right new sum it does,
// unless the change was in the signature.
TEST(LoadHelpText, AnyOneByteChangedIsGarbledUntilTheCheckSumIsMadeRight) {
  // One fixture serves all the rounds, so its list of boxes keeps growing. That is why the newest
  // box is checked with back() and the later check compares counts.
  HelpFileFixture f;
  const std::string sound = SoundHelpRecord(0x3C);
  for (size_t at = 0; at < sound.size(); ++at) {
    if (at == 681 || at == 682) continue;
    SCOPED_TRACE(at);
    std::string changed = sound;
    changed[at] = static_cast<char>(changed[at] + 1);
    f.WriteFile(changed);
    f.pc.Type("~300 N");
    EXPECT_FALSE(LoadHelpText(f.services(), f.help_editor()));
    ASSERT_FALSE(f.Boxes().empty());
    ExpectBox(f.Boxes().back(), kBoxTop, QuestionLines(kGarbled), f.TextAttribute());

    const size_t boxes = f.Boxes().size();
    // Raising one byte by one raises the sum by one, so the right value follows from the old one
    // without adding everything up again. This relies on the byte not being 0xFF, which would wrap
    // to 0 and lower the sum by 255.
    const uint16_t sum = static_cast<uint16_t>(
        (static_cast<uint8_t>(sound[681]) | static_cast<uint8_t>(sound[682]) << 8) + 1);
    changed[681] = static_cast<char>(sum & 0xFF);
    changed[682] = static_cast<char>(sum >> 8);
    f.WriteFile(changed);
    const bool in_signature = at >= 683;
    // The key is typed only when a question is due; otherwise nothing would read it and it would
    // be left over for the next round.
    if (in_signature) f.pc.Type("~300 N");
    EXPECT_EQ(LoadHelpText(f.services(), f.help_editor()), !in_signature);
    EXPECT_EQ(f.Boxes().size(), boxes + (in_signature ? 1 : 0));
    if (!in_signature) {
      EXPECT_EQ(f.Buffer(), changed);
    }
  }
  // The loop makes 1370 loads, two for each of 685 bytes, so a single handle lost per load would
  // have used up all 15 long before this point.
  EXPECT_EQ(f.FreeDosHandles(), 15);
}

}  // namespace
}  // namespace vantorel::vlu
