// The RAM command's parts on the headless machine: which fields have their
// help text files copied, the bytes a copy writes, the result box, and the
// fatal transfer error with what it leaves in the RAM directory.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_faults.hpp"
#include "platform/headless/key_script.hpp"
#include "ramcopy/copy_help_files.hpp"
#include "ramcopy/copy_result_box.hpp"
#include "ramcopy/ram_command.hpp"
#include "ramcopy/ram_error.hpp"
#include "screen/screen.hpp"
#include "screen/screen_state.hpp"
#include "screen/window_stack.hpp"
#include "shell/checked_files.hpp"
#include "shell/instructor_link.hpp"
#include "shell/keyboard_services.hpp"
#include "support/box_on_screen.hpp"
#include "support/help_file_fixture.hpp"
#include "support/pages_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::FindBox;
using test::PagesFixture;
using test::SoundHelpRecord;
using test::StoredField;

// Rounding down keeps the lower limits in the timing test on the low side: 53 ticks give 2,911,025
// microseconds, a little less than 53 real ticks take.
constexpr int64_t kTickMicros = 54'925;  // 65,536 / 1,193,182 s, rounded down
constexpr std::string_view kProductLine = "Vantorel Training and Help Utility";
constexpr std::string_view kTransferError = "Error during transfer to RAM.";

// `size` bytes that differ from one seed to the next and from a record of blanks.
std::string Bytes(int seed, size_t size = 687) {
  std::string bytes(size, '\0');
  // The remainder keeps each value in 0 to 250, and the pattern depends only on position and seed,
  // not on the size. Bytes(1) starts 17, 48, 79 and Bytes(2) starts 34, 65, 96, so a copy of the
  // wrong file shows up. Bytes(2, 686) is Bytes(2) without its last byte.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed * 17) % 251);
  return bytes;
}

// Bytes as a failure message can show them: a short text as it is, longer
// ones by their size and a 64-bit hash (FNV-1a) of every byte.
std::string Shown(std::string_view bytes) {
  // Short texts such as "old copy" stay readable, so an expectation can name them directly. A
  // 687-byte record turns into size and hash, so its expected value has to go through Shown as
  // well.
  if (bytes.size() < 40) return std::string(bytes);
  uint64_t hash = 14695981039346656037u;
  // The cast stops a byte of 0x80 or more from being sign-extended into the upper bits of the
  // hash. The product wraps at 64 bits, which is defined for unsigned numbers.
  for (char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211u;
  return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(hash);
}

// One page for SetPages to store. Fields that are not listed keep the row and column a new
// PageEntry gives them.
struct PageSetup {
  int slot;
  std::string title;
  std::vector<StoredField> fields;
};

// The services as the RAM command has them: the disk directory T:\, the RAM
// directory R:\ in the record and the configuration, the window stack
// started with the DOS screen kept, the cursor on row 3.
struct RamCopyFixture : PagesFixture {
  RamCopyFixture() {
    services().config.RamDirectory.Assign("R:\\");
    services().windows.StartWindows();
    // This window counts as one in WindowCount. A test that expects 1 afterwards says the program
    // went on, and one that expects 0 says its end closed the windows.
    EXPECT_TRUE(services().windows.OpenScreenWindow());
    services().screen.cursor().SetPos(3, 5);
    // A box is gone again by the time the tested call returns or throws, so the shot taken before
    // the key is what the tests examine.
    pc.ShootBeforeEachKey();
  }

  void SetPages(const std::vector<PageSetup>& pages) {
    for (const PageSetup& p : pages) {
      vantorel::records::PageEntry entry;
      entry.PageTitle.Assign(p.title);
      for (const StoredField& f : p.fields) {
        // Field numbers start at 1 and the arrays at 0: field 21 goes to index 20. A number of 0
        // would index far outside the array.
        entry.FieldRow[static_cast<size_t>(f.number - 1)] = f.row;
        entry.FieldColumn[static_cast<size_t>(f.number - 1)] = f.col;
      }
      record().SetPage(p.slot, entry);
    }
  }
  void OnDisk(const std::string& name, std::string_view bytes) {
    test::WriteHostFile(disk / name, bytes);
  }
  void InRam(const std::string& name, std::string_view bytes) {
    test::WriteHostFile(ram / name, bytes);
  }
  // Every entry of the RAM folder, hidden ones too, with its bytes as Shown.
  std::map<std::string, std::string> RamFiles() {
    std::map<std::string, std::string> files;
    for (const std::string& name : test::HostNamesIn(ram.path())) {
      // A file that can't be read gets a text no expectation holds, so the comparison fails and
      // still shows the file's name.
      files[name] = Shown(test::ReadHostFile(ram / name).value_or("(unreadable)"));
    }
    return files;
  }

  // Copies to R:\ to the end: the exit code, or nothing when the copy came back.
  std::optional<int> Copy() {
    // On this machine the end of the program arrives as a ProgramExit exception. Catching it here
    // lets a test look at the files, handles and windows afterwards; an exception of another type
    // passes through to the test.
    try {
      CopyHelpFilesToRam(services(), "R:\\");
    } catch (const vpc::ProgramExit& exit) {
      return exit.code;
    }
    return std::nullopt;
  }
};

TEST(CopyHelpFilesToRam, OnlyFieldsWithRowAndColumnOfPagesWithFourCharacterTitlesAreCopied) {
  struct Case {
    const char* what;
    std::vector<PageSetup> pages;
    std::vector<std::string> on_disk;
    std::vector<std::string> copied;
  };
  // The skipped pages and fields mostly have their file on disk, so it is the title, row or column
  // that keeps the file from being copied and not its absence. In the names, field 21 of page MAIN
  // is ABMAIN.H21. In the last case field 9 has no file and ABMAIN.H02 has no placed field:
  // neither is copied, and the count is 3.
  const Case cases[] = {
      {"no field has a help file", {{1, "MAIN", {{1, 5, 20}, {2, 6, 20}}}}, {}, {}},
      {"a page with a 3-character title is skipped",
       {{1, "ABC", {{1, 5, 20}}}, {2, "MAIN", {{1, 5, 20}}}},
       {"ABABC.H01", "ABMAIN.H01"},
       {"ABMAIN.H01"}},
      {"a slot without a title is skipped", {{3, "", {{1, 5, 20}}}}, {"AB.H01"}, {}},
      {"row 0 and column 12, or row 5 and column 0, is no field to copy",
       {{1, "MAIN", {{1, 0, 12}, {2, 5, 0}, {3, 5, 12}}}},
       {"ABMAIN.H01", "ABMAIN.H02", "ABMAIN.H03"},
       {"ABMAIN.H03"}},
      {"a row byte with the flag is copied as any other",
       {{1, "MAIN", {{4, 0x85, 20}, {5, 0x80, 1}}}},
       {"ABMAIN.H04", "ABMAIN.H05"},
       {"ABMAIN.H04", "ABMAIN.H05"}},
      {"the first and last slot and field; a field without a file is not counted",
       {{1, "MAIN", {{1, 5, 20}, {21, 24, 80}, {9, 7, 7}}}, {9, "LAST", {{7, 2, 2}}}},
       {"ABMAIN.H01", "ABMAIN.H21", "ABLAST.H07", "ABMAIN.H02"},
       {"ABLAST.H07", "ABMAIN.H01", "ABMAIN.H21"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RamCopyFixture f;
    f.SetPages(c.pages);
    std::map<std::string, std::string> expected;
    for (size_t i = 0; i < c.on_disk.size(); ++i) {
      // The position in the list is the seed, so each file has its own bytes and a copy stored
      // under another file's name is noticed.
      f.OnDisk(c.on_disk[i], Bytes(static_cast<int>(i)));
    }
    for (const std::string& name : c.copied) {
      const auto at = std::find(c.on_disk.begin(), c.on_disk.end(), name);
      // Finds the seed the file was written with: ABMAIN.H03 is third in its list, so its copy
      // must equal Bytes(2).
      expected[name] = Shown(Bytes(static_cast<int>(at - c.on_disk.begin())));
    }

    EXPECT_EQ(f.Copy(), std::nullopt) << "the copy comes back to the command";

    EXPECT_EQ(f.RamFiles(), expected);
    EXPECT_EQ(f.services().messages.line(2), std::to_string(c.copied.size()) + " file(s) copied:");
    // The same number is expected after a failed transfer. A source or target left open would
    // lower it.
    EXPECT_EQ(f.FreeDosHandles(), 15);
  }
}

TEST(CopyHelpFilesToRam, TheFirstRecordOfTheFileIsCopiedAsItIs) {
  struct Case {
    const char* what;
    std::string source;
    std::string old_copy;  // in the RAM directory before; empty for none
    std::string copied;
  };
  std::string wrong_sum = SoundHelpRecord(0, "a line");
  // One changed byte is enough to make the check sum wrong. The copy must carry the byte over
  // unchanged, neither refusing the record nor repairing it.
  wrong_sum[681] = static_cast<char>(wrong_sum[681] + 1);
  const std::string longer = Bytes(1, 700);
  // Only the length matters to a copy, not the content. Of 700 bytes the last 13 are dropped.
  // Where an old copy of 1000 bytes is replaced, none of its last 313 bytes may remain behind the
  // new 687.
  const Case cases[] = {
      {"a record whose check sum is wrong", wrong_sum, "", wrong_sum},
      {"687 bytes that are no record at all", Bytes(2), "", Bytes(2)},
      {"a longer file, cut to its first 687 bytes", longer, "", longer.substr(0, 687)},
      {"an older copy, longer, replaced", Bytes(3), Bytes(4, 1000), Bytes(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RamCopyFixture f;
    f.SetPages({{1, "MAIN", {{7, 5, 20}}}});
    f.OnDisk("ABMAIN.H07", c.source);
    if (!c.old_copy.empty()) f.InRam("ABMAIN.H07", c.old_copy);

    EXPECT_EQ(f.Copy(), std::nullopt);

    EXPECT_EQ(f.RamFiles(), (std::map<std::string, std::string>{{"ABMAIN.H07", Shown(c.copied)}}));
    // ReadHostFile gives an optional, so this also fails if the source has disappeared.
    EXPECT_EQ(test::ReadHostFile(f.disk / "ABMAIN.H07"), c.source) << "source untouched";
    EXPECT_EQ(f.services().messages.line(2), "1 file(s) copied:");
  }
}

TEST(CopyHelpFilesToRam, ATransferThatFailsEndsWithItsBoxAndLeavesNothingHalfWritten) {
  struct Case {
    const char* what;
    std::function<void(RamCopyFixture&)> arrange;
    bool old_second_copy;  // an older ABMAIN.H02 in the RAM directory
    bool second_kept;      // the old one is there afterwards
  };
  // The returned function captures by value because it runs after this call has ended. The path is
  // kept as a pointer, so it has to be a string literal or something else that lives as long.
  auto fail = [](vpc::DosOperation op, const char* path, uint16_t code = 0x1D) {
    return [=](RamCopyFixture& f) { f.pc.runtime().dos().FailNext(op, path, code); };
  };
  // Writes over the full file with one byte less than a record, so the read comes up short without
  // any fault being set.
  auto short_source = [](RamCopyFixture& f) { f.OnDisk("ABMAIN.H02", Bytes(2, 686)); };
  auto fills = [](uint32_t room) {
    return [=](RamCopyFixture& f) { f.pc.runtime().dos().FillDriveAfter('R', room); };
  };
  // In each case the two flags are equal: what was in the RAM directory under the second name
  // before the failure is there after it. The room of 687 + 300 bytes takes the first file whole
  // and runs out 300 bytes into the second.
  const Case cases[] = {
      {"a source shorter than a record", short_source, false, false},
      {"a source shorter than a record, an old copy", short_source, true, true},
      {"a read fault", fail(vpc::DosOperation::kRead, "T:\\ABMAIN.H02"), false, false},
      {"a close fault on the source", fail(vpc::DosOperation::kClose, "T:\\ABMAIN.H02"), false,
       false},
      {"the target refused", fail(vpc::DosOperation::kCreate, "R:\\ABMAIN.H02", 5), true, true},
      {"a write fault", fail(vpc::DosOperation::kWrite, "R:\\ABMAIN.H02"), false, false},
      {"a write fault, an old copy", fail(vpc::DosOperation::kWrite, "R:\\ABMAIN.H02"), true, true},
      {"a RAM drive that fills in the second file", fills(687 + 300), false, false},
      {"a RAM drive that fills in the second file, an old copy", fills(687 + 300), true, true},
      {"a close fault on the target", fail(vpc::DosOperation::kClose, "R:\\ABMAIN.H02"), true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RamCopyFixture f;
    f.SetPages({{1, "MAIN", {{1, 5, 20}, {2, 6, 20}, {3, 7, 20}}}});
    for (int field = 1; field <= 3; ++field) {
      f.OnDisk("ABMAIN.H0" + std::to_string(field), Bytes(field));
    }
    if (c.old_second_copy) f.InRam("ABMAIN.H02", "old copy");
    // This has to follow the loop that writes the three files, or the short source would be
    // replaced by a full one.
    c.arrange(f);
    f.pc.Type("~300 Space");

    // The fatal error ends the program with exit code 0, so the code alone doesn't tell a failed
    // transfer from a normal end.
    EXPECT_EQ(f.Copy(), 0);

    ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
    const test::BoxOnScreen box = FindBox(f.pc.ShotsBeforeKeys()[0]);
    // The error box stands at the configured prompt row, while the result box is placed by the
    // cursor.
    EXPECT_EQ(box.top, f.services().config.PromptRow);
    EXPECT_EQ(box.lines,
              (std::vector<std::string>{std::string(kProductLine), std::string(kTransferError),
                                        "Press any key to continue_"}));
    // The file before stays, the one that failed is whole or not there, and
    // the third is never begun.
    std::map<std::string, std::string> expected = {{"ABMAIN.H01", Shown(Bytes(1))}};
    if (c.second_kept) expected["ABMAIN.H02"] = "old copy";
    EXPECT_EQ(f.RamFiles(), expected);
    // The shared data file must be marked closed even where closing the source was the step that
    // failed.
    EXPECT_FALSE(f.services().files.data_file.open);
    EXPECT_EQ(f.FreeDosHandles(), 15);
    EXPECT_TRUE(f.pc.clock().ScriptDone());
    EXPECT_EQ(f.services().windows.WindowCount(), 0) << "the end closed every window";
  }
}

TEST(CopyHelpFilesToRam, AFullRamDriveEndsAtTheFirstFile) {
  RamCopyFixture f;
  f.SetPages({{1, "MAIN", {{1, 5, 20}}}, {4, "CUST", {{2, 7, 30}}}});
  f.OnDisk("ABMAIN.H01", Bytes(1));
  f.OnDisk("ABCUST.H02", Bytes(2));
  // With no room at all the first write already fails. The empty directory expected below also
  // rules out a file of zero bytes left by creating the target.
  f.pc.runtime().dos().FillDriveAfter('R', 0);
  f.pc.Type("~300 Space");

  EXPECT_EQ(f.Copy(), 0);

  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
  // The checked access makes a box with too few lines fail the test with an exception instead of
  // reading past the end.
  EXPECT_EQ(FindBox(f.pc.ShotsBeforeKeys()[0]).lines.at(1), kTransferError);
  EXPECT_TRUE(f.RamFiles().empty());
  EXPECT_EQ(f.FreeDosHandles(), 15);
}

TEST(ShowCopyResult, TheBoxSaysHowManyFromWhereAndToWhereAgainstTheCursor) {
  RamCopyFixture f;
  f.record().DiskDirectory.Assign("C:\\DATA\\");
  f.pc.Type("~1000 Space");
  const std::vector<uint8_t> before = f.ScreenCells();

  ShowCopyResult(f.services(), 7, "D:\\");

  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
  const vpc::ScreenShot& shot = f.pc.ShotsBeforeKeys()[0];
  const test::BoxOnScreen box = FindBox(shot);
  EXPECT_EQ(box.lines, (std::vector<std::string>{std::string(kProductLine), "7 file(s) copied:",
                                                 "from C:\\DATA\\", "to 'D:\\'."}));
  // Four lines below the cursor on row 3 of 25: rows 8 to 13; the product
  // line's 34 characters make it 36 columns wide, centred.
  EXPECT_EQ(box.top, 8);
  EXPECT_EQ(box.height, 6);
  EXPECT_EQ(box.width, 36);
  // 22 free columns on each side of the 36 make up the 80 of the screen.
  EXPECT_EQ(box.left, 22);
  EXPECT_FALSE(shot.cursor.visible);
  EXPECT_EQ(f.ScreenCells(), before) << "the box is taken away";
  EXPECT_TRUE(f.pc.pc().keyboard().BufferedWords().empty()) << "the key is discarded";
}

TEST(ShowCopyResult, ItStaysAboutThreeSecondsOrUntilAKeyComes) {
  struct Case {
    const char* what;
    bool key_waiting_before;
    int64_t key_after_ms;  // 0: no key while it shows
    int64_t lasts_micros;  // at least
  };
  // The wait can start in the middle of a tick, so 54 ticks may last only a little over 53 full
  // ones; hence the lower limit of 53. A key after 1000 ms must end the box between 1,000,000 and
  // 1,054,925 microseconds.
  const Case cases[] = {
      {"no key: 54 ticks", false, 0, 53 * kTickMicros},
      {"a key typed before the box is thrown away", true, 0, 53 * kTickMicros},
      {"a key after a second ends it in its tick", false, 1000, 1000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RamCopyFixture f;
    if (c.key_waiting_before) {
      vpc::KeyScript waiting = vpc::KeyScript::Parse("Y");
      // The key goes straight to the keyboard and not through the timed script, so it is in the
      // buffer before the box opens.
      for (const vpc::KeyEvent& e : waiting.inputs().front().events) {
        f.pc.pc().keyboard().Deliver(e);
      }
      // Without a key really waiting, this case would only repeat the one before it.
      ASSERT_TRUE(f.services().keys.KeyWaiting());
    }
    if (c.key_after_ms > 0) f.pc.Type("~" + std::to_string(c.key_after_ms) + " Space");
    const int64_t started = f.pc.clock().NowMicros();

    ShowCopyResult(f.services(), 1, "R:\\");

    const int64_t lasted = f.pc.clock().NowMicros() - started;
    EXPECT_GE(lasted, c.lasts_micros);
    // 54 ticks of waiting; the polls of the flushes around it may sleep
    // into one tick more, as a poll that finds nothing does.
    EXPECT_LE(lasted, c.key_after_ms > 0 ? c.lasts_micros + kTickMicros : 56 * kTickMicros);
    // Covers both keys: the one typed too early and the one that ended the box must not reach
    // whatever reads the keyboard next.
    EXPECT_TRUE(f.pc.pc().keyboard().BufferedWords().empty());
    EXPECT_TRUE(f.pc.clock().ScriptDone());
  }
}

TEST(RamError, TheTableOfFiveTexts) {
  struct Case {
    uint8_t code;
    std::string_view text;
  };
  const Case cases[] = {
      {0, ""},
      {1, "Error during schema file load."},
      {2, "Disk access error."},
      {3, "Error during transfer to RAM."},
      {4, "Schema file data is corrupted."},
      {5, "Schema file was not located."},
      {6, ""},
  };
  // Codes 0 and 6 lie just outside the table and give an empty text. The code is printed as an int
  // because a uint8_t would come out as a character.
  for (const Case& c : cases) EXPECT_EQ(RamErrorText(c.code), c.text) << int{c.code};
  // Ties the constant to the entry whose text the failed transfers above show in their box.
  EXPECT_EQ(kRamTransferError, 3);
}

TEST(RamCommand, WithoutARamDiskItSaysSoAndGivesTheCursorBack) {
  struct Case {
    const char* what;
    uint16_t shape;
    bool visible_after;
  };
  const Case cases[] = {{"a hidden cursor", kHiddenCursor, false},
                        {"an underline cursor", 0x0607, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RamCopyFixture f;
    // A page and file that could be copied are set up, so the empty RAM directory at the end shows
    // that the command stopped before copying.
    f.SetPages({{1, "MAIN", {{1, 5, 20}}}});
    f.OnDisk("ABMAIN.H01", Bytes(1));
    f.services().instructor.RamDiskPresent = 0;
    f.services().screen.cursor().SetShape(c.shape);
    f.pc.Type("~300 Space");
    const std::vector<uint8_t> before = f.ScreenCells();

    // Called without a catch: if the command ended the program, the exception would fail the test.
    RamCommand(f.services()).Run();

    ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
    const vpc::ScreenShot& shot = f.pc.ShotsBeforeKeys()[0];
    EXPECT_EQ(FindBox(shot).lines, (std::vector<std::string>{std::string(kProductLine),
                                                             "There is no RAM disk recognized.",
                                                             "Press any key to continue_"}));
    EXPECT_FALSE(shot.cursor.visible);
    // The cursor is hidden while the box shows and must then return to its earlier state. The two
    // cases together rule out a command that simply turns it on, or leaves it off, at the end.
    EXPECT_EQ(f.pc.Cursor().visible, c.visible_after);
    EXPECT_EQ(f.ScreenCells(), before);
    EXPECT_TRUE(f.RamFiles().empty());
    EXPECT_EQ(f.services().windows.WindowCount(), 1) << "nothing ended";
  }
}

}  // namespace
}  // namespace vantorel::vlu
