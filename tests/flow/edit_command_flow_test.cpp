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
#include "support/box_on_screen.hpp"
#include "support/dos_fixture.hpp"
#include "support/help_file_on_disk.hpp"
#include "support/paced_keys.hpp"
#include "support/pages_fixture.hpp"
#include "support/screen_text.hpp"
#include "support/shown_screen.hpp"
#include "support/temp_folder.hpp"
#include "support/test_schema.hpp"
#include "support/utility_run.hpp"

namespace vantorel::vlu {
namespace {

// Pages in entries 1 and 4, their files on the test's drive T:.
const std::string kSchema = test::SchemaOf("T:\\", "R:\\",
                                           "page 1 MAIN\n"
                                           "field 1 5 20\n"
                                           "field 3 6 20\n"
                                           "page 4 CUST\n"
                                           "field 2 7 30\n");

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
    test::MapDiskAndRamDrives(pc.runtime().dos(), disk.path(), ram.path());
    instructor = std::make_shared<WatchedInstructor>(test::ParsedSchema(kSchema), [this] {
      const bool editor = test::ShowsHelpEditor(pc.Shot());
      const bool file = std::filesystem::exists(disk / "ABCUST.H02");
      return std::string(editor ? "editor" : "no editor") + (file ? ", file" : ", no file");
    });
    vantorel::link::InstallResident(pc.pc(), instructor);
  }

  // Runs `VLU EDIT` with `keys`; what was shown before each key.
  std::vector<std::string> RunEdit(const std::vector<std::string>& keys) {
    pc.ShootBeforeEachKey();
    pc.Type(test::Slowly(keys));
    CommandTable commands;
    commands["EDIT"] = MakeCommand<EditCommand>();
    Utility utility(pc.runtime(), std::move(commands));
    exit_code = test::RunUtility(utility, {"EDIT"});
    windows_left = utility.services().windows.WindowCount();
    return test::ShownScreens(pc.ShotsBeforeKeys());
  }

  // The multiplex functions 10h and 11h, in order.
  std::vector<uint16_t> EnableAndDisable() const {
    std::vector<uint16_t> calls;
    for (const uint16_t call : instructor->calls()) {
      if (call != vantorel::multiplex::kCallUser) calls.push_back(call);
    }
    return calls;
  }

  test::TempFolder disk{"vlu-edit-disk"};
  test::TempFolder ram{"vlu-edit-ram"};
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
       {"title screen", "page choices", "field menu MAIN@1", "field menu CUST@4",
        "field menu MAIN@1", "page choices", "finished?", "sure?"}},
      {"Left wraps from entry 1 to entry 4",
       {"Enter", "A", "Left", "Left", "Esc", "Esc", "y", "y"},
       {"title screen", "page choices", "field menu MAIN@1", "field menu CUST@4",
        "field menu MAIN@1", "page choices", "finished?", "sure?"}},
      {"B leads to entry 4",
       {"Enter", "B", "Esc", "Esc", "Y", "Y"},
       {"title screen", "page choices", "field menu CUST@4", "page choices", "finished?", "sure?"}},
      {"N to the second question shows the field menu of the page again",
       {"Enter", "A", "Esc", "Esc", "Y", "N", "Esc", "Esc", "Y", "Y"},
       {"title screen", "page choices", "field menu MAIN@1", "page choices", "finished?", "sure?",
        "field menu MAIN@1", "page choices", "finished?", "sure?"}},
      {"N to the first question shows the page choices again",
       {"Enter", "A", "Esc", "Esc", "N", "B", "Esc", "Esc", "Y", "Y"},
       {"title screen", "page choices", "field menu MAIN@1", "page choices", "finished?",
        "page choices", "field menu CUST@4", "page choices", "finished?", "sure?"}},
      {"F1 shows the same field menu again",
       {"Enter", "A", "F1", "F1", "Esc", "Esc", "Y", "Y"},
       {"title screen", "page choices", "field menu MAIN@1", "field menu MAIN@1",
        "field menu MAIN@1", "page choices", "finished?", "sure?"}},
      {"finished in the first page choices asks nothing more",
       {"Enter", "Esc", "Y"},
       {"title screen", "page choices", "finished?"}},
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
  EXPECT_EQ(shown,
            (std::vector<std::string>{"title screen", "page choices", "field menu CUST@4",
                                      "new file?", "help editor", "help editor", "help editor",
                                      "help editor", "help editor", "help editor", "colour dialog",
                                      "field menu CUST@4", "page choices", "finished?", "sure?"}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.pc.clock().ScriptDone());

  const std::optional<vantorel::records::HelpTextRecord> saved =
      test::HelpFileOnDisk(r.disk / "ABCUST.H02");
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

  EXPECT_EQ(shown, (std::vector<std::string>{"title screen", "page choices", "field menu CUST@4",
                                             "new file?", "field menu CUST@4", "page choices",
                                             "finished?", "sure?"}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.EnableAndDisable().empty());
  EXPECT_FALSE(std::filesystem::exists(r.disk / "ABCUST.H02"));
}

TEST(EditCommandFlow, NoPageWithATitleIsReportedAndTheCommandEnds) {
  test::PagesFixture f;
  Services& services = f.services();
  services.keyboard_unit.Start();
  services.windows.StartWindows();
  ASSERT_TRUE(services.windows.OpenScreenWindow());
  const vpc::ScreenShot before = f.pc.Shot();
  f.pc.ShootBeforeEachKey();
  f.pc.Type("~500 Space");

  EditCommand(services, f.pages(), f.help_editor()).Run();

  ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
  const vpc::ScreenShot& shot = f.pc.ShotsBeforeKeys()[0];
  EXPECT_EQ(test::ShownScreen(shot), "no pages");
  EXPECT_TRUE(test::Shows(shot, "Press any key to continue"));
  // The box alone: no menu or question beside it.
  const test::BoxOnScreen box = test::FindBox(shot);
  ASSERT_NE(box.top, 0);
  for (int row = 1; row <= shot.rows; ++row) {
    for (int col = 1; col <= shot.columns; ++col) {
      const bool in_box = row >= box.top && row < box.top + box.height && col >= box.left &&
                          col < box.left + box.width;
      if (in_box) continue;
      ASSERT_EQ(shot.CharAt(row, col), before.CharAt(row, col)) << row << "," << col;
      ASSERT_EQ(shot.AttrAt(row, col), before.AttrAt(row, col)) << row << "," << col;
    }
  }
  EXPECT_TRUE(f.pc.clock().ScriptDone());
  EXPECT_EQ(services.windows.WindowCount(), 1);
}

}  // namespace
}  // namespace vantorel::vlu
