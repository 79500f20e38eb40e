/*
 * Maps temporary host folders as DOS drives and checks which host file a path reaches, or which
 * DOS error comes back. The tests work mainly through DosFixture, whose T: drive is its own
 * temporary folder. ReadWhole folds the outcome into one string, the file's bytes or "error N", so
 * found and refused paths compare alike. A test that needs other drives hands a new DriveSettings
 * to ConfigureDrives before it opens or creates anything on them. The RAM drive tests then look
 * past DOS at the host folder's mode and contents.
 */
#include "platform/dos/dos_paths.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "support/dos_fixture.hpp"

namespace vantorel::vpc {
namespace {

using test::DosFixture;
using test::ReadHostFile;
using test::TempFolder;
using test::WriteHostFile;

TEST(DosPaths, NamesMatchHostFilesWithoutRegardToCase) {
  DosFixture f;
  // The host spelling is mixed on purpose: none of the paths below spells the name this way
  // throughout, so each match has to ignore case.
  WriteHostFile(f.folder / "Data/AbMain.h07", "page");
  EXPECT_EQ(f.ReadWhole("T:\\DATA\\ABMAIN.H07"), "page");
  EXPECT_EQ(f.ReadWhole("t:/data/abmain.h07"), "page");
  EXPECT_EQ(f.ReadWhole("DATA\\AbMaIn.H07"), "page");  // current drive and directory
  // Without a backslash after the colon the path starts in T:'s current directory. It then walks
  // DATA, back up, DATA again, stays for the single dot, and ends at the same file.
  EXPECT_EQ(f.ReadWhole("T:DATA\\..\\DATA\\.\\ABMAIN.H07"), "page");
  EXPECT_EQ(f.ReadWhole("T:\\DATA\\ABMAIN.H07."), "error 2");  // has an extension
  // A trailing dot stands for an empty extension, so "NOEXT." finds NOEXT, while the name above
  // already had its one dot and is refused.
  WriteHostFile(f.folder / "NOEXT", "bare");
  EXPECT_EQ(f.ReadWhole("T:\\NOEXT."), "bare");
}

// Error 2 is DOS's "file not found" and 3 its "path not found". The rows fix which one a caller
// sees: 2 when the folder resolves but its last name does not, 3 when the way there already fails.
TEST(DosPaths, MissingFileFolderOrDriveAndNamesDosCannotSee) {
  DosFixture f;
  WriteHostFile(f.folder / "FILE.TXT", "x");
  // These files do exist on the host, so the errors below come from the shape of their names and
  // not from absence: too long, nothing before the dot, two dots, a space, and bytes outside
  // ASCII.
  WriteHostFile(f.folder / "longfilename.txt", "x");
  WriteHostFile(f.folder / ".hidden", "x");
  WriteHostFile(f.folder / "a.b.c", "x");
  WriteHostFile(f.folder / "sp ace.txt", "x");
  WriteHostFile(f.folder / "caf\xC3\xA9.txt", "x");
  WriteHostFile(f.folder / "SUB/IN.TXT", "x");
  // Two rows are easily confused: the 12-letter LONGFILENAME.TXT is only a name that DOS cannot
  // find (2), but 300 letters fail as a path (3), as does a bare root with no file name at all.
  const struct {
    std::string path;
    uint16_t error;
  } cases[] = {
      {"T:\\MISSING.TXT", 2},
      {"T:\\SUB\\MISSING.TXT", 2},
      {"T:\\NOFOLDER\\FILE.TXT", 3},
      {"T:\\FILE.TXT\\X.TXT", 3},  // a file on the way is no folder
      {"T:\\S*\\IN.TXT", 3},       // no wildcards on the way
      {"Q:\\FILE.TXT", 3},         // a drive that does not exist
      {"T:\\SUB\\*.TXT", 2},
      {"T:\\LONGFILENAME.TXT", 2},
      {"T:\\.HIDDEN", 2},
      {"T:\\A.B.C", 2},
      {"T:\\SP ACE.TXT", 2},
      {"T:\\CAF\xC3\xA9.TXT", 2},
      {"T:\\", 3},
      {"T:\\" + std::string(300, 'A'), 3},
  };
  for (const auto& c : cases) {
    const Registers r = f.Open(c.path, 0);
    EXPECT_TRUE(r.carry()) << c.path;
    EXPECT_EQ(r.ax, c.error) << c.path;
  }
}

// The drive's root is a subfolder here, so that a real file lies just above it and an escape would
// show as "outside" instead of an error.
TEST(DosPaths, NoPathLeavesTheDriveRoot) {
  TempFolder outer{"vpc-dos"};
  WriteHostFile(outer / "OUTSIDE.TXT", "outside");
  WriteHostFile(outer / "root/INSIDE.TXT", "inside");
  WriteHostFile(outer / "root/SUB/DEEP.TXT", "deep");
  DosFixture f;
  DriveSettings drives;
  drives['T'] = DriveSetting{outer / "root", "", false, false};
  f.dos().ConfigureDrives(drives);
  // Going up from the root stays at the root. The folder therefore resolves, and only the file is
  // missing there: 2, not 3.
  EXPECT_EQ(f.ReadWhole("T:\\..\\OUTSIDE.TXT"), "error 2");
  EXPECT_EQ(f.ReadWhole("T:\\..\\..\\..\\INSIDE.TXT"), "inside");
  // The surplus steps up are dropped at the root, and ROOT is then looked for inside the drive,
  // where there is none. A walk that really climbed would come back in through the host's "root"
  // folder and read INSIDE.TXT.
  EXPECT_EQ(f.ReadWhole("T:\\SUB\\..\\..\\..\\ROOT\\INSIDE.TXT"), "error 3");
  EXPECT_EQ(f.ReadWhole("T:\\SUB\\..\\..\\SUB\\DEEP.TXT"), "deep");
  // A new file lands inside the drive as well.
  const Registers made = f.Create("T:\\..\\..\\NEW.TXT");
  // AX is a handle only while carry is clear; after a failure it holds the error code, which must
  // not be closed.
  ASSERT_FALSE(made.carry());
  f.Close(made.ax);
  EXPECT_TRUE(ReadHostFile(outer / "root/NEW.TXT"));
  EXPECT_FALSE(ReadHostFile(outer / "NEW.TXT"));
}

TEST(DosPaths, NewFilesAreNamedInCapitalsAndExistingOnesKeepTheirSpelling) {
  DosFixture f;
  WriteHostFile(f.folder / "old.txt", "old");
  // One name is new and the other already exists as "old.txt", both asked for in a case that
  // differs from what the host ends up with.
  for (const char* name : {"t:\\new.txt", "T:\\OLD.TXT"}) {
    const Registers made = f.Create(name);
    ASSERT_FALSE(made.carry()) << name;
    f.Write(made.ax, "data");
    f.Close(made.ax);
  }
  // The complete listing matters: a creation that made OLD.TXT beside old.txt would show up as a
  // third name.
  EXPECT_EQ(test::HostNamesIn(f.folder.path()), (std::vector<std::string>{"NEW.TXT", "old.txt"}));
  EXPECT_EQ(ReadHostFile(f.folder / "old.txt"), "data");
}

TEST(DosPaths, FoldersOnTheWayMayHaveLongNamesSoTheProgramFileCanBeOpened) {
  DosFixture f;
  // "build-sanitize" has 14 characters, beyond DOS's eight, yet it has to be passable as a folder
  // on the way.
  WriteHostFile(f.folder / "build-sanitize/bin/VLU.EXE", "program");
  f.dos().SetProgramFile(f.folder / "build-sanitize/bin/VLU.EXE");
  EXPECT_EQ(f.dos().ProgramPath(), "T:\\BUILD-SANITIZE\\BIN\\VLU.EXE");
  EXPECT_EQ(f.ReadWhole(f.dos().ProgramPath()), "program");
  // It is still no DOS name: not to be made, and not listed (see the search tests).
  EXPECT_EQ(f.Create("T:\\BUILD-SANITIZE").ax, 3);
}

// When several drives contain the program, the one whose root lies deepest wins. C: covers the
// whole host file system and W: only folder/work, so work/bin/VLU.EXE is reported under W: with
// the shorter path.
TEST(DosPaths, ProgramPathIsOnTheDriveThatHoldsItMostClosely) {
  TempFolder folder{"vpc-dos"};
  WriteHostFile(folder / "work/bin/VLU.EXE", "program");
  DriveSettings drives = DriveSettings::Defaults();
  drives['W'] = DriveSetting{folder / "work", "", false, false};
  DosFixture f;
  f.dos().ConfigureDrives(drives);
  f.dos().SetProgramFile(folder / "work/bin/VLU.EXE");
  EXPECT_EQ(f.dos().ProgramPath(), "W:\\BIN\\VLU.EXE");
  f.dos().SetProgramFile(folder / "VLU.EXE");  // only C: holds it
  EXPECT_EQ(
      f.dos().ProgramPath(), "C:" + [&] {
        // The expected path is built from the host path: each slash becomes a backslash and each
        // letter a capital, so /tmp/x/VLU.EXE would give C:\TMP\X\VLU.EXE.
        std::string p = folder / "VLU.EXE";
        for (char& c : p) c = c == '/' ? '\\' : static_cast<char>(std::toupper(c));
        return p;
      }());
}

TEST(DosPaths, DriveCIsTheHostFileSystemStartingInTheWorkingDirectory) {
  DriveTable drives(DriveSettings::Defaults());
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ResolvedPath path;
  ASSERT_EQ(ResolvePath(drives, "X.TXT", path), 0);
  // Drives count from 0 for A:, so C: is 2.
  EXPECT_EQ(path.drive, 2);
  // host_dir is the folder that holds the name, without the name itself.
  EXPECT_EQ(path.host_dir, std::string(cwd));
  ASSERT_EQ(ResolvePath(drives, "C:\\TMP\\X.TXT", path), 0);
  // The host folder keeps its own spelling, while DosPath below answers in DOS capitals.
  EXPECT_EQ(path.host_dir, "/tmp");
  EXPECT_EQ(path.DosPath(), "C:\\TMP\\X.TXT");
}

// Function 19h answers the current drive in AL, counted from 0; 0Eh selects the one in DL and
// answers how many drive letters there are. Selecting the missing Q: reports no failure, so the
// second 19h is what shows that nothing changed.
TEST(DosPaths, CurrentDriveIsSelectedOnlyWhereADriveExists) {
  DosFixture f;
  Registers regs;
  regs.ax = 0x1900;
  EXPECT_EQ(f.Int21(regs).al(), 'T' - 'A');
  regs.ax = 0x0E00;
  regs.dx = 'Q' - 'A';
  // T is the twentieth letter, and the count comes back even though the selection was ignored.
  EXPECT_EQ(f.Int21(regs).al(), 20);  // letters up to T:
  regs.ax = 0x1900;
  EXPECT_EQ(f.Int21(regs).al(), 'T' - 'A');
}

TEST(DosPaths, RamDriveFolderIsMadeOnFirstUseForThisUserAlone) {
  TempFolder parent{"vpc-dos"};
  DosFixture f;
  DriveSettings drives;
  // The last field is true for the RAM drives of these tests and false for the ordinary folder
  // drives.
  drives['D'] = DriveSetting{parent / "ram", kRamDriveLabel, false, true};
  f.dos().ConfigureDrives(drives);
  // Configuring the drive must leave the host untouched; the folder appears only with the first
  // call that needs it.
  EXPECT_FALSE(std::filesystem::exists(parent / "ram"));
  const Registers made = f.Create("D:\\COPY.H07");
  ASSERT_FALSE(made.carry());
  f.Close(made.ax);
  EXPECT_EQ(test::HostMode(parent / "ram"), 0700u);
  EXPECT_TRUE(ReadHostFile(parent / "ram/COPY.H07"));
}

// A RAM drive's folder lies where every user may make folders, so one that
// others can write into (where they could plant or swap entries) is not taken.
TEST(DosPaths, RamDriveRefusesAFolderOthersCanWrite) {
  // The write bits of group and others decide, that is mode & 022: 0720 leaves 020 and is refused,
  // while 0755 leaves 0 and is taken although everybody may read it.
  const struct {
    mode_t mode;
    bool taken;
  } cases[] = {
      {0777, false}, {0770, false}, {0702, false}, {0720, false}, {0755, true}, {0700, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << std::oct << c.mode);
    TempFolder parent{"vpc-dos"};
    std::filesystem::create_directory(parent / "ram");
    // The mode is set by a separate chmod because the umask would take bits away from a mode given
    // at creation.
    ASSERT_EQ(chmod((parent / "ram").c_str(), c.mode), 0);
    DosFixture f;
    DriveSettings drives;
    drives['D'] = DriveSetting{parent / "ram", kRamDriveLabel, false, true};
    f.dos().ConfigureDrives(drives);
    const Registers made = f.Create("D:\\COPY.H07");
    if (c.taken) {
      ASSERT_FALSE(made.carry());
      f.Close(made.ax);
      EXPECT_TRUE(ReadHostFile(parent / "ram/COPY.H07"));
    } else {
      EXPECT_TRUE(made.carry());
      EXPECT_EQ(made.ax, 3);
      // The refusal has to come before anything is written, so not even an empty COPY.H07 may be
      // left behind.
      EXPECT_TRUE(std::filesystem::is_empty(parent / "ram"));
    }
    EXPECT_EQ(test::HostMode(parent / "ram"), c.mode);  // never changed behind the user's back
  }
}

TEST(DosPaths, RamDriveFolderWeMakeIsPrivateWhateverTheUmask) {
  // The mask 0277 is the hard case: a plain mkdir with 0700 would end up as 0500, a folder its own
  // user cannot write into. The mask 0 takes nothing away and would expose too wide a mode.
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
    SCOPED_TRACE(::testing::Message() << "umask " << std::oct << mask);
    TempFolder parent{"vpc-dos"};
    DosFixture f;
    DriveSettings drives;
    drives['D'] = DriveSetting{parent / "ram", kRamDriveLabel, false, true};
    f.dos().ConfigureDrives(drives);
    // The umask belongs to the whole process, so it is put back before any check can fail and end
    // the test.
    const mode_t before = umask(mask);
    // Ready is what makes the folder here; 3 is D: counted from A: as 0.
    const bool ready = f.dos().drives().Ready(3);
    umask(before);
    EXPECT_TRUE(ready);
    EXPECT_EQ(test::HostMode(parent / "ram"), 0700u);
  }
}

TEST(DosPaths, RamDriveRefusesALinkInPlaceOfItsFolder) {
  TempFolder parent{"vpc-dos"};
  std::filesystem::create_directory(parent / "elsewhere");
  // The link's target is an ordinary folder of the same user, so only the link itself can be the
  // reason for the refusal.
  std::filesystem::create_directory_symlink(parent / "elsewhere", parent / "ram");
  DosFixture f;
  DriveSettings drives;
  drives['D'] = DriveSetting{parent / "ram", kRamDriveLabel, false, true};
  f.dos().ConfigureDrives(drives);
  EXPECT_EQ(f.Create("D:\\COPY.H07").ax, 3);
  // Had the link been followed, COPY.H07 would lie in here.
  EXPECT_TRUE(std::filesystem::is_empty(parent / "elsewhere"));
}

}  // namespace
}  // namespace vantorel::vpc
