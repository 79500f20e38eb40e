// This build installed with `cmake --install --strip` under a scratch root,
// as `make install DESTDIR=ROOT PREFIX=/usr` and the package do it: every
// file where it belongs, program files stripped and still carrying their
// configuration record where the programs look for it, the installed utility
// (by its lower-case name) paging through the installed demo beside the
// installed Instructor, and the uninstall leaving none of the files behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_fd.hpp"
#include "e2e_paths.hpp"
#include "records/config_record.hpp"
#include "support/instructor_program.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

constexpr const char* kBanner =
    " Vantorel____Vantorel____Vantorel____Vantorel____Vantorel____Vantorel";

// Read in one go: a character at a time takes seconds for a build with the
// sanitizers.
std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<uint8_t> bytes(in ? static_cast<size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// A shell command's standard output, or nothing when it could not run.
std::optional<std::string> CommandOutput(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  if (pclose(pipe) != 0) return std::nullopt;
  return output;
}

std::string Quoted(const std::string& word) {
  return "'" + word + "'";
}

// The files under `root` that are not folders, relative to it.
std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory() || entry.is_symlink()) {
      files.push_back(fs::relative(entry.path(), root).string());
    }
  }
  return files;
}

// The install into SCRATCH/root with its own copy of the manifest; the build
// folder's manifest (an install of the user's own) is put back as it was.
// The tests run side by side, and each one's install writes the one manifest
// of the build folder: a lock there makes them take turns, so that none puts
// back another's manifest as the user's (it would name files in /usr).
class InstalledCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    const base::UniqueFd lock(
        open((std::string(VLU_BUILD_DIR) + "/install-test.lock").c_str(), O_RDWR | O_CREAT, 0644));
    ASSERT_TRUE(lock);
    ASSERT_EQ(flock(lock.get(), LOCK_EX), 0);
    const fs::path manifest = fs::path(VLU_BUILD_DIR) / "install_manifest.txt";
    const bool had_manifest = fs::exists(manifest);
    const fs::path saved = scratch_ / "user_manifest.txt";
    if (had_manifest) fs::copy_file(manifest, saved);
    const int installed =
        std::system(("DESTDIR=" + Quoted(root_.string()) + " " + Quoted(VLU_CMAKE_COMMAND) +
                     " --install " + Quoted(VLU_BUILD_DIR) + " --prefix /usr --strip > " +
                     Quoted(scratch_ / "install.log") + " 2>&1")
                        .c_str());
    std::error_code ignored;
    fs::copy_file(manifest, manifest_, ignored);
    if (had_manifest) {
      fs::copy_file(saved, manifest, fs::copy_options::overwrite_existing);
    } else {
      fs::remove(manifest, ignored);
    }
    ASSERT_EQ(installed, 0) << "see " << scratch_ / "install.log";
  }

  [[nodiscard]] fs::path Installed(const std::string& path) const { return root_ / "usr" / path; }

  test::TempFolder scratch_{"vlu-installed"};
  fs::path root_ = fs::path(scratch_.path()) / "root";
  fs::path manifest_ = fs::path(scratch_.path()) / "manifest.txt";
};

TEST_F(InstalledCopy, PutsEveryFileWhereItBelongs) {
  for (const char* path :
       {"bin/VLU.EXE", "bin/VLI.EXE", "bin/vlfile", "share/vantorel/demo/DEMO.SCH",
        "share/vantorel/demo/DATA/BCMENU.SCR", "share/vantorel/demo/DATA/BCMENU.H01",
        "share/bash-completion/completions/vlu", "lib/systemd/user/vantorel-instructor.service"}) {
    EXPECT_TRUE(fs::is_regular_file(Installed(path))) << path;
  }
  // The lower-case names, and the completion's other names, lead to the one file.
  EXPECT_EQ(fs::read_symlink(Installed("bin/vlu")), "VLU.EXE");
  EXPECT_EQ(fs::read_symlink(Installed("bin/vli")), "VLI.EXE");
  for (const char* name : {"VLU.EXE", "vli", "VLI.EXE", "vlfile"}) {
    EXPECT_TRUE(fs::equivalent(Installed(std::string("share/bash-completion/completions/") + name),
                               Installed("share/bash-completion/completions/vlu")))
        << name;
  }
  // Nothing of the build's own bookkeeping goes with the demo.
  EXPECT_FALSE(fs::exists(Installed("share/vantorel/demo/CMakeFiles")));
  EXPECT_FALSE(fs::exists(Installed("share/vantorel/demo/cmake_install.cmake")));
}

TEST_F(InstalledCopy, StrippedProgramsCarryTheirRecordWhereTheProgramsLook) {
  const auto record = records::ConfigRecordBytes(records::DeliveredConfigRecord());
  const std::span<const uint8_t, 6> marker(record.data(), 6);
  for (const char* program : {"VLU.EXE", "VLI.EXE"}) {
    const fs::path path = Installed(std::string("bin/") + program);
    const std::optional<std::string> sections =
        CommandOutput("readelf -S -W " + Quoted(path.string()));
    ASSERT_TRUE(sections) << program;
    EXPECT_EQ(sections->find(".symtab"), std::string::npos) << program << " is not stripped";

    const std::vector<uint8_t> image = FileBytes(path);
    ASSERT_GT(image.size(), records::kStampedRecordFromEnd) << program;
    const std::optional<size_t> found = records::FindConfigRecordIn(image, marker);
    ASSERT_TRUE(found) << program;
    EXPECT_EQ(*found, image.size() - records::kStampedRecordFromEnd) << program;
    EXPECT_TRUE(std::equal(record.begin(), record.end(), image.begin() + *found)) << program;
  }
}

TEST_F(InstalledCopy, TheInstalledUtilityPagesThroughTheInstalledDemo) {
  // The demo is read-only where it is installed; a user copies it out.
  const fs::path run = fs::path(scratch_.path()) / "demo";
  fs::copy(Installed("share/vantorel/demo"), run, fs::copy_options::recursive);
  const fs::path runtime = fs::path(scratch_.path()) / "runtime";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all);

  const std::string vli = Installed("bin/vli").string();
  const InstructorRun started = RunInstructorProgram(
      "/bin/sh",
      {"-c", "cd " + Quoted(run.string()) + " && exec " + Quoted(vli) + " start DEMO.SCH"},
      runtime.string());
  ASSERT_EQ(started.code, 0) << started.output;
  struct Stop {
    ~Stop() { RunInstructorProgram(program, {"stop"}, runtime); }
    std::string program, runtime;
  } stop{vli, runtime.string()};

  PtyOptions options;
  options.argv = {Installed("bin/vlu").string(), "PAGE"};
  options.env.emplace_back("VANTOREL_RUNTIME_DIR", runtime.string());
  options.working_directory = run.string();
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitForText(kBanner, seconds(10)));
  t.Type("\r");
  // The demo's first page, from the installed DATA folder.
  ASSERT_TRUE(t.WaitForText("B R I N E W I C K", seconds(10)));
  EXPECT_EQ(t.RowText(0).substr(75, 4), "MENU");
  ASSERT_NO_FATAL_FAILURE(LeavePageViewing(t));
  EXPECT_TRUE(ExitedWith(t.WaitExit(seconds(10)), 0));
}

TEST_F(InstalledCopy, UninstallRemovesEveryInstalledFile) {
  std::ifstream listed(manifest_);
  std::vector<std::string> manifest;
  for (std::string line; std::getline(listed, line);) manifest.push_back(line);
  ASSERT_FALSE(manifest.empty());
  for (const std::string& file : manifest) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(root_.string() + file))) << file;
  }

  const int removed = std::system(("DESTDIR=" + Quoted(root_.string()) + " bash " +
                                   Quoted(std::string(VLU_SOURCE_DIR) + "/tools/uninstall.sh") +
                                   " " + Quoted(manifest_.string()) + " > /dev/null")
                                      .c_str());
  ASSERT_EQ(removed, 0);
  EXPECT_EQ(FilesUnder(root_), std::vector<std::string>{});
  // The package's own folders go with their files.
  EXPECT_FALSE(fs::exists(Installed("share/vantorel")));
}

}  // namespace
}  // namespace vantorel::test
