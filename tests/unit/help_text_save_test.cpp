// Saving a help text file: the bytes a save writes, the question after a
// failed attempt and the retries it leads to, the old file kept whole by a
// failed attempt, and the closing question.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "helpedit/help_text_buffer.hpp"
#include "helpedit/help_text_file.hpp"
#include "platform/dos/dos_faults.hpp"
#include "platform/headless/key_script.hpp"
#include "support/help_file_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::ExpectBox;
using test::HelpFileFixture;
using test::NewHelpRecordBytes;
using test::SoundHelpRecord;

const std::vector<std::string_view> kRetryLines = {
    "Disk error. Cannot save file.", "Press 'Y' to try again or", "press 'N' to cancel."};
const std::vector<std::string_view> kPrepareLines = {"Prepare the disk drive for another try.",
                                                     "Press any key to continue"};
const std::vector<std::string_view> kDoneLines = {"Are you sure about being", "done, Y/N? "};

// Each call arms one failure of `op` on the fixture's file, and several calls are used up one
// after the other. An attempt made after the last of them succeeds.
void FailNext(HelpFileFixture& f, vpc::DosOperation op, uint16_t code = 0x1D) {
  f.pc.runtime().dos().FailNext(op, std::string(HelpFileFixture::kName), code);
}

// The help editor fixes the window's size of every record it opens before
// a save; a record is never saved without passing through it.
void LeaveTheEditorAtOnce(HelpFileFixture& f) {
  vantorel::records::HelpTextRecord record = ReadHelpTextBuffer(f.services().files);
  // The change is made on a copy, so it has to be written back to reach the buffer. The check sum
  // is then out of date, which does no harm because SaveHelpText seals the record again.
  record.WindowHeight = 12;
  record.WindowWidth = 62;
  WriteHelpTextBuffer(f.services().files, record);
}

TEST(SaveHelpText, ANewRecordLeftAtOnceIsSavedWithItsKnownBytes) {
  HelpFileFixture f;
  f.pc.Type("~300 Y");
  ASSERT_TRUE(LoadHelpText(f.services(), f.help_editor()));
  LeaveTheEditorAtOnce(f);

  SaveHelpText(f.services(), f.help_editor());

  const std::optional<std::string> file = f.FileBytes();
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size(), 687u);
  // The length 9 is given because the bytes contain zeros, which would otherwise end the string
  // after the fourth byte.
  EXPECT_EQ(file->substr(0, 9), std::string("\x09\x09\x0C\x3E\x00\x30\x00\x70\x01", 9));
  // Reserved byte, check sum 2015 with the low byte first, then the signature. The literal is
  // split after \x03 because the A that follows is a hex digit and would be read as part of the
  // escape.
  EXPECT_EQ(file->substr(680), std::string("\x00\xDF\x07\x03"
                                           "AXL",
                                           7));
  std::string expected = NewHelpRecordBytes(12, 62);
  // The last seven bytes have just been checked, so they are copied over and the comparison below
  // settles the 680 before them.
  expected.replace(680, 7, file->substr(680));
  EXPECT_EQ(*file, expected);
  EXPECT_EQ(f.Buffer(), *file) << "the record in memory is sealed as saved";
  EXPECT_EQ(f.Boxes().size(), 1u) << "only the new-file question";
  EXPECT_EQ(f.FreeDosHandles(), 15);

  // And it reads back silently.
  f.SetBuffer(std::string(687, '\0'));
  EXPECT_TRUE(LoadHelpText(f.services(), f.help_editor()));
  EXPECT_EQ(f.Buffer(), *file);
  EXPECT_EQ(f.Boxes().size(), 1u);
}

TEST(SaveHelpText, AReplacedRecordKeepsItsReservedByteAndANewOneHasZero) {
  struct Case {
    const char* what;
    std::string file;
    const char* keys;
    uint8_t reserved;
  };
  std::string garbled = SoundHelpRecord(0xA5);
  // Offset 100 lies inside the first text line, which runs from 70 to 130. The check sum is left
  // alone, so it no longer fits.
  garbled[100] = 'X';
  // Both files carry 0xA5 in the reserved byte at 680. Loading keeps it, while answering Y builds
  // a new record with zero there, so the old value must not come through. The first case types no
  // key, since no question may appear.
  const Case cases[] = {
      {"a sound record, loaded and saved", SoundHelpRecord(0xA5, "changed"), "", 0xA5},
      {"a garbled record, made new", garbled, "~300 Y", 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HelpFileFixture f;
    f.WriteFile(c.file);
    f.pc.Type(c.keys);
    ASSERT_TRUE(LoadHelpText(f.services(), f.help_editor()));
    LeaveTheEditorAtOnce(f);
    SaveHelpText(f.services(), f.help_editor());
    const std::optional<std::string> file = f.FileBytes();
    ASSERT_TRUE(file);
    EXPECT_EQ(static_cast<uint8_t>((*file)[680]), c.reserved);
    f.SetBuffer(std::string(687, '\0'));
    EXPECT_TRUE(LoadHelpText(f.services(), f.help_editor())) << "the saved file is sound";
    EXPECT_TRUE(f.pc.clock().ScriptDone());
  }
}

TEST(SaveHelpText, ASoundRecordSavedUnchangedGivesTheSameBytes) {
  HelpFileFixture f;
  const std::string sound = SoundHelpRecord(0x42);
  // The file is 691 bytes long, of which the load takes 687. Saving must shorten it, not just
  // write over its beginning. The editor's step is left out here because it would set the window
  // size.
  f.WriteFile(sound + "tail");
  ASSERT_TRUE(LoadHelpText(f.services(), f.help_editor()));
  SaveHelpText(f.services(), f.help_editor());
  EXPECT_EQ(f.FileBytes(), sound) << "one record, nothing after it";
}

TEST(SaveHelpText, TwoFailedCreatesGiveTwoRetriesAndThenOneGoodFile) {
  HelpFileFixture f;
  const std::string record = SoundHelpRecord(0, "saved at last");
  f.SetBuffer(record);
  // Armed for the first and second attempts; the third finds no fault and makes the file.
  FailNext(f, vpc::DosOperation::kCreate, 5);
  FailNext(f, vpc::DosOperation::kCreate, 3);
  f.pc.Type("~300 Y ~300 Enter ~300 y ~300 Space");

  // Each failure shows two boxes: the retry question, answered with Y, and the prepare box, closed
  // by whatever key comes next. Only then is the create tried again.
  SaveHelpText(f.services(), f.help_editor());

  ASSERT_EQ(f.Boxes().size(), 4u);
  const uint8_t row = f.PromptRow();
  ExpectBox(f.Boxes()[0], row, kRetryLines, f.TextAttribute());
  ExpectBox(f.Boxes()[1], row, kPrepareLines, f.TextAttribute());
  ExpectBox(f.Boxes()[2], row, kRetryLines, f.TextAttribute());
  ExpectBox(f.Boxes()[3], row, kPrepareLines, f.TextAttribute());
  EXPECT_EQ(f.Beeps(), 2) << "each press-any-key box beeps";
  EXPECT_EQ(f.FileBytes(), record);
  EXPECT_EQ(test::HostNamesIn(f.disk.path()),
            std::vector<std::string>{std::string(HelpFileFixture::kName)});
  EXPECT_EQ(f.ScreenCells(), test::PagesFixture::Image(0x5A)) << "every box is taken away";
  EXPECT_TRUE(f.pc.clock().ScriptDone());
  EXPECT_EQ(f.FreeDosHandles(), 15);
}

TEST(SaveHelpText, NAfterAFailedAttemptLeavesTheOldFileAsItWas) {
  struct Case {
    const char* what;
    std::function<void(HelpFileFixture&)> arrange;
  };
  // The faults strike at successive stages of a save. With room for 300 bytes the 687-byte record
  // cannot be finished; with 0 it cannot even be started. The close fault comes after all the
  // bytes have been handed over and must still count as a failed save.
  const Case cases[] = {
      {"the create refused", [](HelpFileFixture& f) { FailNext(f, vpc::DosOperation::kCreate); }},
      {"a write fault", [](HelpFileFixture& f) { FailNext(f, vpc::DosOperation::kWrite); }},
      {"a drive that fills up",
       [](HelpFileFixture& f) { f.pc.runtime().dos().FillDriveAfter('T', 300); }},
      {"a drive already full",
       [](HelpFileFixture& f) { f.pc.runtime().dos().FillDriveAfter('T', 0); }},
      {"a close fault", [](HelpFileFixture& f) { FailNext(f, vpc::DosOperation::kClose); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HelpFileFixture f;
    const std::string old = SoundHelpRecord(7, "the old text");
    f.WriteFile(old);
    f.AgeFile();
    const auto old_time = f.FileTime();
    // Old and new records differ in their text, so comparing the file with `old` would reveal even
    // a partly saved new record.
    f.SetBuffer(SoundHelpRecord(7, "the new text"));
    // The fault is set up last, or it would hit the writing of the old file instead of the save.
    c.arrange(f);
    f.pc.Type("~300 N");

    SaveHelpText(f.services(), f.help_editor());

    ASSERT_EQ(f.Boxes().size(), 1u);
    ExpectBox(f.Boxes()[0], f.PromptRow(), kRetryLines, f.TextAttribute());
    EXPECT_EQ(f.FileBytes(), old);
    EXPECT_EQ(f.FileTime(), old_time);
    EXPECT_EQ(test::HostNamesIn(f.disk.path()),
              std::vector<std::string>{std::string(HelpFileFixture::kName)})
        << "nothing half-written is left beside it";
    EXPECT_FALSE(f.services().files.data_file.open);
    EXPECT_EQ(f.FreeDosHandles(), 15);
    EXPECT_TRUE(f.pc.clock().ScriptDone());
  }
}

TEST(SaveHelpText, YAfterAFailedWriteWritesTheWholeRecord) {
  HelpFileFixture f;
  f.WriteFile(SoundHelpRecord(7, "the old text"));
  const std::string record = SoundHelpRecord(7, "the new text");
  f.SetBuffer(record);
  // Just one fault, so the attempt after Y and Enter goes through and must replace the old text
  // completely.
  FailNext(f, vpc::DosOperation::kWrite);
  f.pc.Type("~300 Y ~300 Enter");
  SaveHelpText(f.services(), f.help_editor());
  EXPECT_EQ(f.Boxes().size(), 2u);
  EXPECT_EQ(f.FileBytes(), record);
}

TEST(SaveHelpText, KeysTypedBeforeTheRetryQuestionDoNotAnswerIt) {
  HelpFileFixture f;
  f.SetBuffer(SoundHelpRecord());
  // A second fault is armed in case the waiting Y is wrongly taken as the answer: the retry would
  // then fail too and show more boxes than the single one expected below.
  FailNext(f, vpc::DosOperation::kCreate);
  FailNext(f, vpc::DosOperation::kCreate);
  // A Y already waiting when the attempt fails.
  vpc::KeyScript waiting = vpc::KeyScript::Parse("Y");
  // Delivered straight to the keyboard and not through the script, so the key is already waiting
  // before the save begins. The ASSERT that follows confirms this; without a waiting key the test
  // would prove nothing.
  for (const vpc::KeyEvent& e : waiting.inputs().front().events) f.pc.pc().keyboard().Deliver(e);
  ASSERT_TRUE(f.services().keys.KeyWaiting());
  f.pc.Type("~300 N");
  SaveHelpText(f.services(), f.help_editor());
  EXPECT_EQ(f.Boxes().size(), 1u);
  EXPECT_EQ(f.FileBytes(), std::nullopt);
  EXPECT_TRUE(f.pc.clock().ScriptDone());
}

TEST(AskDiskRetry, AnswersTheKeyInCapitalsAndBeepsAtOthers) {
  struct Case {
    const char* keys;
    uint8_t answer;
    int beeps;
  };
  // A small letter is answered with its capital, so a caller need compare with only one form.
  // Enter and Down are refused with a beep each and the question stays up.
  const Case cases[] = {
      {"~300 Y", 'Y', 0}, {"~300 n", 'N', 0}, {"~300 Enter ~300 Down ~300 y", 'Y', 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HelpFileFixture f;
    f.pc.Type(c.keys);
    EXPECT_EQ(AskDiskRetry(f.services()), c.answer);
    EXPECT_EQ(f.Beeps(), c.beeps);
    ASSERT_FALSE(f.Boxes().empty());
    ExpectBox(f.Boxes()[0], f.PromptRow(), kRetryLines, f.TextAttribute());
    EXPECT_EQ(f.ScreenCells(), test::PagesFixture::Image(0x5A));
  }
}

TEST(ConfirmDone, TrueOnlyOnY) {
  struct Case {
    const char* keys;
    bool done;
    int beeps;
  };
  // Esc does not mean no: like F1 it only beeps, and the question waits on for a Y or an N.
  const Case cases[] = {{"~300 Y", true, 0},
                        {"~300 y", true, 0},
                        {"~300 N", false, 0},
                        {"~300 Esc ~300 n", false, 1},
                        {"~300 F1 ~300 Y", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HelpFileFixture f;
    // Set to a fixed row so that the box checked below shows that ConfirmDone takes its position
    // from the configuration.
    f.services().config.PromptRow = 6;
    f.pc.Type(c.keys);
    EXPECT_EQ(ConfirmDone(f.services().messages, f.services().config), c.done);
    EXPECT_EQ(f.Beeps(), c.beeps);
    ASSERT_FALSE(f.Boxes().empty());
    ExpectBox(f.Boxes()[0], 6, kDoneLines, f.TextAttribute());
    EXPECT_EQ(f.ScreenCells(), test::PagesFixture::Image(0x5A));
    EXPECT_TRUE(f.pc.clock().ScriptDone());
  }
}

}  // namespace
}  // namespace vantorel::vlu
