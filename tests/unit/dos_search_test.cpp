/*
 * Runs DOS searches over a temporary host folder mapped as T: and compares what they find with the
 * pattern and attribute mask given. Find carries one search through and answers its names in
 * order, an empty list when nothing matches, or a single "error N". The last two tests go below
 * that: one reads the fields a search leaves in the transfer area, the other switches areas
 * between calls to show that each search keeps its own place.
 */
#include "platform/dos/dos_search.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/dos_fixture.hpp"

namespace vantorel::vpc {
namespace {

using test::DosFixture;
using test::WriteHostFile;
using Names = std::vector<std::string>;

// T: holds, below a root labelled TESTDISK:
//   A.TXT  AB.TXT  B.DAT  README  RO.TXT (read-only)  EMPTY\  SUB\X.TXT
// and host names DOS cannot see.
class DosSearchTest : public ::testing::Test {
 protected:
  DosSearchTest() {
    // The lower-case b.dat is there to be found as B.DAT. The last five names never appear in a
    // result, though they lie in the same folder.
    for (const char* name : {"A.TXT", "AB.TXT", "b.dat", "README", "RO.TXT", "SUB/X.TXT",
                             "longfilename.txt", ".hidden", "a.b.c", "sp ace", "caf\xC3\xA9"}) {
      // Five bytes in each file, the size the transfer area test expects.
      WriteHostFile(f.folder / name, "12345");
    }
    // Taking away the write permission is what makes DOS see the read-only attribute.
    chmod((f.folder / "RO.TXT").c_str(), 0444);
    std::filesystem::create_directory(f.folder / "EMPTY");
    std::filesystem::create_directory(f.folder / "long-folder-name");
    // The label is given in small letters and found as TESTDISK.
    Label("testdisk");
  }
  // This replaces the whole drive table, so T: is the only drive left and a search on Q: fails.
  void Label(const std::string& label) {
    DriveSettings drives;
    drives['T'] = DriveSetting{f.folder.path(), label, false, false};
    f.dos().ConfigureDrives(drives);
  }

  DosFixture f;
};

TEST_F(DosSearchTest, MaskAndPatternChooseWhatIsFound) {
  const Names files = {"A.TXT", "AB.TXT", "B.DAT", "README", "RO.TXT"};
  // The mask bits are 01 read-only, 02 hidden, 04 system, 08 label, 10 folder and 20 archive. A
  // mask of exactly 08 finds the label alone; otherwise ordinary files are always included, and 10
  // and 08 add folders and the label. The label comes first, then names in alphabetical order; "."
  // and ".." exist only below the root. A missing folder or drive is an error, unlike a pattern
  // that matches nothing.
  const struct {
    const char* pattern;
    uint8_t mask;
    Names found;
  } cases[] = {
      {"T:\\*.*", 0x08, {"TESTDISK"}},
      {"T:\\*.*", 0x00, files},
      {"T:\\*.*", 0x01 | 0x20, files},  // read-only and archive keep nothing out
      {"T:\\*.*", 0x02 | 0x04, files},
      {"T:\\*.*", 0x10, {"A.TXT", "AB.TXT", "B.DAT", "EMPTY", "README", "RO.TXT", "SUB"}},
      {"T:\\*.*",
       0x3F,
       {"TESTDISK", "A.TXT", "AB.TXT", "B.DAT", "EMPTY", "README", "RO.TXT", "SUB"}},
      {"T:\\????????.???", 0x00, files},
      {"T:\\*", 0x10, {"EMPTY", "README", "SUB"}},  // names without an extension
      {"T:\\?.TXT", 0x00, {"A.TXT"}},
      {"T:\\A?.TXT", 0x00, {"A.TXT", "AB.TXT"}},  // "?" also matches nothing at the end
      {"T:\\?B.TXT", 0x00, {"AB.TXT"}},
      {"T:\\*.T*", 0x00, {"A.TXT", "AB.TXT", "RO.TXT"}},
      {"T:\\R*X.*", 0x00, {"README", "RO.TXT"}},  // what follows "*" is ignored
      {"T:\\b.DAT", 0x00, {"B.DAT"}},
      {"T:\\SUB", 0x00, {}},
      {"T:\\SUB", 0x10, {"SUB"}},
      {"T:\\SUB\\*.*", 0x10, {".", "..", "X.TXT"}},
      {"T:\\SUB\\*.*", 0x00, {"X.TXT"}},
      {"T:\\SUB\\*.*", 0x08, {}},  // no label but in the root
      {"T:\\EMPTY\\*.*", 0x3F, {".", ".."}},
      {"T:\\*.XYZ", 0x3F, {}},  // the label, too, is found only by a pattern it matches
      {"T:\\TEST*", 0x08, {"TESTDISK"}},
      {"T:\\X*.*", 0x08, {}},
      {"T:\\*.XYZ", 0x10, {}},
      {"T:\\NOPE\\*.*", 0x10, {"error 3"}},
      {"Q:\\*.*", 0x10, {"error 3"}},
      {"T:\\A.B.C", 0x10, {"error 2"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f.Find(c.pattern, c.mask), c.found)
        << c.pattern << " mask " << std::hex << int{c.mask};
  }
}

TEST_F(DosSearchTest, EmptyRootWithAndWithoutLabel) {
  // This fixture has a folder of its own with nothing in it; the files made by the test class do
  // not take part.
  DosFixture empty;
  EXPECT_EQ(empty.Find("T:\\*.*", 0x3F), Names{});
  DriveSettings drives;
  drives['T'] = DriveSetting{empty.folder.path(), "HELP FILES", false, false};
  empty.dos().ConfigureDrives(drives);
  // A label is shown like a file name, with a dot after eight characters: "HELP FILES" becomes
  // "HELP FIL" and "ES".
  EXPECT_EQ(empty.Find("T:\\*.*", 0x3F), Names{"HELP FIL.ES"});
  EXPECT_EQ(empty.Find("T:\\*.*", 0x08), Names{"HELP FIL.ES"});
  EXPECT_EQ(empty.Find("T:\\*.*", 0x10), Names{});
}

TEST_F(DosSearchTest, TransferAreaHoldsAttributeDateTimeAndSize) {
  const std::time_t stamp_time = 1623764730;  // a moment in 2021
  struct timespec times[2] = {{stamp_time, 0}, {stamp_time, 0}};
  // Access and modification time are both fixed, so the date and time fields can be compared with
  // a known moment.
  utimensat(AT_FDCWD, (f.folder / "RO.TXT").c_str(), times, 0);
  ASSERT_EQ(f.Find("T:\\RO.TXT", 0), Names{"RO.TXT"});
  Memory& m = f.memory();
  const FarPtr dta = f.dos().dta();
  // 0x21 is archive (20) plus read-only (01). Time, date, a 32-bit size and the name follow at
  // 16h, 18h, 1Ah and 1Eh.
  EXPECT_EQ(m.Read8(dta + 0x15), 0x21);
  const DosStamp stamp = PackDosStamp(stamp_time);
  EXPECT_EQ(m.Read16(dta + 0x16), stamp.time);
  EXPECT_EQ(m.Read16(dta + 0x18), stamp.date);
  EXPECT_EQ(m.Read32(dta + 0x1A), 5u);
  // "RO.TXT" has six characters, so its closing zero is at 1Eh + 6.
  EXPECT_EQ(m.Read8(dta + 0x1E + 6), 0);  // ASCIIZ

  ASSERT_EQ(f.Find("T:\\SUB", 0x10), Names{"SUB"});
  EXPECT_EQ(m.Read8(dta + 0x15), 0x10);
  // A folder reports size 0, whatever the host says about it.
  EXPECT_EQ(m.Read32(dta + 0x1A), 0u);
}

TEST_F(DosSearchTest, SearchesInTwoTransferAreasGoOnIndependently) {
  // A search fills 43 bytes of the transfer area, so 64 are enough.
  const FarPtr second = *f.runtime().heap().Allocate(64);
  const FarPtr first = f.dos().dta();
  auto set_dta = [&](FarPtr at) {
    Registers regs;
    regs.ax = 0x1A00;
    regs.ds = at.segment;
    regs.dx = at.offset;
    f.Int21(regs);
  };
  // Find-next takes no pattern: what it continues is decided by the current transfer area alone.
  auto next = [&] {
    Registers regs;
    regs.ax = 0x4F00;
    return f.Int21(regs);
  };
  EXPECT_FALSE(f.WithName(0x4E00, "T:\\*.TXT", 0).carry());  // A.TXT
  set_dta(second);
  Registers get;
  get.ax = 0x2F00;
  // Function 2Fh answers the area's address in ES:BX, which shows that the switch took effect
  // before the second search starts.
  get = f.Int21(get);
  EXPECT_EQ((FarPtr{get.es, get.bx}), second);
  EXPECT_FALSE(f.WithName(0x4E00, "T:\\SUB\\*.*", 0x10).carry());  // .
  EXPECT_FALSE(next().carry());
  EXPECT_EQ(f.DtaName(), "..");
  set_dta(first);
  EXPECT_FALSE(next().carry());
  // AB.TXT follows the A.TXT found before the switch, so the search in SUB did not disturb the
  // first one's place.
  EXPECT_EQ(f.DtaName(), "AB.TXT");
}

}  // namespace
}  // namespace vantorel::vpc
