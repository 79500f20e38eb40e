// What a starting Instructor may clear at its socket's path: only the socket
// an ended Instructor left; everything else is kept and the start refused.
#include "link/ended_socket.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "base/unique_fd.hpp"
#include "support/host_file_bytes.hpp"
#include "support/raw_connect.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::link {
namespace {

// Serves as both user and group id; what counts is that it differs from root, which runs the test
// that uses it.
constexpr uid_t kNobody = 65534;

// A socket bound at `path`; with `listening`, it is still there to answer.
base::UniqueFd BoundSocket(const std::string& path, bool listening) {
  const sockaddr_un address = test::UnixAddress(path);
  base::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // Binding creates the file at the path, and closing the descriptor does not remove it. A caller
  // that lets the result go therefore has an ended socket: still on disk, with nobody behind it.
  if (!fd || bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      (listening && listen(fd.get(), 4) != 0)) {
    // An empty descriptor reports the failure; the half-made socket is closed on return.
    return base::UniqueFd();
  }
  return fd;
}

// One kind of thing that can stand at the socket's path, with the part of the error text expected
// for it.
struct PathCase {
  const char* name;
  // Puts the thing at the socket's path; answers what must stay open meanwhile.
  std::function<base::UniqueFd(const test::TempFolder&, const std::string&)> make;
  const char* refusal;  // nullptr: accepted
};

// Each case puts its thing in place, notes its identity, asks for the path to be cleared, and then
// compares. Both the refusal and the untouched thing are required: an error after a removal would
// still be a loss.
TEST(ClearEndedSocket, OnlyAnEndedSocketOfOurOwnIsCleared) {
  const PathCase cases[] = {
      {"a regular file",
       [](const test::TempFolder&, const std::string& at) {
         // The stream is a temporary, so the file is written and closed by the end of this
         // statement.
         std::ofstream(at, std::ios::binary) << "notes";
         return base::UniqueFd();
       },
       "is not a socket; it was left as it is"},
      {"a folder",
       [](const test::TempFolder&, const std::string& at) {
         mkdir(at.c_str(), 0700);
         return base::UniqueFd();
       },
       "is not a socket; it was left as it is"},
      {"a named pipe",
       [](const test::TempFolder&, const std::string& at) {
         mkfifo(at.c_str(), 0600);
         return base::UniqueFd();
       },
       "is not a socket; it was left as it is"},
      // The link would be followed by a connect, and its target is not ours to clear.
      {"a link to an ended socket",
       [](const test::TempFolder& folder, const std::string& at) {
         const std::string target = folder / "elsewhere.sock";
         // The descriptor closes when the lambda returns, so the target really is an ended socket.
         // Judged through the link, the path would look clearable.
         const base::UniqueFd ended = BoundSocket(target, false);
         symlink(target.c_str(), at.c_str());
         return base::UniqueFd();
       },
       "is not a socket; it was left as it is"},
      {"a socket somebody answers on",
       [](const test::TempFolder&, const std::string& at) { return BoundSocket(at, true); },
       "though no Instructor holds the lock; it was left as it is"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempFolder folder("vli-socket-path");
    const std::string at = folder / "instructor.sock";
    // This has to live until the checks are over: if the answering socket were closed here, it
    // would become an ended one and be rightly cleared.
    const base::UniqueFd held = c.make(folder, at);
    struct stat before {};
    // lstat looks at the link itself, where stat would describe its target.
    ASSERT_EQ(lstat(at.c_str(), &before), 0);
    // Only a regular file is read: opening the named pipe for reading would wait for a writer.
    const std::string bytes = S_ISREG(before.st_mode) ? test::HostFileText(at) : "";

    const base::Result<SocketPathState, std::string> cleared = ClearEndedSocket(at);
    if (cleared) {
      // The failure is recorded without leaving the test, so the checks on the path and the
      // remaining cases still run.
      ADD_FAILURE() << "taken for an ended socket";
    } else {
      EXPECT_NE(cleared.error().find(c.refusal), std::string::npos) << cleared.error();
      // The message has to name the path as well, so that the user can find what is in the way.
      EXPECT_NE(cleared.error().find(at), std::string::npos) << cleared.error();
    }
    struct stat after {};
    if (lstat(at.c_str(), &after) != 0) {
      ADD_FAILURE() << "it was removed";
      // With the thing gone there is no second state to compare.
      continue;
    }
    // The same inode and mode show that it was left alone and not removed and made anew.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (S_ISREG(before.st_mode)) {
      EXPECT_EQ(test::HostFileText(at), bytes);
    }
    if (S_ISLNK(before.st_mode)) {
      // For a link the target has to survive as well; a clearing that followed the link would
      // remove that one.
      EXPECT_EQ(lstat((folder / "elsewhere.sock").c_str(), &after), 0) << "its target went";
    }
  }
}

TEST(ClearEndedSocket, AnEndedInstructorsSocketIsClearedAndAFreePathIsFree) {
  const test::TempFolder folder("vli-socket-path");
  const std::string at = folder / "instructor.sock";
  // With nothing at the path the answer is a success of its own kind, kept apart from having
  // cleared something.
  const base::Result<SocketPathState, std::string> free = ClearEndedSocket(at);
  ASSERT_TRUE(free) << free.error();
  EXPECT_EQ(*free, SocketPathState::kFree);

  // The returned descriptor is a temporary and is closed before the next statement, while the file
  // stays.
  ASSERT_TRUE(BoundSocket(at, true));  // listened on, then closed with nobody left
  const base::Result<SocketPathState, std::string> cleared = ClearEndedSocket(at);
  ASSERT_TRUE(cleared) << cleared.error();
  EXPECT_EQ(*cleared, SocketPathState::kEndedSocketCleared);
  struct stat st {};
  EXPECT_NE(lstat(at.c_str(), &st), 0) << "the ended socket is still there";
}

TEST(ClearEndedSocket, AnotherUsersEndedSocketIsLeftAsItIs) {
  // Only root may give a file to another user, so other runs skip the test instead of failing.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a socket to another user";
  const test::TempFolder folder("vli-socket-path");
  const std::string at = folder / "instructor.sock";
  // The socket is already ended, which leaves its owner as the only reason to refuse it.
  ASSERT_TRUE(BoundSocket(at, false));
  ASSERT_EQ(lchown(at.c_str(), kNobody, kNobody), 0);
  const base::Result<SocketPathState, std::string> cleared = ClearEndedSocket(at);
  ASSERT_FALSE(cleared);
  EXPECT_NE(cleared.error().find("belongs to another user; it was left as it is"),
            std::string::npos)
      << cleared.error();
  struct stat st {};
  // The refusal must also have left the socket on disk.
  EXPECT_EQ(lstat(at.c_str(), &st), 0);
}

}  // namespace
}  // namespace vantorel::link
