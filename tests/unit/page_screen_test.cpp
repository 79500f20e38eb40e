// Page screen files: the path from the two directories, the load with each
// of its checks in turn, the file closed and the screen kept on every
// failure, and the video-mode warning once a run.
#include "pages/page_screen.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/memory.hpp"
#include "screen/screen.hpp"
#include "shell/checked_files.hpp"
#include "support/pages_fixture.hpp"
#include "support/screen_text.hpp"

namespace vantorel::vlu {
namespace {

using test::PagesFixture;
using test::Profile;

// What a load did.
struct Outcome {
  bool loaded = false;
  std::vector<vpc::ScreenShot> boxes;  // the screen while each box waited for its key
};

// Opens and loads page `slot` as the viewer does, answering each box with a key.
Outcome OpenAndLoad(PagesFixture& f, int slot, int boxes_expected = 0) {
  // The keys must be set up before the load, because a message box waits for one during the call.
  // Screens are recorded just before each key, which catches the box while it is still up.
  f.pc.ShootBeforeEachKey();
  for (int i = 0; i < boxes_expected; ++i) f.pc.Type("~300 Enter");
  f.pages().CurrentPage = static_cast<uint8_t>(slot);
  Outcome outcome;
  // An EXPECT and not an ASSERT, since ASSERT macros can only be used in functions that return
  // void.
  EXPECT_TRUE(OpenPageScreen(f.services().files, f.record(), f.pages()))
      << "page " << slot << " does not open";
  outcome.loaded = LoadPageScreen(f.services(), f.pages());
  // The shots belong to the fixture and add up over its life, so a second call on the same fixture
  // returns the earlier boxes as well.
  outcome.boxes = f.pc.ShotsBeforeKeys();
  // A scripted key left over would mean that fewer boxes came than the caller expected.
  EXPECT_TRUE(f.pc.clock().ScriptDone());
  return outcome;
}

TEST(PageScreenPath, DirectoryPrefixTitleAndExtensionCutToThirty) {
  struct Case {
    std::string directory;
    std::string prefix;
    std::string title;
    std::string path;
  };
  // ABMAIN.SCR has 10 characters, so a directory of 20 is the longest that leaves it whole. With
  // 27 only ABM still fits, and with 30 nothing of the name does. The path is cut without an
  // error, so the result can name another file. The directory is joined as it stands: D: gives
  // D:X.SCR with no backslash put in.
  const Case cases[] = {
      {"C:\\DATA\\", "AB", "MAIN", "C:\\DATA\\ABMAIN.SCR"},
      {"D:", "", "X", "D:X.SCR"},
      {"", "ABCD", "WXYZ", "ABCDWXYZ.SCR"},
      {std::string(18, 'D'), "AB", "MAIN", std::string(18, 'D') + "ABMAIN.SCR"},  // 28
      {std::string(20, 'D'), "AB", "MAIN", std::string(20, 'D') + "ABMAIN.SCR"},  // 30
      {std::string(27, 'D'), "AB", "MAIN", std::string(27, 'D') + "ABM"},
      {std::string(30, 'D'), "AB", "MAIN", std::string(30, 'D')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    vantorel::records::CommRecord record;
    record.FilePrefix.Assign(c.prefix);
    vantorel::records::PageEntry entry;
    entry.PageTitle.Assign(c.title);
    record.SetPage(3, entry);
    EXPECT_EQ(PageScreenPath(record, c.directory, 3), c.path);
  }
}

TEST(PageScreen, ASoundFileReplacesTheScreenAndPutsTheCursorOnTheFirstField) {
  struct Case {
    const char* what;
    std::string tail;  // bytes after the trailer
  };
  const Case cases[] = {{"exactly S + 7 bytes", ""},
                        {"extra bytes after the trailer", std::string(100, '\x55')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PagesFixture f;
    // Field 3 is the lowest one present, and its row byte 140 carries the flag. The cursor must
    // therefore go to row 12, column 40, and not to field 8.
    f.SetPage(2, "MAIN", {{3, 128 + 12, 40}, {8, 20, 5}});
    const std::vector<uint8_t> image = PagesFixture::Image(7);
    PagesFixture::WritePage(f.disk, "MAIN", PagesFixture::FileBytes(image) + c.tail);

    const Outcome outcome = OpenAndLoad(f, 2);

    EXPECT_TRUE(outcome.loaded);
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_EQ(f.ScreenCells(), image);
    // Field positions count from 1 and the cursor read back from the machine counts from 0, so row
    // 12 and column 40 appear as 11 and 39.
    EXPECT_EQ(f.pc.Cursor().row, 12 - 1);
    EXPECT_EQ(f.pc.Cursor().column, 40 - 1);
    EXPECT_EQ(f.pages().CurrentField, 3);
    EXPECT_FALSE(f.services().files.data_file.open);
    // Fifteen is also the count when no file could be opened, so it shows that the page file's
    // handle has been given back.
    EXPECT_EQ(f.FreeDosHandles(), 15);
    EXPECT_TRUE(f.pc.Tones().empty());
  }
}

TEST(PageScreen, APageWithoutFieldsPutsTheCursorAtRowOneColumnOne) {
  PagesFixture f;
  f.SetPage(5, "NONE");
  // Moves the cursor away first, so that finding it at 0, 0 afterwards is the work of the load.
  f.services().screen.cursor().SetPos(17, 33);
  PagesFixture::WritePage(f.disk, "NONE", PagesFixture::FileBytes(PagesFixture::Image(3)));
  EXPECT_TRUE(OpenAndLoad(f, 5).loaded);
  EXPECT_EQ(f.pc.Cursor().row, 0);
  EXPECT_EQ(f.pc.Cursor().column, 0);
}

TEST(PageScreen, AnAllZeroImageHasCheckSumZeroAndLoads) {
  PagesFixture f;
  f.SetPage(1, "ZERO");
  const std::vector<uint8_t> image(4000, 0);
  std::string file(4000, '\0');
  // The length 7 is given because the zero bytes of the check sum would otherwise end the string
  // after its first character. The literal is split because the A of AXL is a hexadecimal digit
  // and would be taken into the escape before it.
  file += std::string(
      "\x03\x00\x00\x03"
      "AXL",
      7);
  PagesFixture::WritePage(f.disk, "ZERO", file);
  EXPECT_TRUE(OpenAndLoad(f, 1).loaded);
  EXPECT_EQ(f.ScreenCells(), image);
}

TEST(PageScreen, EachFailedCheckShowsTheLoadErrorClosesTheFileAndKeepsTheScreen) {
  const std::vector<uint8_t> image = PagesFixture::Image(11);
  const std::string sound = PagesFixture::FileBytes(image);
  // The trailer starts at offset s: the mode at s, the check sum at s + 1 and s + 2, the
  // signature's length at s + 3 and its letters at s + 4 to s + 6.
  const size_t s = image.size();
  auto with_byte = [&](size_t at, char value) {
    std::string bytes = sound;
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    const char* what;
    std::string file;
  };
  // The first four files fail on their length, the next five on the signature and the last three
  // on the check sum. Changing one image byte always changes the sum modulo 65,536, because the
  // difference is less than 256 and not zero.
  const Case cases[] = {
      {"one byte short", sound.substr(0, sound.size() - 1)},
      {"the image only", sound.substr(0, s)},
      {"shorter than the image", sound.substr(0, s - 1)},
      {"an empty file", ""},
      {"signature length 2", with_byte(s + 3, 2)},
      {"signature length 4", with_byte(s + 3, 4)},
      {"signature length 0", with_byte(s + 3, 0)},
      {"other letters", with_byte(s + 6, 'M')},
      {"the letters in lower case", with_byte(s + 4, 'a')},
      {"check sum one too high", with_byte(s + 1, static_cast<char>(sound[s + 1] + 1))},
      {"check sum of another image", with_byte(s + 2, static_cast<char>(sound[s + 2] ^ 0x40))},
      {"an image byte changed", with_byte(100, static_cast<char>(sound[100] + 1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PagesFixture f;
    f.SetPage(4, "CUST", {{1, 5, 5}});
    PagesFixture::WritePage(f.disk, "CUST", c.file);
    // Taken before the box is drawn, so the later comparison covers two things: the image was not
    // copied to the screen, and the box put back what it covered.
    const std::vector<uint8_t> before = f.ScreenCells();
    // Field 9 does not exist on this page, while a successful load would move to field 1. A 9
    // afterwards shows that a failed load stops before it places the cursor.
    f.pages().CurrentField = 9;

    const Outcome outcome = OpenAndLoad(f, 4, 1);

    EXPECT_FALSE(outcome.loaded);
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_TRUE(test::Shows(outcome.boxes[0], "Error during page load."));
    EXPECT_TRUE(test::Shows(outcome.boxes[0], MessageBox::kProductLine));
    EXPECT_EQ(f.ScreenCells(), before);
    EXPECT_EQ(f.pages().CurrentField, 9);
    EXPECT_FALSE(f.services().files.data_file.open);
    EXPECT_EQ(f.FreeDosHandles(), 15);
    // The failed load must not leave an I/O error pending for whoever uses the files next.
    EXPECT_EQ(f.pc.runtime().files().IoResult(), 0);
  }
}

TEST(PageScreen, AFailedReadOrCloseIsALoadErrorWithTheFileClosed) {
  // The file itself is sound, so the failure can come only from the error injected below. A failed
  // close counts as much as a failed read: the old screen stays although the data was good, so the
  // image may be shown only once the close has succeeded.
  for (vpc::DosOperation op : {vpc::DosOperation::kRead, vpc::DosOperation::kClose}) {
    SCOPED_TRACE(op == vpc::DosOperation::kRead ? "read" : "close");
    PagesFixture f;
    f.SetPage(4, "CUST");
    PagesFixture::WritePage(f.disk, "CUST", PagesFixture::FileBytes(PagesFixture::Image(2)));
    const std::vector<uint8_t> before = f.ScreenCells();
    // Set before the page is opened, and limited to the one kind of operation, so the open still
    // succeeds and the error meets the load.
    f.pc.runtime().dos().FailNext(op, "*.SCR", 5);

    const Outcome outcome = OpenAndLoad(f, 4, 1);

    EXPECT_FALSE(outcome.loaded);
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_TRUE(test::Shows(outcome.boxes[0], "Error during page load."));
    EXPECT_EQ(f.ScreenCells(), before);
    EXPECT_FALSE(f.services().files.data_file.open);
    // Even when the close reports an error, the handle must be free again.
    EXPECT_EQ(f.FreeDosHandles(), 15);
  }
}

TEST(PageScreen, TheRamDirectoryIsTriedBeforeTheDiskDirectory) {
  PagesFixture f;
  f.SetPage(1, "MAIN");
  f.SetPage(2, "CUST");
  // MAIN lies in both directories with a different image in each, so the screen tells which file
  // was read. CUST is on the disk only.
  PagesFixture::WritePage(f.ram, "MAIN", PagesFixture::FileBytes(PagesFixture::Image(1)));
  PagesFixture::WritePage(f.disk, "MAIN", PagesFixture::FileBytes(PagesFixture::Image(2)));
  PagesFixture::WritePage(f.disk, "CUST", PagesFixture::FileBytes(PagesFixture::Image(3)));

  EXPECT_TRUE(OpenAndLoad(f, 1).loaded);
  EXPECT_EQ(f.ScreenCells(), PagesFixture::Image(1));
  // Not on the RAM drive: the disk's.
  EXPECT_TRUE(OpenAndLoad(f, 2).loaded);
  EXPECT_EQ(f.ScreenCells(), PagesFixture::Image(3));
}

TEST(PageScreen, ARamPathCutToThirtyCharactersFallsBackToTheDisk) {
  PagesFixture f;
  f.SetPage(1, "MAIN");
  // A 27-character RAM directory that holds the page's file: the path cut
  // to 30 characters names another file.
  const std::string folder(24, 'P');
  // Three characters of drive and backslash and 24 letters make 27, which leaves room for three
  // characters of the file name. The path tried therefore ends in ABM.
  const std::string ram_directory = "R:\\" + folder;
  ASSERT_EQ(ram_directory.size(), 27u);
  f.record().RamDirectory.Assign(ram_directory);
  std::filesystem::create_directories(f.ram / folder);
  // The directory has no backslash at its end, so its last part runs straight into the file name.
  // The file is written under that joined name, where the path would find it if it were not cut.
  test::WriteHostFile(f.ram / (folder + "ABMAIN.SCR"),
                      PagesFixture::FileBytes(PagesFixture::Image(1)));
  PagesFixture::WritePage(f.disk, "MAIN", PagesFixture::FileBytes(PagesFixture::Image(2)));

  EXPECT_TRUE(OpenAndLoad(f, 1).loaded);
  // Image 2 is the disk's. Image 1 would mean that the full RAM path had been used.
  EXPECT_EQ(f.ScreenCells(), PagesFixture::Image(2));
}

TEST(PageScreen, AFileInNeitherDirectoryDoesNotOpen) {
  PagesFixture f;
  f.SetPage(1, "MAIN");
  f.pages().CurrentPage = 1;
  // Called directly, because OpenAndLoad expects the open to succeed.
  EXPECT_FALSE(OpenPageScreen(f.services().files, f.record(), f.pages()));
  EXPECT_FALSE(f.services().files.data_file.open);
  EXPECT_EQ(f.FreeDosHandles(), 15);
}

TEST(PageScreen, TheVideoModeWarningComesOnceARunAndThePagesAreShown) {
  PagesFixture f;
  f.SetPage(1, "MAIN");
  f.SetPage(2, "CUST");
  f.SetPage(3, "SAME");
  // Modes 7 and 1 both differ from the machine's and mode 3 agrees with it, so two of the three
  // pages could give the warning.
  PagesFixture::WritePage(f.disk, "MAIN", PagesFixture::FileBytes(PagesFixture::Image(1), 7));
  PagesFixture::WritePage(f.disk, "CUST", PagesFixture::FileBytes(PagesFixture::Image(2), 1));
  PagesFixture::WritePage(f.disk, "SAME", PagesFixture::FileBytes(PagesFixture::Image(3), 3));

  const Outcome first = OpenAndLoad(f, 1, 1);
  // A different video mode is no failed check: the warning waits for its key and the load then
  // goes on to succeed.
  EXPECT_TRUE(first.loaded);
  ASSERT_EQ(first.boxes.size(), 1u);
  EXPECT_TRUE(test::Shows(first.boxes[0], "One time WARNING: video mode mismatch."));
  // The box stands over the old screen; the page comes after it.
  EXPECT_NE(first.boxes[0].cells, PagesFixture::Image(1));
  EXPECT_EQ(f.ScreenCells(), PagesFixture::Image(1));
  EXPECT_TRUE(f.pages().VideoWarningShown);

  // Page 2 is a mismatch that has not been seen before, and it comes once more after page 3, which
  // matches. So the warning must not return for another page, nor be armed again by a page that
  // agrees. VideoWarningShown in the page state carries this from one load to the next.
  for (int slot : {2, 1, 3, 2}) {
    SCOPED_TRACE(slot);
    const Outcome again = OpenAndLoad(f, slot);
    EXPECT_TRUE(again.loaded);
    EXPECT_EQ(again.boxes.size(), 1u);  // the shots of the first load only
    EXPECT_EQ(f.ScreenCells(), PagesFixture::Image(slot));
  }
  EXPECT_TRUE(f.pages().VideoWarningShown);
}

TEST(PageScreen, AFileMadeOnAScreenOfAnotherSizeFailsItsChecks) {
  struct Case {
    const char* profile;
    int file_rows;
    bool loads;
  };
  // A 50-row file on a 25-row screen is long enough, so the length check lets it through and the
  // trailer check must stop it. The other way round, 4,007 bytes fall short of the 8,007 needed.
  // The same two files load on the screens they were made for.
  const Case cases[] = {
      {"vga", 50, false},    // 4,000 bytes read, the trailer taken from the image
      {"vga50", 25, false},  // too short for 8,000 bytes
      {"vga50", 50, true},
      {"vga", 25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.file_rows << " rows on " << c.profile);
    PagesFixture f(Profile(c.profile));
    f.SetPage(1, "MAIN");
    const std::vector<uint8_t> image = PagesFixture::Image(4, c.file_rows);
    PagesFixture::WritePage(f.disk, "MAIN", PagesFixture::FileBytes(image));
    const std::vector<uint8_t> before = f.ScreenCells();

    const Outcome outcome = OpenAndLoad(f, 1, c.loads ? 0 : 1);

    EXPECT_EQ(outcome.loaded, c.loads);
    EXPECT_EQ(f.ScreenCells(), c.loads ? image : before);
    if (!c.loads) {
      ASSERT_EQ(outcome.boxes.size(), 1u);
      EXPECT_TRUE(test::Shows(outcome.boxes[0], "Error during page load."));
    }
    EXPECT_EQ(f.FreeDosHandles(), 15);
  }
}

TEST(PageScreen, WithoutAPageImageBufferTheLoadFailsAndAddressZeroIsUntouched) {
  PagesFixture f;
  f.SetPage(1, "MAIN");
  PagesFixture::WritePage(f.disk, "MAIN", PagesFixture::FileBytes(PagesFixture::Image(1)));
  // Takes the buffer away after the fixture has set it up, leaving a null far pointer, which is
  // linear address 0.
  f.run().PageImageBuffer = vpc::FarPtr{};
  // What an image read to address 0 would cover, less the BIOS data area,
  // whose tick count moves on its own.
  auto low_memory = [&f] {
    std::vector<uint8_t> bytes;
    // The image and trailer would cover 4,007 bytes from address 0. The two ranges are 0 to 3FFh
    // and 500h up to byte 4,006, leaving out the 256 bytes from 400h.
    for (const auto& [start, size] : {std::pair{0u, 0x400u}, std::pair{0x500u, 4007u - 0x500u}}) {
      const auto part = f.pc.pc().memory().Raw(start, size);
      bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
  };
  // Copied before the load so that a single stray byte would show, even though the load reports
  // its failure properly.
  const std::vector<uint8_t> low_before = low_memory();
  const std::vector<uint8_t> before = f.ScreenCells();

  const Outcome outcome = OpenAndLoad(f, 1, 1);

  EXPECT_FALSE(outcome.loaded);
  ASSERT_EQ(outcome.boxes.size(), 1u);
  EXPECT_TRUE(test::Shows(outcome.boxes[0], "Error during page load."));
  EXPECT_EQ(f.ScreenCells(), before);
  EXPECT_EQ(low_memory(), low_before);
  EXPECT_EQ(f.FreeDosHandles(), 15);
}

TEST(PageScreen, ABufferThatWouldRunPastItsSegmentIsNotUsed) {
  PagesFixture f;
  f.SetPage(1, "MAIN");
  PagesFixture::WritePage(f.disk, "MAIN", PagesFixture::FileBytes(PagesFixture::Image(1)));
  // 4,000 bytes from offset F800h would wrap round to the segment's start.
  f.run().PageImageBuffer = vpc::FarPtr{0x0A00, 0xF800};
  const std::vector<uint8_t> before = f.ScreenCells();
  const Outcome outcome = OpenAndLoad(f, 1, 1);
  EXPECT_FALSE(outcome.loaded);
  ASSERT_EQ(outcome.boxes.size(), 1u);
  EXPECT_TRUE(test::Shows(outcome.boxes[0], "Error during page load."));
  EXPECT_EQ(f.ScreenCells(), before);
  EXPECT_EQ(f.FreeDosHandles(), 15);
}

}  // namespace
}  // namespace vantorel::vlu
