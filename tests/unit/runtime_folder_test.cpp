// The check of the folder that holds the Instructor's socket, for each way
// the folder can be spelled or be something else than it seems.
#include "link/runtime_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/temp_folder.hpp"

namespace vantorel::link {
namespace {

constexpr uid_t kNobody = 65534;

// One row: how the path is spelled, whether the check may create the folder, and a piece of the
// expected error text.
struct FolderCase {
  const char* spelling;  // inside the test's folder
  bool create;
  const char* refusal;  // nullptr: accepted
};

// Builds one entry of each kind afresh for every test: a private folder, one open to others, a
// link to the private one, a link to nothing and a plain file.
class RuntimeFolderCheck : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(At("private").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(At("open").c_str(), 0700), 0);
    // mkdir's mode is cut down by the umask, so chmod sets the group and other bits for certain.
    ASSERT_EQ(chmod(At("open").c_str(), 0755), 0);
    ASSERT_EQ(symlink(At("private").c_str(), At("link").c_str()), 0);
    ASSERT_EQ(symlink(At("nowhere").c_str(), At("dangling").c_str()), 0);
    std::ofstream(At("plain")) << "a file\n";
  }

  // Joins without tidying the name, so the trailing slashes under test reach the check.
  std::string At(const std::string& name) const { return base_ / name; }

  test::TempFolder base_{"vli-runtime"};
};

TEST_F(RuntimeFolderCheck, EachSpellingIsAcceptedOrRefusedForWhatItNames) {
  // The rows share one set of entries and run in order. The "missing" rows pass false for create,
  // so the first leaves nothing behind that the second would find.
  const FolderCase cases[] = {
      {"private", false, nullptr},
      {"private/", false, nullptr},
      {"private//", false, nullptr},
      // A link is refused however it is spelled: a trailing slash must not
      // make the check look through it to the folder it points at.
      {"link", false, "is not a folder"},
      {"link/", false, "is not a folder"},
      {"link//", false, "is not a folder"},
      {"link/", true, "is not a folder"},
      {"dangling", true, "is not a folder"},
      {"dangling/", true, "is not a folder"},
      {"open", false, "can be entered by other users"},
      {"open/", false, "can be entered by other users"},
      {"plain", false, "is not a folder"},
      {"plain/", false, "is not a folder"},
      {"missing", false, "cannot be used"},
      {"missing/", false, "cannot be used"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.spelling);
    const base::Result<void, std::string> checked = CheckRuntimeFolder(At(c.spelling), c.create);
    if (c.refusal == nullptr) {
      // The message is evaluated only when the expectation fails; error() on a good result would
      // throw.
      EXPECT_TRUE(checked) << checked.error();
    } else if (checked) {
      // Handled apart from the text comparison below, because an accepted folder has no error to
      // read.
      ADD_FAILURE() << "accepted";
    } else {
      EXPECT_NE(checked.error().find(c.refusal), std::string::npos) << checked.error();
    }
  }
  struct stat st {};
  ASSERT_EQ(lstat(At("private").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder a link points at is left as it was";
}

TEST_F(RuntimeFolderCheck, AMissingFolderIsMadePrivateWhateverTheUmask) {
  for (const char* spelling : {"made", "made-too/"}) {
    SCOPED_TRACE(spelling);
    // Under this mask a plain mkdir with 0700 would give 0500, without the owner's write bit, so
    // the mode must be made right regardless of the mask.
    const mode_t old_mask = umask(0277);
    const base::Result<void, std::string> checked = CheckRuntimeFolder(At(spelling), true);
    // The umask belongs to the whole process, so it is put back before an assertion can leave the
    // test.
    umask(old_mask);
    ASSERT_TRUE(checked) << checked.error();
    struct stat st {};
    ASSERT_EQ(lstat(At(spelling).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

TEST_F(RuntimeFolderCheck, AnotherUsersFolderIsRefusedHoweverItIsSpelled) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  ASSERT_EQ(mkdir(At("theirs").c_str(), 0700), 0);
  // The mode stays 0700, so ownership is the one thing left to refuse the folder for.
  ASSERT_EQ(chown(At("theirs").c_str(), kNobody, kNobody), 0);
  for (const char* spelling : {"theirs", "theirs/"}) {
    SCOPED_TRACE(spelling);
    // Permission to create must not turn into acceptance of a folder that already exists under
    // another owner.
    const base::Result<void, std::string> checked = CheckRuntimeFolder(At(spelling), true);
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().find("belongs to another user"), std::string::npos)
        << checked.error();
  }
}

TEST_F(RuntimeFolderCheck, ARelativePathIsRefused) {
  // Passed without At(), which would put the test folder in front and make the path absolute.
  const base::Result<void, std::string> checked = CheckRuntimeFolder("run/", true);
  ASSERT_FALSE(checked);
  EXPECT_NE(checked.error().find("not an absolute path"), std::string::npos) << checked.error();
}

}  // namespace
}  // namespace vantorel::link
