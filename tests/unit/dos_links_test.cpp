#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/dos_fixture.hpp"

namespace vantorel::vpc {
namespace {

using test::DosFixture;
using test::HostMode;
using test::HostNamesIn;
using test::ReadHostFile;
using test::TempFolder;
using test::WriteHostFile;
using Names = std::vector<std::string>;

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DosUpperPath(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  return path;
}

// T: holds links that lead out of it to a folder beside it, and links that
// stay inside:
//   ETC -> <outside>                 ESCAPE.TXT -> ../<outside>/OUT.TXT
//   LEAK.TXT -> <outside>/OUT.TXT    SUB/UP -> ../..
//   ABSIN.TXT -> <T:'s root>/DATA/FILE.TXT (absolute, though it points inside)
//   INNER -> DATA   ALIAS.TXT -> DATA/FILE.TXT   SUB/BACK.TXT -> ../DATA/FILE.TXT
class DosLinksTest : public ::testing::Test {
 protected:
  DosLinksTest() {
    namespace fs = std::filesystem;
    WriteHostFile(outside / "OUT.TXT", "outside bytes");
    WriteHostFile(outside / "PASSWD", "root:x:0:0");
    WriteHostFile(f.folder / "DATA/FILE.TXT", "inside");
    fs::create_directory(f.folder / "SUB");
    fs::create_directory_symlink(outside.path(), f.folder / "ETC");
    fs::create_symlink(outside / "OUT.TXT", f.folder / "LEAK.TXT");
    fs::create_symlink("../" + OutsideName() + "/OUT.TXT", f.folder / "ESCAPE.TXT");
    fs::create_directory_symlink("../..", f.folder / "SUB/UP");
    fs::create_symlink(f.folder / "DATA/FILE.TXT", f.folder / "ABSIN.TXT");
    fs::create_directory_symlink("DATA", f.folder / "INNER");
    fs::create_symlink("DATA/FILE.TXT", f.folder / "ALIAS.TXT");
    fs::create_symlink("../DATA/FILE.TXT", f.folder / "SUB/BACK.TXT");
    outside_mode = HostMode(outside / "OUT.TXT");
  }

  std::string OutsideName() const {
    return std::filesystem::path(outside.path()).filename().string();
  }
  // The outside folder as T: would reach it through SUB\UP.
  std::string ThroughUp(const std::string& name) const {
    return "T:\\SUB\\UP\\" + DosUpperPath(OutsideName()) + "\\" + name;
  }
  void ExpectOutsideUntouched() const {
    EXPECT_EQ(HostNamesIn(outside.path()), (Names{"OUT.TXT", "PASSWD"}));
    EXPECT_EQ(ReadHostFile(outside / "OUT.TXT"), "outside bytes");
    EXPECT_EQ(ReadHostFile(outside / "PASSWD"), "root:x:0:0");
    EXPECT_EQ(HostMode(outside / "OUT.TXT"), outside_mode);
  }

  TempFolder outside{"vpc-outside"};
  DosFixture f;
  mode_t outside_mode = 0;
};

TEST_F(DosLinksTest, NothingIsReachedThroughALinkThatLeadsOutOfTheDrive) {
  const struct {
    std::string path;
    uint16_t error;  // 3: a folder on the way is not there; 2: the file is not
  } cases[] = {
      {"T:\\ETC\\PASSWD", 3},    {"T:\\ETC\\OUT.TXT", 3}, {ThroughUp("OUT.TXT"), 3},
      {"T:\\LEAK.TXT", 2},       {"T:\\ESCAPE.TXT", 2},   {"T:\\ABSIN.TXT", 2},
      {"T:\\SUB\\UP\\X.TXT", 3},
  };
  // Open for reading and for writing, read and set the attributes, delete:
  // every call answers as for a name that is not there.
  const struct {
    const char* call;
    uint16_t ax;
    uint16_t cx;
  } calls[] = {
      {"open to read", 0x3D00, 0},     {"open to write", 0x3D02, 0}, {"get attributes", 0x4300, 0},
      {"set read-only", 0x4301, 0x01}, {"delete", 0x4100, 0},
  };
  for (const auto& c : cases) {
    for (const auto& call : calls) {
      SCOPED_TRACE(c.path + ": " + call.call);
      const Registers r = f.WithName(call.ax, c.path, call.cx);
      EXPECT_TRUE(r.carry());
      EXPECT_EQ(r.ax, c.error);
    }
  }
  ExpectOutsideUntouched();
  EXPECT_EQ(ReadHostFile(f.folder / "DATA/FILE.TXT"), "inside");
}

TEST_F(DosLinksTest, ListingsLeaveOutLinksThatLeadOutOfTheDrive) {
  const struct {
    std::string pattern;
    Names found;
  } cases[] = {
      {"T:\\*.*", {"ALIAS.TXT", "DATA", "INNER", "SUB"}},
      {"T:\\SUB\\*.*", {".", "..", "BACK.TXT"}},
      {"T:\\ETC\\*.*", {"error 3"}},
      {ThroughUp("*.*"), {"error 3"}},
      {"T:\\INNER\\*.*", {".", "..", "FILE.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(f.Find(c.pattern, 0x3F), c.found);
  }
}

// A save writes a regular file in place of the entry it names and never
// writes through a link: a link that leads out of the drive is no file to
// DOS, so saving under its name makes a new file there instead of the link.
TEST_F(DosLinksTest, SaveUnderTheNameOfALinkOutOfTheDriveReplacesTheLink) {
  for (const char* name : {"LEAK.TXT", "ESCAPE.TXT", "ABSIN.TXT"}) {
    SCOPED_TRACE(name);
    const Registers made = f.Create(std::string("T:\\") + name);
    ASSERT_FALSE(made.carry());
    EXPECT_EQ(f.Write(made.ax, "new bytes").ax, 9);
    EXPECT_FALSE(f.Close(made.ax).carry());
    EXPECT_TRUE(IsRegularFile(f.folder / name));
    EXPECT_EQ(ReadHostFile(f.folder / name), "new bytes");
    EXPECT_EQ(f.ReadWhole(std::string("T:\\") + name), "new bytes");
  }
  ExpectOutsideUntouched();
  EXPECT_EQ(ReadHostFile(f.folder / "DATA/FILE.TXT"), "inside");
}

TEST_F(DosLinksTest, NoFileIsMadeThroughALinkedFolderThatLeadsOutOfTheDrive) {
  for (const std::string& path : {std::string("T:\\ETC\\PASSWD"), std::string("T:\\ETC\\NEW.TXT"),
                                  ThroughUp("OUT.TXT"), ThroughUp("NEW.TXT")}) {
    SCOPED_TRACE(path);
    const Registers made = f.Create(path);
    EXPECT_TRUE(made.carry());
    EXPECT_EQ(made.ax, 3);
    if (!made.carry()) {
      f.Write(made.ax, "planted");
      f.Close(made.ax);
    }
  }
  ExpectOutsideUntouched();
}

TEST_F(DosLinksTest, LinksThatStayInsideTheDriveAreFollowed) {
  const struct {
    const char* path;
    const char* text;
  } cases[] = {
      {"T:\\ALIAS.TXT", "inside"},
      {"T:\\INNER\\FILE.TXT", "inside"},
      {"T:\\SUB\\BACK.TXT", "inside"},
      {"T:\\INNER\\..\\DATA\\FILE.TXT", "inside"},  // ".." leaves INNER the way it came
      {"T:\\INNER\\..\\ALIAS.TXT", "inside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(f.ReadWhole(c.path), c.text);
    EXPECT_EQ(f.WithName(0x4300, c.path).cx, 0x20);
  }
  EXPECT_EQ(f.WithName(0x4300, "T:\\INNER").cx, 0x10);
}

// What a link inside the drive names stays as it is when a file is saved
// under the link's name: the save replaces the link with a regular file,
// which takes the permission bits of the file the link named.
TEST_F(DosLinksTest, SaveUnderTheNameOfALinkInsideTheDriveReplacesTheLinkOnly) {
  chmod((f.folder / "DATA/FILE.TXT").c_str(), 0640);
  for (const char* path : {"T:\\ALIAS.TXT", "T:\\SUB\\BACK.TXT"}) {
    SCOPED_TRACE(path);
    const Registers made = f.Create(path);
    ASSERT_FALSE(made.carry());
    f.Write(made.ax, "saved");
    EXPECT_FALSE(f.Close(made.ax).carry());
    EXPECT_EQ(f.ReadWhole(path), "saved");
  }
  EXPECT_TRUE(IsRegularFile(f.folder / "ALIAS.TXT"));
  EXPECT_TRUE(IsRegularFile(f.folder / "SUB/BACK.TXT"));
  EXPECT_EQ(HostMode(f.folder / "ALIAS.TXT"), 0640u);
  EXPECT_EQ(ReadHostFile(f.folder / "DATA/FILE.TXT"), "inside");
  // Through a linked folder the save lands in the folder the link names.
  const Registers made = f.Create("T:\\INNER\\NEW.TXT");
  ASSERT_FALSE(made.carry());
  f.Close(made.ax);
  EXPECT_TRUE(IsRegularFile(f.folder / "DATA/NEW.TXT"));
}

// A drive whose root is the host's root has no outside: its links, absolute
// ones too, are followed as the host follows them.
TEST_F(DosLinksTest, OnADriveThatIsTheWholeHostLinksAreFollowedAsBefore) {
  f.dos().ConfigureDrives(DriveSettings::Defaults());
  const std::string drive_t = "C:" + DosUpperPath(f.folder.path());
  EXPECT_EQ(f.ReadWhole(drive_t + "\\ETC\\OUT.TXT"), "outside bytes");
  EXPECT_EQ(f.ReadWhole(drive_t + "\\LEAK.TXT"), "outside bytes");
  EXPECT_EQ(f.ReadWhole(drive_t + "\\ABSIN.TXT"), "inside");
  EXPECT_EQ(f.ReadWhole(drive_t + "\\SUB\\UP\\" + DosUpperPath(OutsideName()) + "\\PASSWD"),
            "root:x:0:0");
}

}  // namespace
}  // namespace vantorel::vpc
