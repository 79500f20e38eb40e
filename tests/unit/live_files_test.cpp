// The hosted application's files in the schema's directories: a field's
// help found in the RAM directory or else the disk directory and checked as
// the utility checks it, and a page recorded as its screen file, whole or
// not at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "instructor/instructor_core.hpp"
#include "instructor/schema.hpp"
#include "live/field_help.hpp"
#include "live/page_recording.hpp"
#include "live/record_fault_text.hpp"
#include "platform/dos/dos_drives.hpp"
#include "records/help_text_record.hpp"
#include "records/page_screen_file.hpp"
#include "support/host_file_bytes.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::live {
namespace {

namespace fs = std::filesystem;
using test::HostFileBytes;
using vantorel::records::HelpTextRecord;

// C: and D: on folders of the test's own, the schema's directories on them.
struct LiveFolders {
  // Declared first because c, ram and data are built from it, and members are initialised in the
  // order of their declaration.
  test::TempFolder root{"live-files"};
  std::string c = root / "c";
  std::string ram = root / "ram";
  std::string data = root / "c/data";  // DATA\ as the host spells it
  vantorel::records::CommRecord record;

  LiveFolders() {
    fs::create_directories(data);
    fs::create_directories(ram);
    const auto schema = vli::ParseSchema(
        "prefix BC\ndisk DATA\\\nram D:\\\ntitle 1 76\npage 1 MENU\nfield 1 5 20\npage 2 CUST\n");
    // ASSERT_* cannot be used in a constructor, so a schema that does not parse throws, and gtest
    // reports that as the test's failure.
    if (!schema) throw std::runtime_error(schema.error());
    record = vli::BuildCommRecord(*schema, true, vpc::FarPtr{});
  }

  vpc::DriveTable Drives() const {
    vpc::DriveSettings settings;
    settings['C'] = vpc::DriveSetting{c, "", false, false};
    settings['D'] = vpc::DriveSetting{ram, "", false, false};
    return vpc::DriveTable(settings);
  }

  // Names keep the host's own spelling, so a comparison with the whole set also fails on a
  // leftover file or a second spelling.
  std::set<std::string> Names(const std::string& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
};

// Opening for output empties an existing file first, so a case written over a longer one leaves no
// old tail behind.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> HelpFile(std::string_view title) {
  HelpTextRecord record;
  record.WindowRow = 3;
  record.WindowColumn = 9;
  record.Title.Assign(title);
  record.Lines[0].Assign("The customer's number.");
  // Sealing comes last: the check sum is taken over the content, and a field changed afterwards
  // would read as kBadCheckSum.
  vantorel::records::SealHelpTextRecord(record);
  const auto bytes = vantorel::records::HelpTextRecordBytes(record);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(LiveHelp, TheRamDirectoryFirstThenTheDiskDirectory) {
  LiveFolders f;
  vpc::DriveTable drives = f.Drives();
  // Names are found as DOS finds them, without regard to case.
  WriteBytes(f.data + "/BcMenu.h01", HelpFile(" Disk "));
  auto help = ReadFieldHelp(drives, f.record, 1, 1);
  ASSERT_TRUE(help);
  EXPECT_EQ(help->Title.Str(), " Disk ");
  EXPECT_EQ(help->Lines[0].Str(), "The customer's number.");

  // The disk copy stays in place, so the title shows which directory answered.
  WriteBytes(f.ram + "/BCMENU.H01", HelpFile(" RAM "));
  help = ReadFieldHelp(drives, f.record, 1, 1);
  ASSERT_TRUE(help);
  EXPECT_EQ(help->Title.Str(), " RAM ");

  // A damaged file in the RAM directory is the one found: no fallback.
  std::vector<uint8_t> damaged = HelpFile(" RAM ");
  // One bit of the content is flipped while the stored check sum stays. The disk copy is still
  // sound, so getting kBadCheckSum and not " Disk " shows that the search ended at the first file
  // found.
  damaged[100] ^= 1;
  WriteBytes(f.ram + "/BCMENU.H01", damaged);
  help = ReadFieldHelp(drives, f.record, 1, 1);
  ASSERT_FALSE(help);
  EXPECT_EQ(help.error(), HelpFault::kBadCheckSum);
}

TEST(LiveHelp, NoFileInEitherDirectory) {
  LiveFolders f;
  vpc::DriveTable drives = f.Drives();
  // A sound file, but for field 2: the extension carries the field number, so it must not answer
  // for field 1.
  WriteBytes(f.data + "/BCMENU.H02", HelpFile(" Other field "));
  fs::create_directory(f.ram + "/BCMENU.H01");  // a folder is no help file
  const auto help = ReadFieldHelp(drives, f.record, 1, 1);
  ASSERT_FALSE(help);
  EXPECT_EQ(help.error(), HelpFault::kNoFile);
  // Nor has a slot without a page.
  const auto none = ReadFieldHelp(drives, f.record, 5, 1);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), HelpFault::kNoFile);
}

TEST(LiveHelp, ADamagedFileIsToldByWhatIsWrong) {
  LiveFolders f;
  vpc::DriveTable drives = f.Drives();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::optional<HelpFault> fault;
  };
  // Each variant starts from the same sound record and changes one thing. The offsets count from
  // the record's first byte: the title's length is at 9, a check sum byte at 681, the signature's
  // letters at 684 to 686.
  std::vector<uint8_t> shorter = HelpFile(" T ");
  shorter.pop_back();
  std::vector<uint8_t> longer = HelpFile(" T ");
  longer.push_back(0x55);  // only the first record counts
  std::vector<uint8_t> signature = HelpFile(" T ");
  signature[686] = 'M';  // "AXM"
  std::vector<uint8_t> lower = HelpFile(" T ");
  lower[684] = 'a';
  std::vector<uint8_t> check_sum = HelpFile(" T ");
  check_sum[681] ^= 0x10;
  std::vector<uint8_t> content = HelpFile(" T ");
  // " T " has length 3, so 7 is a real change, and the record is not sealed again.
  content[9] = 7;  // the title's length, under the same check sum
  const Case cases[] = {
      {"sound", HelpFile(" T "), std::nullopt},
      {"longer", longer, std::nullopt},
      {"one byte short", shorter, HelpFault::kTooShort},
      {"empty", {}, HelpFault::kTooShort},
      {"another signature", signature, HelpFault::kBadSignature},
      {"signature in lower case", lower, HelpFault::kBadSignature},
      {"stored check sum changed", check_sum, HelpFault::kBadCheckSum},
      {"content changed", content, HelpFault::kBadCheckSum},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(f.data + "/BCMENU.H01", c.bytes);
    const auto help = ReadFieldHelp(drives, f.record, 1, 1);
    EXPECT_EQ(help.has_value(), !c.fault.has_value());
    // Both sides are tested so that a wrong outcome is reported by the line above, without reading
    // an error or an expected fault that is absent.
    if (!help && c.fault) {
      EXPECT_EQ(help.error(), *c.fault);
    }
  }
}

// Character and attribute bytes alternate. As i is even, i % 3 runs 0, 2, 1, so the characters
// cycle through B0h, B2h, B1h and an image shifted by one cell would not compare equal. The
// attribute tells one test image from another.
std::vector<uint8_t> PageImage(uint8_t attribute) {
  std::vector<uint8_t> image(vantorel::records::PageImageLength(25, 80));
  for (size_t i = 0; i < image.size(); i += 2) {
    image[i] = static_cast<uint8_t>(0xB0 + i % 3);
    image[i + 1] = attribute;
  }
  return image;
}

TEST(LiveRecording, APageIsSavedAsTheUtilityReadsItsScreenFile) {
  LiveFolders f;
  vpc::DriveTable drives = f.Drives();
  const std::vector<uint8_t> image = PageImage(0x1E);
  ASSERT_TRUE(RecordPageScreen(drives, f.record, 2, image));

  EXPECT_EQ(f.Names(f.data), std::set<std::string>{"BCCUST.SCR"});
  const std::string path = f.data + "/BCCUST.SCR";
  const auto contents = vantorel::records::ReadPageScreenFile(HostFileBytes(path), 25, 80);
  EXPECT_EQ(contents.check, vantorel::records::PageScreenCheck::kSound);
  EXPECT_EQ(contents.image, image);
  EXPECT_EQ(contents.trailer.VideoMode, 3);
  // 4,000 bytes of image and 7 of trailer make 4,007.
  EXPECT_EQ(HostFileBytes(path).size(), image.size() + 7);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // A file that was not there before is open to its owner alone.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(LiveRecording, AnOldFileIsReplacedUnderItsOwnSpellingAndKeepsItsBits) {
  LiveFolders f;
  vpc::DriveTable drives = f.Drives();
  const std::string old_path = f.data + "/bcmenu.scr";
  WriteBytes(old_path, vantorel::records::PageScreenFileBytes(PageImage(0x07), 3));
  // Set outright because the umask shapes the bits of a newly made file. 0640 also differs from
  // the 0600 of a new recording, so the last check tells kept bits from fresh ones.
  ASSERT_EQ(chmod(old_path.c_str(), 0640), 0);
  const std::vector<uint8_t> image = PageImage(0x4F);
  ASSERT_TRUE(RecordPageScreen(drives, f.record, 1, image));
  EXPECT_EQ(f.Names(f.data), std::set<std::string>{"bcmenu.scr"});
  EXPECT_EQ(vantorel::records::ReadPageScreenFile(HostFileBytes(old_path), 25, 80).image, image);
  struct stat st {};
  ASSERT_EQ(stat(old_path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Each call has one thing wrong: slot 3 has no page but gets a full image, slot 1 gets only 3
// bytes, then slot 1 gets a full image after its folder is removed.
TEST(LiveRecording, NoPageNoFolderNoImage) {
  LiveFolders f;
  vpc::DriveTable drives = f.Drives();
  const auto no_page = RecordPageScreen(drives, f.record, 3, PageImage(7));
  ASSERT_FALSE(no_page);
  EXPECT_EQ(no_page.error().reason, RecordFault::Reason::kNoPage);
  const auto odd = RecordPageScreen(drives, f.record, 1, std::vector<uint8_t>(3));
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.error().reason, RecordFault::Reason::kNoImage);
  fs::remove_all(f.data);
  const auto no_folder = RecordPageScreen(drives, f.record, 1, PageImage(7));
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error().reason, RecordFault::Reason::kNotSaved);
  EXPECT_EQ(no_folder.error().save.reason, DosSaveFault::Reason::kNoFolder);

  // What the author is told of each.
  EXPECT_EQ(RecordFaultLines(no_folder.error()),
            (std::vector<std::string>{"The page could not be recorded",
                                      "in " + no_folder.error().path, "its folder is not there."}));
  EXPECT_NE(no_folder.error().path.find("BCMENU.SCR"), std::string::npos) << no_folder.error().path;
  EXPECT_EQ(RecordFaultLines(odd.error()),
            (std::vector<std::string>{"The page could not be recorded",
                                      "the screen could not be read."}));
  // Built by hand, so the wording can be checked without provoking the failure: the outer reason,
  // then the save's reason with its step and errno, then the DOS path.
  const RecordFault refused{
      RecordFault::Reason::kNotSaved,
      {DosSaveFault::Reason::kSave, {vpc::HostSaveFailure::Step::kCreate, EACCES}},
      "C:\\DATA\\BCMENU.SCR"};
  // strerror supplies the expected text, so the check follows the host's own wording.
  EXPECT_EQ(RecordFaultLines(refused).back(),
            std::string("cannot make a file in its folder: ") + std::strerror(EACCES) + ".");
}

// Runs `save` in a child process, as another user where the test runs as
// root so that the folder's permission bits hold, and with the limits the
// child sets; its exit status is the step the save failed at, 100 when it
// did not fail.
int FailedStepInChild(const std::function<void()>& limit, LiveFolders& f) {
  // A lowered limit or a dropped user id cannot in general be taken back, so the save is tried in
  // a process that ends with it. The child has copies of the caller's objects but works on the
  // same folders on disk.
  const pid_t child = fork();
  if (child == 0) {
    limit();
    vpc::DriveTable drives = f.Drives();
    const auto saved = RecordPageScreen(drives, f.record, 1, PageImage(0x70));
    // _exit skips the exit handlers and stdio buffers inherited from the parent, and keeps the
    // child from returning into the test.
    if (saved) _exit(100);
    // 101 is a fault other than a failed save. Step values have to stay below 100 to be told from
    // these codes.
    if (saved.error().reason != RecordFault::Reason::kNotSaved) _exit(101);
    _exit(static_cast<int>(saved.error().save.save.step));
  }
  int status = 0;
  waitpid(child, &status, 0);
  // -1 stands for a child that did not exit by itself, such as one ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LiveRecording, AFailedSaveLeavesNoTemporaryFileAndTheOldFileAsItWas) {
  LiveFolders f;
  const std::string old_path = f.data + "/BCMENU.SCR";
  const std::vector<uint8_t> old_file = vantorel::records::PageScreenFileBytes(PageImage(7), 3);
  // The old image has attribute 7 and the child's has 70h, so comparing bytes afterwards shows
  // whether the old file was touched.
  WriteBytes(old_path, old_file);
  using Step = vpc::HostSaveFailure::Step;

  // A write that fails half-way: the file may grow to 1,000 bytes only.
  const int write_step = FailedStepInChild(
      [] {
        // By default SIGXFSZ ends the process, which would come back as -1. Once ignored, the
        // write fails with an error that the save can report as kWrite.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &small);
      },
      f);
  EXPECT_EQ(write_step, static_cast<int>(Step::kWrite));
  EXPECT_EQ(f.Names(f.data), std::set<std::string>{"BCMENU.SCR"});
  EXPECT_EQ(HostFileBytes(old_path), old_file);

  // A folder the user cannot write in.
  const bool root = geteuid() == 0;
  if (root) {
    // The other user reaches the folders, and may not write in them.
    for (const std::string& folder : {f.root.path(), f.c}) {
      ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    }
  }
  // Reading and searching remain allowed: the old file can still be found, but no new one can be
  // made beside it.
  ASSERT_EQ(chmod(f.data.c_str(), 0555), 0);
  const int create_step = FailedStepInChild(
      [root] {
        // The group goes first, because after setuid the process no longer has the right to change
        // it. 102 reports a failed switch.
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(102);
      },
      f);
  // Write permission comes back as soon as the child is done, since entries cannot be removed from
  // a folder without it.
  ASSERT_EQ(chmod(f.data.c_str(), 0755), 0);
  EXPECT_EQ(create_step, static_cast<int>(Step::kCreate));
  EXPECT_EQ(f.Names(f.data), std::set<std::string>{"BCMENU.SCR"});
  EXPECT_EQ(HostFileBytes(old_path), old_file);
}

}  // namespace
}  // namespace vantorel::live
