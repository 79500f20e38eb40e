// A signal or a closed terminal while VLU.EXE is inside a save: whichever
// way the program ends, the save is dropped (or finished), the old file
// stays whole and no temporary file is left beside it. The machine setting
// VANTOREL_TEST_HOLD_SAVES holds every write of a save while a file of the
// test exists, so the end comes with the save under way in every run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "e2e_paths.hpp"
#include "records/help_text_record.hpp"
#include "resident_instructor.hpp"
#include "support/help_file_on_disk.hpp"
#include "support/host_file_bytes.hpp"
#include "support/test_schema.hpp"

namespace vantorel::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

const std::string kSchema = test::SchemaOf("DATA\\", "R:\\",
                                           "page 1 MAIN\n"
                                           "field 1 5 20\n"
                                           "field 2 6 20\n");

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A save's temporary file: a hidden name with the save's mark in it.
std::vector<std::string> TemporaryFilesIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name.find(".~") != std::string::npos) found.push_back(name);
  }
  return found;
}

std::string HelpRecord(std::string_view first_line) {
  namespace records = vantorel::records;
  records::HelpTextRecord record;
  record.WindowRow = 5;
  record.WindowColumn = 7;
  record.WindowHeight = 12;
  record.WindowWidth = 62;
  record.TextForeground = 14;
  record.TextBackground = 0x10;
  record.FrameForeground = 15;
  record.FrameBackground = 0x40;
  record.LineCount = 1;
  record.Title.Assign(" Account ");
  record.Lines[0].Assign(first_line);
  return test::SealedHelpFile(record);
}

// Whether `sig` waits to be delivered to `pid` (false once its handler ran,
// or the process is gone).
bool Pending(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const uint64_t bit = uint64_t{1} << (sig - 1);
  while (std::getline(status, line)) {
    if (line.starts_with("State:") && line.find('Z') != std::string::npos) return false;
    if (!line.starts_with("SigPnd:") && !line.starts_with("ShdPnd:")) continue;
    std::istringstream fields(line.substr(7));
    uint64_t mask = 0;
    fields >> std::hex >> mask;
    if (mask & bit) return true;
  }
  return false;
}

struct Ending {
  const char* name;
  int sig;       // sent to the program; SIGHUP with `hang_up`: what the kernel sends
  bool hang_up;  // the terminal closed, as a closed window does
};

const Ending kEndings[] = {
    {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false},   {"terminal closed", SIGHUP, true},
    {"SIGINT", SIGINT, false},   {"SIGQUIT", SIGQUIT, false}, {"SIGPIPE", SIGPIPE, false},
};

// One kind of save: how the utility is started and led into it, the folder
// where it saves, and the files there that must stay whole.
struct SaveKind {
  const char* name;
  std::function<void(const ResidentInstructorFixture&, const fs::path& saves_to)> prepare;
  std::function<PtyOptions(const ResidentInstructorFixture&, const fs::path& saves_to)> options;
  std::function<void(PtyTerminal&)> lead_into_save;
  std::function<fs::path(const ResidentInstructorFixture&)> saves_to;
};

SaveKind ModifyWritingTheProgramFile() {
  return {
      "MODIFY writing VLU.EXE",
      [](const ResidentInstructorFixture&, const fs::path& saves_to) {
        fs::copy_file(BinPath("VLU.EXE"), saves_to / "DATA" / "VLU.EXE");
        fs::copy_file(BinPath("VLU.EXE"), saves_to / "VLU.EXE");
      },
      [](const ResidentInstructorFixture& instructor, const fs::path&) {
        return instructor.Utility({"MODIFY"});
      },
      [](PtyTerminal& t) {
        ASSERT_TRUE(t.WaitForText("Do you want to alter default colors, Y/N?"));
        t.Type("n");
        ASSERT_TRUE(t.WaitForText("Is this to be permanently locked for TRAINEE use?"));
        t.Type("y");
        ASSERT_TRUE(t.WaitForText("Do you want to alter the activation (hot) key settings?"));
        t.Type("n");
        ASSERT_TRUE(t.WaitForText("Save VLU.EXE onto current directory of which drive"));
        t.Type("c");
        ASSERT_TRUE(t.WaitForText("Press ENTER key to continue."));
        t.Type("\r");
      },
      [](const ResidentInstructorFixture& instructor) { return fs::path(instructor.folder()); }};
}

SaveKind EditSavingAHelpFile() {
  return {"EDIT saving a help file",
          [](const ResidentInstructorFixture&, const fs::path& saves_to) {
            WriteFile(saves_to / "ABMAIN.H01", HelpRecord("old text"));
          },
          [](const ResidentInstructorFixture& instructor, const fs::path&) {
            return instructor.Utility({"EDIT"});
          },
          [](PtyTerminal& t) {
            ASSERT_TRUE(t.WaitForText("Vantorel____"));
            t.Type("\r");  // ends the title screen
            ASSERT_TRUE(t.WaitForText("PAGE CHOICES", seconds(10)));
            t.Type("a");
            ASSERT_TRUE(t.WaitForText("A:ABMAIN.H01"));
            t.Type("\r");
            ASSERT_TRUE(t.WaitForText("old text"));
            t.Type("\x1bx");  // Alt-X
            ASSERT_TRUE(t.WaitForText("COLOR ATTRIBUTES"));
            t.Type("y");
          },
          [](const ResidentInstructorFixture& instructor) {
            return fs::path(instructor.folder()) / "DATA";
          }};
}

SaveKind RamCopyingTheHelpFiles() {
  return {"RAM copying the help files",
          [](const ResidentInstructorFixture& instructor, const fs::path& saves_to) {
            const fs::path data = fs::path(instructor.folder()) / "DATA";
            WriteFile(data / "ABMAIN.H01", HelpRecord("first, new"));
            WriteFile(data / "ABMAIN.H02", HelpRecord("second, new"));
            WriteFile(saves_to / "ABMAIN.H01", HelpRecord("first, old"));
            WriteFile(saves_to / "ABMAIN.H02", HelpRecord("second, old"));
          },
          [](const ResidentInstructorFixture& instructor, const fs::path& saves_to) {
            PtyOptions options = instructor.Utility({"RAM"});
            options.env.emplace_back("VANTOREL_DRIVE_R", saves_to.string());
            options.env.emplace_back("VANTOREL_LABEL_R", "RAMDRIVE");
            return options;
          },
          [](PtyTerminal&) {},
          [](const ResidentInstructorFixture& instructor) {
            return fs::path(instructor.folder()) / "RAM";
          }};
}

void EndDuring(const SaveKind& kind, const Ending& ending) {
  const ResidentInstructorFixture instructor(kSchema);
  const fs::path folder = instructor.folder();
  const fs::path saves_to = kind.saves_to(instructor);
  fs::create_directories(saves_to);
  fs::create_directories(folder / "DATA");
  kind.prepare(instructor, saves_to);
  std::vector<std::pair<fs::path, std::string>> before;
  for (const auto& entry : fs::directory_iterator(saves_to)) {
    if (entry.is_regular_file())
      before.emplace_back(entry.path(), test::HostFileText(entry.path()));
  }
  ASSERT_FALSE(before.empty());

  const fs::path hold = folder / "hold";
  WriteFile(hold, "");
  PtyOptions options = kind.options(instructor, saves_to);
  options.env.emplace_back("VANTOREL_TEST_HOLD_SAVES", hold.string());
  PtyTerminal t(options);
  kind.lead_into_save(t);
  if (::testing::Test::HasFatalFailure()) return;
  // The save has begun and is held at its first write.
  ASSERT_TRUE(t.WaitUntil([&] { return !TemporaryFilesIn(saves_to).empty(); }, seconds(20)));

  if (ending.hang_up) {
    t.HangUp();
  } else {
    t.Signal(ending.sig);
  }
  // The signal has reached the program (its handler ran, or it ended it)
  // before the save may go on.
  // (A signal that ends the program at once is raised again by its
  // handler, and pending for a moment once more: only the first delivery
  // counts.)
  const auto deadline = std::chrono::steady_clock::now() + seconds(5);
  bool delivered = false;
  while (!delivered && std::chrono::steady_clock::now() < deadline) {
    delivered = !Pending(t.Pid(), ending.sig);
    if (!delivered) t.Pump(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(delivered);
  fs::remove(hold);

  const std::optional<int> status = t.WaitExit(seconds(20));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == ending.sig) << *status;
  EXPECT_EQ(TemporaryFilesIn(saves_to), std::vector<std::string>{});
  // A save that had not reached its close is dropped: each file is the
  // old one, whole.
  for (const auto& [path, bytes] : before) {
    EXPECT_TRUE(test::HostFileText(path) == bytes) << path;
  }
}

const SaveKind kKinds[] = {ModifyWritingTheProgramFile(), EditSavingAHelpFile(),
                           RamCopyingTheHelpFiles()};

// (kind of save, way of ending), by index into kKinds and kEndings.
class SaveEnd : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(SaveEnd, LeavesTheOldFileWholeAndNoTemporaryFile) {
  EndDuring(kKinds[std::get<0>(GetParam())], kEndings[std::get<1>(GetParam())]);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<size_t, size_t>>& info) {
  std::string name = std::string(kKinds[std::get<0>(info.param)].name) + " " +
                     kEndings[std::get<1>(info.param)].name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfSaveAndEveryEnd, SaveEnd,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kKinds)),
                                            ::testing::Range<size_t>(0, std::size(kEndings))),
                         CaseName);

}  // namespace
}  // namespace vantorel::test
