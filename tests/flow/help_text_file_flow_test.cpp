// The demo application's help texts through the help text file's load, on
// the headless machine with the Instructor resident in the same process:
// the utility starts as usual, and a stand-in for the EDIT command names the
// help file of every field of every page, as the field choice does, and
// loads it. The files vlfile makes from the demo's sources load without a
// word; a field without one asks whether to make a new file.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "helpedit/help_editor_state.hpp"
#include "helpedit/help_text_file.hpp"
#include "platform/dos/dos_drives.hpp"
#include "platform/headless/headless_pc.hpp"
#include "records/help_text_record.hpp"
#include "records/page_table.hpp"
#include "shell/checked_files.hpp"
#include "shell/instructor_link.hpp"
#include "shell/program_data.hpp"
#include "shell/services.hpp"
#include "startup/utility.hpp"
#include "support/demo_files.hpp"
#include "support/dos_fixture.hpp"
#include "support/instructor_fixture.hpp"
#include "support/probe_command.hpp"
#include "support/screen_text.hpp"
#include "support/temp_folder.hpp"
#include "support/utility_run.hpp"

namespace vantorel::vlu {
namespace {

struct Loaded {
  std::string name;
  bool usable = false;
  std::string record;
};

TEST(HelpTextFileFlow, EveryDemoHelpFileLoadsSilentlyAndAFieldWithoutOneAsks) {
  test::TempFolder disk("vlu-demo-help-disk");
  test::TempFolder ram("vlu-demo-help-ram");
  const std::map<std::string, std::string> demo = test::DemoHelpFiles();
  ASSERT_FALSE(demo.empty());
  for (const auto& [name, bytes] : demo) test::WriteHostFile(disk / name, bytes);

  vpc::HeadlessPc pc;
  test::MapDiskAndRamDrives(pc.runtime().dos(), disk.path(), ram.path(), "RAMDRIVE");
  test::InstallInstructor(pc.pc(), test::DemoSchema());
  // A key ends the title screen (keys typed while it is wiped away are
  // thrown away); each field without a help file is answered N (the demo's
  // four pages have 26 fields).
  std::string keys = "~200 Enter";
  const size_t fields_without_help = 26 - demo.size();
  for (size_t i = 0; i < fields_without_help; ++i) keys += " ~3000 N";
  pc.Type(keys);

  std::vector<Loaded> loaded;
  std::string saved_name;
  CommandTable commands;
  commands["EDIT"] = [&](const CommandContext& run) {
    return std::make_unique<test::ProbeCommand>([&, &s = run.services, &help = run.help_editor] {
      pc.ShootBeforeEachKey();
      for (uint8_t page = 1; page <= 9; ++page) {
        const vantorel::records::PageEntry& entry = s.instructor.CommRecord.Page(page);
        if (entry.PageTitle.Empty()) continue;
        for (uint8_t field = 1; field <= 21; ++field) {
          if (entry.FieldRow[field - 1u] == 0 && entry.FieldColumn[field - 1u] == 0) continue;
          Loaded l;
          l.name = vantorel::records::HelpNameForField(s.instructor.CommRecord, page, field);
          help.HelpFileName.Assign(l.name);
          l.usable = LoadHelpText(s, help);
          const auto buffer = s.files.BufferBytes(program_data::kHelpTextAt,
                                                  vantorel::records::kHelpTextRecordLength);
          l.record.assign(buffer.begin(), buffer.end());
          loaded.push_back(l);
        }
      }
      // The last file loaded goes back as it came.
      for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        if (!it->usable) continue;
        help.HelpFileName.Assign(it->name);
        ASSERT_TRUE(LoadHelpText(s, help));
        SaveHelpText(s, help);
        saved_name = it->name;
        break;
      }
    });
  };
  Utility utility(pc.runtime(), std::move(commands));

  EXPECT_EQ(test::RunUtility(utility, {"EDIT"}), 0);

  ASSERT_EQ(loaded.size(), 26u);
  size_t silent = 0;
  for (const Loaded& l : loaded) {
    SCOPED_TRACE(l.name);
    const auto found = demo.find(l.name);
    if (found != demo.end()) {
      EXPECT_TRUE(l.usable);
      EXPECT_EQ(l.record, found->second);
      ++silent;
    } else {
      EXPECT_FALSE(l.usable) << "answered N";
    }
  }
  EXPECT_EQ(silent, demo.size()) << "every demo help file is the help of a field";
  // Only the new-file questions waited for a key, each for a missing file.
  ASSERT_EQ(pc.ShotsBeforeKeys().size(), fields_without_help);
  for (const vpc::ScreenShot& shot : pc.ShotsBeforeKeys()) {
    EXPECT_TRUE(test::Shows(shot, "New file or file not found."));
  }
  ASSERT_FALSE(saved_name.empty());
  EXPECT_EQ(test::ReadHostFile(disk / saved_name), demo.at(saved_name));
  EXPECT_EQ(test::HostNamesIn(disk.path()).size(), demo.size())
      << "no file was made for a field answered N";
  EXPECT_TRUE(pc.clock().ScriptDone());
}

}  // namespace
}  // namespace vantorel::vlu
