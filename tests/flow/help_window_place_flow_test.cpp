// Where the EDIT command shows a help window whose file holds any place,
// on the headless machine with the Instructor resident in the same process:
// the window and the colour dialog's box lie whole on the screen (a place
// that does not fit is moved in just enough), the file gets back the place
// the window was shown at, and what the editor drew is gone once it closes,
// on the screen and in the video memory beyond it. And a help window the
// window stack refuses still leaves a file of the help window's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helpedit/edit_command.hpp"
#include "helpedit/edit_help_file.hpp"
#include "helpedit/help_editor_state.hpp"
#include "instructor/in_process_instructor.hpp"
#include "instructor/schema.hpp"
#include "link/resident_handler.hpp"
#include "platform/dos/dos_drives.hpp"
#include "platform/headless/headless_pc.hpp"
#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"
#include "records/help_text_record.hpp"
#include "shell/services.hpp"
#include "startup/utility.hpp"
#include "support/dos_fixture.hpp"
#include "support/help_file_on_disk.hpp"
#include "support/paced_keys.hpp"
#include "support/pages_fixture.hpp"
#include "support/probe_command.hpp"
#include "support/screen_fixture.hpp"
#include "support/screen_text.hpp"
#include "support/temp_folder.hpp"
#include "support/test_schema.hpp"
#include "support/utility_run.hpp"

namespace vantorel::vlu {
namespace {

namespace records = vantorel::records;

// The help of field 2 of page CUST is ABCUST.H02 on drive T:.
const std::string kSchema = test::SchemaOf("T:\\", "R:\\",
                                           "page 4 CUST\n"
                                           "field 2 7 30\n");
constexpr const char* kHelpFile = "ABCUST.H02";

constexpr int kWindowHeight = 12, kWindowWidth = 62;
constexpr int kBoxRowsBelowTop = 3, kBoxLeft = 29, kBoxHeight = 8, kBoxWidth = 22;

// Every byte a screen write can reach: 64 KiB from the start of the screen,
// what a 16-bit offset into video memory spans.
constexpr uint32_t kReachableBytes = 0x10000;

// The Instructor, keeping what the screen's memory held when the editing
// was bracketed: at the disable just before the editor opened and at the
// enable just after it closed.
class ScreenKeepingInstructor : public vli::InProcessInstructor {
 public:
  ScreenKeepingInstructor(const vli::Schema& schema, vpc::Pc& pc)
      : InProcessInstructor(schema, true), pc_(pc) {}

  uint16_t Disable(uint16_t id) override {
    before_editor.push_back(VideoBytes());
    return InProcessInstructor::Disable(id);
  }
  uint16_t Enable(uint16_t id) override {
    after_editor.push_back(VideoBytes());
    return InProcessInstructor::Enable(id);
  }

  std::vector<std::vector<uint8_t>> before_editor, after_editor;

 private:
  std::vector<uint8_t> VideoBytes() {
    const auto bytes = pc_.memory().Raw(pc_.video().ScreenLinear(), kReachableBytes);
    return {bytes.begin(), bytes.end()};
  }
  vpc::Pc& pc_;
};

// A sound help file whose window stands at `row`, `column`.
std::string HelpFileAt(uint8_t row, uint8_t column) {
  records::HelpTextRecord record;
  record.WindowRow = row;
  record.WindowColumn = column;
  record.WindowHeight = kWindowHeight;
  record.WindowWidth = kWindowWidth;
  record.TextForeground = 14;
  record.TextBackground = 0x10;
  record.FrameForeground = 15;
  record.FrameBackground = 0x40;
  record.LineCount = 2;
  record.Title.Assign(" Customer ");
  record.Lines[0].Assign("first line");
  record.Lines[1].Assign("second");
  return test::SealedHelpFile(record);
}

// `VLU EDIT` on a headless machine of the given kind, with T: and R: of the
// test's own.
struct PlaceRun {
  explicit PlaceRun(const vpc::MachineProfile& profile) : pc(profile) {
    test::MapDiskAndRamDrives(pc.runtime().dos(), disk.path(), ram.path());
    instructor = std::make_shared<ScreenKeepingInstructor>(test::ParsedSchema(kSchema), pc.pc());
    vantorel::link::InstallResident(pc.pc(), instructor);
  }

  // Chooses the field, edits with `editor_keys`, ends the editor and the
  // colour dialog, and leaves the command.
  void Run(const std::vector<std::string>& editor_keys) {
    std::vector<std::string> keys = {"Enter", "A", "A"};
    keys.insert(keys.end(), editor_keys.begin(), editor_keys.end());
    keys.insert(keys.end(), {"Alt-X", "Y", "Esc", "Esc", "Y", "Y"});
    pc.ShootBeforeEachKey();
    pc.Type(test::Slowly(keys));
    CommandTable commands;
    commands["EDIT"] = MakeCommand<EditCommand>();
    Utility utility(pc.runtime(), std::move(commands));
    exit_code = test::RunUtility(utility, {"EDIT"});
  }

  test::TempFolder disk{"vlu-place-disk"};
  test::TempFolder ram{"vlu-place-ram"};
  vpc::HeadlessPc pc;
  std::shared_ptr<ScreenKeepingInstructor> instructor;
  int exit_code = -1;
};

// Whether a frame of double lines across and single lines down has its
// corners at `top`, `left` and spans `height` by `width` cells, all of them
// on the screen.
::testing::AssertionResult FrameAt(const vpc::ScreenShot& shot, int top, int left, int height,
                                   int width) {
  const int bottom = top + height - 1, right = left + width - 1;
  if (top < 1 || left < 1 || bottom > shot.rows || right > shot.columns) {
    return ::testing::AssertionFailure() << "rows " << top << "-" << bottom << ", columns " << left
                                         << "-" << right << " are not all on the screen";
  }
  const bool corners = shot.CharAt(top, left) == 0xD5 && shot.CharAt(top, right) == 0xB8 &&
                       shot.CharAt(bottom, left) == 0xD4 && shot.CharAt(bottom, right) == 0xBE;
  bool sides = true;
  for (int row = top + 1; row < bottom; ++row) {
    sides = sides && shot.CharAt(row, left) == 0xB3 && shot.CharAt(row, right) == 0xB3;
  }
  if (corners && sides) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no frame at row " << top << ", column " << left;
}

TEST(HelpWindowPlaceFlow, TheWindowAndTheColourBoxLieWholeOnTheScreenWhereverTheFilePutThem) {
  struct Case {
    const char* name;
    const char* machine;
    uint8_t stored_row, stored_column;
    std::vector<std::string> editor_keys;
    int shown_row, shown_column;  // where the window opens
    int saved_row, saved_column;  // where the file then puts it
  };
  const Case cases[] = {
      {"in range, stays", "vga", 5, 7, {}, 5, 7, 5, 7},
      {"the top-left corner, stays", "vga", 1, 1, {}, 1, 1, 1, 1},
      {"the bottom-right place, stays", "vga", 14, 19, {}, 14, 19, 14, 19},
      {"row 39 stays on a 50-row screen", "vga50", 39, 9, {}, 39, 9, 39, 9},
      {"row 39 on a 25-row screen moves up", "vga", 39, 9, {}, 14, 9, 14, 9},
      {"row 20 with column 30 moves up and left", "vga", 20, 30, {}, 14, 19, 14, 19},
      {"row 250 moves up", "vga", 250, 9, {}, 14, 9, 14, 9},
      {"row 250 on a 50-row screen moves up", "vga50", 250, 9, {}, 39, 9, 39, 9},
      {"column 250 moves left", "vga", 9, 250, {}, 9, 19, 9, 19},
      {"row and column 255 move in", "vga", 255, 255, {}, 14, 19, 14, 19},
      {"row and column 0 move to the first", "vga", 0, 0, {}, 1, 1, 1, 1},
      {"moved in, then up by the author", "vga", 250, 9, {"Alt-=", "Up", "Enter"}, 14, 9, 13, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceRun run(test::Profile(c.machine));
    test::WriteHostFile(run.disk / kHelpFile, HelpFileAt(c.stored_row, c.stored_column));
    run.Run(c.editor_keys);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.pc.clock().ScriptDone());

    // Before the title screen's key, the page choice's, the field's, each
    // editor key, Alt-X, the dialog's Y, and the keys of the way out.
    const std::vector<vpc::ScreenShot>& shots = run.pc.ShotsBeforeKeys();
    ASSERT_EQ(shots.size(), 3 + c.editor_keys.size() + 2 + 4);
    const vpc::ScreenShot& editor = shots[3];
    EXPECT_TRUE(FrameAt(editor, c.shown_row, c.shown_column, kWindowHeight, kWindowWidth));
    EXPECT_EQ(editor.Text(c.shown_row + 1, c.shown_column + 1, 10), "first line");
    EXPECT_EQ(editor.cursor.row + 1, c.shown_row + 1);
    EXPECT_EQ(editor.cursor.column + 1, c.shown_column + 1);

    const vpc::ScreenShot& at_alt_x = shots[3 + c.editor_keys.size()];
    EXPECT_TRUE(FrameAt(at_alt_x, c.saved_row, c.saved_column, kWindowHeight, kWindowWidth));
    const vpc::ScreenShot& dialog = shots[3 + c.editor_keys.size() + 1];
    const int box_top = c.saved_row + kBoxRowsBelowTop;
    EXPECT_TRUE(FrameAt(dialog, box_top, kBoxLeft, kBoxHeight, kBoxWidth));
    EXPECT_EQ(dialog.Text(box_top + 1, kBoxLeft + 1, 20), "==COLOR ATTRIBUTES==");
    EXPECT_TRUE(FrameAt(dialog, c.saved_row, c.saved_column, kWindowHeight, kWindowWidth));

    // Closed, the editor leaves every cell it could reach as it found it,
    // and the field menu comes back on the screen the field was chosen on.
    ASSERT_EQ(run.instructor->before_editor.size(), 1u);
    ASSERT_EQ(run.instructor->after_editor.size(), 1u);
    EXPECT_TRUE(run.instructor->after_editor[0] == run.instructor->before_editor[0]);
    EXPECT_EQ(shots[3 + c.editor_keys.size() + 2].cells, shots[2].cells);

    const std::optional<records::HelpTextRecord> saved = test::HelpFileOnDisk(run.disk / kHelpFile);
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(records::IsSoundHelpTextRecord(*saved));
    EXPECT_EQ(saved->WindowRow, c.saved_row);
    EXPECT_EQ(saved->WindowColumn, c.saved_column);
    EXPECT_EQ(saved->Lines[0].Str(), "first line");
  }
}

// The help window of a new file refused for want of heap: the stack's box
// says so, and the file saved after it is of the help window's size, as
// every file the editor saves.
TEST(HelpWindowPlaceFlow, ANewFileWhoseWindowTheStackRefusesIsSavedAtTheHelpWindowsSize) {
  test::TempFolder disk("vlu-refused-disk");
  test::TempFolder ram("vlu-refused-ram");
  vpc::HeadlessPc pc;
  test::MapDiskAndRamDrives(pc.runtime().dos(), disk.path(), ram.path());
  auto instructor = std::make_shared<vli::InProcessInstructor>(test::ParsedSchema(kSchema), true);
  vantorel::link::InstallResident(pc.pc(), instructor);

  // The title screen's key; Y to the new-file question; a key for the
  // window stack's box.
  pc.ShootBeforeEachKey();
  pc.Type(test::Slowly({"Enter", "Y", "Space"}));
  CommandTable commands;
  commands["EDIT"] = [&](const CommandContext& run) {
    return std::make_unique<test::ProbeCommand>(
        [&services = run.services, &help = run.help_editor] {
          // What is left of the heap is less than the help window needs.
          vpc::Heap& heap = services.runtime.heap();
          while (heap.LargestFreeBlock() >= kWindowHeight * kWindowWidth * 2) {
            const uint32_t half = heap.LargestFreeBlock() / 2 + vpc::Heap::kGranule;
            ASSERT_TRUE(heap.Allocate(std::min(half, vpc::Heap::kLargestBlock)));
          }
          help.HelpFileName.Assign(kHelpFile);
          EditHelpFile(services, help);
        });
  };
  Utility utility(pc.runtime(), std::move(commands));
  EXPECT_EQ(test::RunUtility(utility, {"EDIT"}), 0);
  EXPECT_TRUE(pc.clock().ScriptDone());

  const std::vector<vpc::ScreenShot>& shots = pc.ShotsBeforeKeys();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(test::Shows(shots[1], "Do you wish to initialize"));
  EXPECT_TRUE(test::Shows(shots[2], "Not enough Heap space!"));
  const std::optional<records::HelpTextRecord> saved = test::HelpFileOnDisk(disk / kHelpFile);
  ASSERT_TRUE(saved.has_value());
  EXPECT_TRUE(records::IsSoundHelpTextRecord(*saved));
  EXPECT_EQ(saved->WindowHeight, kWindowHeight);
  EXPECT_EQ(saved->WindowWidth, kWindowWidth);
  // Nothing else of the new record changed: it was never edited.
  EXPECT_EQ(saved->WindowRow, 9);
  EXPECT_EQ(saved->WindowColumn, 9);
  EXPECT_EQ(saved->Lines[0].Str(), "New file.");
}

}  // namespace
}  // namespace vantorel::vlu
