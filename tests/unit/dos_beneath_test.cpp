/*
 * Opens relative paths beneath a root folder and checks which of them reach a file and which are
 * refused. The test builds a root with files and links in it and a second folder outside, then
 * runs one table of paths through both OpenBeneath and OpenBeneathByWalk. ReadBeneath turns each
 * result into a single string, the file's text or its errno, so that successes and refusals are
 * compared alike. At the end two of the refused links are opened again with the host's own root as
 * the starting point.
 */
#include "platform/dos/dos_beneath.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "support/dos_fixture.hpp"

namespace vantorel::vpc {
namespace {

using test::TempFolder;
using test::WriteHostFile;

// What `relative` opened beneath the root reads as, or "errno N".
std::string ReadBeneath(
    const std::function<base::Result<base::UniqueFd, int>(const std::string&)>& open,
    const std::string& relative) {
  // The descriptor is closed when fd goes out of scope, so the read has to happen in here. At most
  // 64 bytes are returned, plenty for the short texts of this test.
  base::Result<base::UniqueFd, int> fd = open(relative);
  if (!fd) return "errno " + std::to_string(fd.error());
  char text[64];
  const ssize_t n = read(fd->get(), text, sizeof text);
  return n < 0 ? "unreadable" : std::string(text, static_cast<size_t>(n));
}

// The kernel's resolution (openat2) and the walk it falls back on answer
// alike: links inside the root are followed, and every way out is refused.
TEST(DosBeneath, LinksAreFollowedOnlyWhileTheyStayBeneathTheRoot) {
  namespace fs = std::filesystem;
  // Both folders must have the same parent, because the paths below go from one to the other by
  // "../" and the folder's name.
  TempFolder outside{"vpc-outside"};
  TempFolder root{"vpc-root"};
  WriteHostFile(outside / "OUT.TXT", "outside");
  WriteHostFile(root / "DATA/FILE.TXT", "inside");
  fs::create_directory(root / "SUB");
  const std::string outside_name = fs::path(outside.path()).filename().string();
  fs::create_directory_symlink("DATA", root / "INNER");
  fs::create_symlink("../DATA/FILE.TXT", root / "SUB/BACK");
  // A link's target counts from the folder that holds the link. From SUB, "../SUB" climbs to the
  // root and comes back, which is allowed; the "../.." of the next link climbs one level past the
  // root.
  fs::create_directory_symlink("../SUB", root / "SUB/SELF");
  fs::create_directory_symlink("../..", root / "SUB/UP");
  fs::create_symlink(outside / "OUT.TXT", root / "ABS");
  fs::create_symlink("../" + outside_name + "/OUT.TXT", root / "ESCAPE");
  // A link to itself never ends, so both ways must give up with ELOOP.
  fs::create_symlink("LOOP", root / "LOOP");
  // A descriptor opened with O_PATH serves as a starting point for lookups and cannot be read. It
  // has to stay open while the functions below use its number.
  const base::UniqueFd root_fd(open(root.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(root_fd);

  // EXDEV is what openat2 answers when a lookup would leave its root, and the walk has to give the
  // same number.
  const std::string exdev = "errno " + std::to_string(EXDEV);
  const struct {
    std::string relative;
    std::string read;
  } cases[] = {
      {"DATA/FILE.TXT", "inside"},
      {"INNER/FILE.TXT", "inside"},
      {"SUB/BACK", "inside"},
      {"SUB/SELF/SELF/BACK", "inside"},
      {"SUB/../DATA/FILE.TXT", "inside"},
      {"SUB/UP/" + outside_name + "/OUT.TXT", exdev},
      {"ABS", exdev},
      {"ESCAPE", exdev},
      {"../" + outside_name + "/OUT.TXT", exdev},
      {"LOOP", "errno " + std::to_string(ELOOP)},
      {"DATA/NONE.TXT", "errno " + std::to_string(ENOENT)},
      {"DATA/FILE.TXT/X", "errno " + std::to_string(ENOTDIR)},
  };
  const struct {
    const char* name;
    std::function<base::Result<base::UniqueFd, int>(const std::string&)> open;
  } ways[] = {
      {"openat2",
       [&](const std::string& relative) {
         return OpenBeneath(DriveRoot{root_fd.get(), false}, relative, O_RDONLY);
       }},
      {"walk",
       [&](const std::string& relative) {
         // Called directly, so that the walk is tested even on a kernel that has openat2.
         return OpenBeneathByWalk(root_fd.get(), relative, O_RDONLY);
       }},
  };
  for (const auto& way : ways) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ": " + c.relative);
      EXPECT_EQ(ReadBeneath(way.open, c.relative), c.read);
    }
  }
  // The host's own root has no outside: there every link is followed.
  const base::UniqueFd host_root(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  const auto open_on_host = [&](const std::string& relative) {
    return OpenBeneath(DriveRoot{host_root.get(), true}, relative, O_RDONLY);
  };
  // Dropping the leading slash makes the path relative to the host's root.
  EXPECT_EQ(ReadBeneath(open_on_host, root.path().substr(1) + "/ABS"), "outside");
  EXPECT_EQ(ReadBeneath(open_on_host, root.path().substr(1) + "/ESCAPE"), "outside");
}

}  // namespace
}  // namespace vantorel::vpc
