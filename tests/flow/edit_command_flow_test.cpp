// The EDIT command from start to end on the headless machine, with the
// Instructor resident in the same process: the page choices, the field
// menus, the two questions before the end, and a help text made, edited and
// saved with the Instructor disabled around the editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "helpedit/edit_command.hpp"
#include "instructor/in_process_instructor.hpp"
#include "instructor/schema.hpp"
#include "link/multiplex_interface.hpp"
#include "link/resident_handler.hpp"
#include "platform/dos/dos_drives.hpp"
#include "platform/headless/headless_pc.hpp"
#include "records/help_text_record.hpp"
#include "screen/window_stack.hpp"
#include "shell/keyboard_unit.hpp"
#include "startup/utility.hpp"
#include "support/dos_fixture.hpp"
#include "support/help_file_on_disk.hpp"
#include "support/paced_keys.hpp"
#include "support/pages_fixture.hpp"
#include "support/temp_folder.hpp"
#include "support/utility_run.hpp"

namespace vlu {
namespace {

// Pages in entries 1 and 4, their files on the test's drive T:.
constexpr std::string_view kSchema =
    "prefix AB\n"
    "disk T:\\\n"
    "ram R:\\\n"
    "title 1 76\n"
    "page 1 MAIN\n"
    "field 1 5 20\n"
    "field 3 6 20\n"
    "page 4 CUST\n"
    "field 2 7 30\n";

constexpr std::string_view kEditorBottom = " Press `Esc' key for HELP ";

// What the screen shows while the program waits for a key, in a word: a
// question, the editor, the colour dialog, the page choices, or the field
// menu of a page with its title and left column ("MAIN@1").
std::string Showing(const vpc::ScreenShot& shot) {
  using testing::PagesFixture;
  if (PagesFixture::Shows(shot, "Do you wish to initialize")) return "new file?";
  if (PagesFixture::Shows(shot, "Are you finished with session, Y/N? ")) return "finished?";
  if (PagesFixture::Shows(shot, "Are you sure about being")) return "sure?";
  if (PagesFixture::Shows(shot, "==COLOR ATTRIBUTES==")) return "colours";
  if (PagesFixture::Shows(shot, kEditorBottom)) return "editor";
  if (PagesFixture::Shows(shot, " PAGE CHOICES ")) return "pages";
  for (int col = 1; col <= 25; ++col) {
    if (shot.CharAt(2, col) != 0xD5) continue;  // a field menu's top-left corner
    const std::string top = shot.Text(2, col, 16);
    const size_t title = top.find(' ');
    return top.substr(title + 1, 4) + "@" + std::to_string(col);
  }
  return "other";
}

// The Instructor, noting at each enable and disable whether the editor was
// on the screen and the help file on the disk.
class WatchedInstructor : public vli::InProcessInstructor {
 public:
  WatchedInstructor(const vli::Schema& schema, std::function<std::string()> watch)
      : InProcessInstructor(schema, true), watch_(std::move(watch)) {}

  uint16_t Enable(uint16_t id) override {
    seen_.push_back("10h " + watch_());
    return InProcessInstructor::Enable(id);
  }
  uint16_t Disable(uint16_t id) override {
    seen_.push_back("11h " + watch_());
    return InProcessInstructor::Disable(id);
  }
  const std::vector<std::string>& seen() const { return seen_; }

 private:
  std::function<std::string()> watch_;
  std::vector<std::string> seen_;
};

// `VLU EDIT` on a headless machine with T: and R: of the test's own.
struct EditRun {
  EditRun() {
    vpc::testing::MapDiskAndRamDrives(pc.runtime().dos(), disk.path(), ram.path());
    const base::Result<vli::Schema, std::string> schema = vli::ParseSchema(kSchema);
    EXPECT_TRUE(schema.has_value());
    instructor = std::make_shared<WatchedInstructor>(schema.value_or(vli::Schema{}), [this] {
      const bool editor = testing::PagesFixture::Shows(pc.Shot(), kEditorBottom);
      const bool file = std::filesystem::exists(disk / "ABCUST.H02");
      return std::string(editor ? "editor" : "no editor") + (file ? ", file" : ", no file");
    });
    vantorel::link::InstallResident(pc.pc().interrupts(), pc.pc().memory(), instructor);
  }

  // Runs `VLU EDIT` with `keys`; what was shown before each key.
  std::vector<std::string> RunEdit(const std::vector<std::string>& keys) {
    pc.ShootBeforeEachKey();
    pc.Type(testing::Slowly(keys));
    CommandTable commands;
    commands["EDIT"] = MakeCommand<EditCommand>();
    Utility utility(pc.runtime(), std::move(commands));
    exit_code = testing::RunUtility(utility, {"EDIT"});
    windows_left = utility.services().windows.WindowCount();
    std::vector<std::string> shown;
    for (const vpc::ScreenShot& shot : pc.ShotsBeforeKeys()) shown.push_back(Showing(shot));
    return shown;
  }

  // The multiplex functions 10h and 11h, in order.
  std::vector<uint16_t> EnableAndDisable() const {
    std::vector<uint16_t> calls;
    for (const uint16_t call : instructor->calls()) {
      if (call != vantorel::multiplex::kCallUser) calls.push_back(call);
    }
    return calls;
  }

  base::testing::TempFolder disk{"vlu-edit-disk"};
  base::testing::TempFolder ram{"vlu-edit-ram"};
  vpc::HeadlessPc pc;
  std::shared_ptr<WatchedInstructor> instructor;
  int exit_code = -1;
  int windows_left = -1;
};

TEST(EditFlow, PageAndFieldChoicesAndTheWayOut) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> shown;
  };
  // The first key ends the title screen.
  const Case cases[] = {
      {"Right steps to entry 4 and wraps to entry 1",
       {"Enter", "A", "Right", "Right", "Esc", "Esc", "Y", "Y"},
       {"other", "pages", "MAIN@1", "CUST@4", "MAIN@1", "pages", "finished?", "sure?"}},
      {"Left wraps from entry 1 to entry 4",
       {"Enter", "A", "Left", "Left", "Esc", "Esc", "y", "y"},
       {"other", "pages", "MAIN@1", "CUST@4", "MAIN@1", "pages", "finished?", "sure?"}},
      {"B leads to entry 4",
       {"Enter", "B", "Esc", "Esc", "Y", "Y"},
       {"other", "pages", "CUST@4", "pages", "finished?", "sure?"}},
      {"N to the second question shows the field menu of the page again",
       {"Enter", "A", "Esc", "Esc", "Y", "N", "Esc", "Esc", "Y", "Y"},
       {"other", "pages", "MAIN@1", "pages", "finished?", "sure?", "MAIN@1", "pages", "finished?",
        "sure?"}},
      {"N to the first question shows the page choices again",
       {"Enter", "A", "Esc", "Esc", "N", "B", "Esc", "Esc", "Y", "Y"},
       {"other", "pages", "MAIN@1", "pages", "finished?", "pages", "CUST@4", "pages", "finished?",
        "sure?"}},
      {"F1 shows the same field menu again",
       {"Enter", "A", "F1", "F1", "Esc", "Esc", "Y", "Y"},
       {"other", "pages", "MAIN@1", "MAIN@1", "MAIN@1", "pages", "finished?", "sure?"}},
      {"finished in the first page choices asks nothing more",
       {"Enter", "Esc", "Y"},
       {"other", "pages", "finished?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditRun flow;
    EXPECT_EQ(flow.RunEdit(c.keys), c.shown);
    EXPECT_EQ(flow.exit_code, 0);
    EXPECT_EQ(flow.windows_left, 0);
    EXPECT_TRUE(flow.pc.clock().ScriptDone());
    EXPECT_TRUE(flow.EnableAndDisable().empty());
  }
}

TEST(EditFlow, AMissingFileIsMadeEditedWithTheInstructorDisabledAndSaved) {
  EditRun r;
  const std::vector<std::string> shown =
      r.RunEdit({"Enter", "B", "A", "Y", "\"Hello\"", "Alt-X", "Y", "Esc", "Esc", "Y", "Y"});

  // The editor waits for each of the five letters and for Alt-X; after the
  // save the field menu of the same page comes back.
  EXPECT_EQ(shown, (std::vector<std::string>{"other", "pages", "CUST@4", "new file?", "editor",
                                             "editor", "editor", "editor", "editor", "editor",
                                             "colours", "CUST@4", "pages", "finished?", "sure?"}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.pc.clock().ScriptDone());

  const std::optional<vantorel::records::HelpTextRecord> saved =
      testing::HelpFileOnDisk(r.disk / "ABCUST.H02");
  ASSERT_TRUE(saved.has_value());
  const vantorel::records::HelpTextRecord& record = *saved;
  EXPECT_TRUE(vantorel::records::IsSoundHelpTextRecord(record));
  // Typed over the new file's "New file.", from its first column.
  EXPECT_EQ(record.Lines[0].Str(), "Helloile.");
  EXPECT_EQ(record.LineCount, 1);

  // Disabled once the new file was agreed and before the editor opened,
  // enabled once it had closed, both before the file was written.
  EXPECT_EQ(r.EnableAndDisable(),
            (std::vector<uint16_t>{vantorel::multiplex::kDisable, vantorel::multiplex::kEnable}));
  EXPECT_EQ(r.instructor->seen(),
            (std::vector<std::string>{"11h no editor, no file", "10h no editor, no file"}));
}

TEST(EditFlow, NoToTheNewFileQuestionEditsNothingAndLeavesTheInstructorAlone) {
  EditRun r;
  const std::vector<std::string> shown =
      r.RunEdit({"Enter", "B", "A", "N", "Esc", "Esc", "Y", "Y"});

  EXPECT_EQ(shown, (std::vector<std::string>{"other", "pages", "CUST@4", "new file?", "CUST@4",
                                             "pages", "finished?", "sure?"}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.EnableAndDisable().empty());
  EXPECT_FALSE(std::filesystem::exists(r.disk / "ABCUST.H02"));
}

TEST(EditCommandFlow, NoPageWithATitleIsReportedAndTheCommandEnds) {
  testing::PagesFixture f;
  Services& services = f.services();
  services.keyboard_unit.Start();
  services.windows.StartWindows();
  ASSERT_TRUE(services.windows.OpenScreenWindow());
  f.pc.ShootBeforeEachKey();
  f.pc.Type("~500 Space");

  EditCommand(services, f.pages(), f.help_editor()).Run();

  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
  const vpc::ScreenShot& shot = f.pc.ShotsBeforeKeys()[0];
  EXPECT_TRUE(testing::PagesFixture::Shows(shot, "No schema pages identified."));
  EXPECT_TRUE(testing::PagesFixture::Shows(shot, "Press any key to continue"));
  EXPECT_EQ(Showing(shot), "other");
  EXPECT_TRUE(f.pc.clock().ScriptDone());
  EXPECT_EQ(services.windows.WindowCount(), 1);
}

}  // namespace
}  // namespace vlu
