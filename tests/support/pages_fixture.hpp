#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "helpedit/help_editor_state.hpp"
#include "link/link_memory.hpp"
#include "pages/page_state.hpp"
#include "platform/dos/dos_drives.hpp"
#include "platform/headless/headless_pc.hpp"
#include "platform/pc/memory_map.hpp"
#include "records/comm_record.hpp"
#include "records/page_screen_file.hpp"
#include "screen/screen_detector.hpp"
#include "shell/services.hpp"
#include "startup/utility.hpp"
#include "support/dos_fixture.hpp"
#include "support/screen_fixture.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::test {
using namespace vantorel::vlu;

// One field of a page as the Instructor stores it: its number, its row byte
// (bit 7 a flag) and its column byte.
struct StoredField {
  int number;
  uint8_t row;
  uint8_t col;
};

// The utility's services, and the page viewer's and the help editor's
// state, on a headless machine as a run has them after start-up, without a
// command yet: the screen found, the record filled by
// the test (prefix AB, disk directory T:\, RAM directory R:\, the title at
// row 1, column 76), and the page image buffer where the resident
// Instructor keeps it. T: and R: are folders of the test's own; the screen
// is covered with a pattern in which neighbouring cells differ.
struct PagesFixture {
  explicit PagesFixture(const vpc::MachineProfile& profile = Profile("vga"))
      : pc(profile), utility(pc.runtime()) {
    test::MapDiskAndRamDrives(pc.runtime().dos(), disk.path(), ram.path());
    ScreenDetector(services().screen).Detect();
    vantorel::records::CommRecord& r = record();
    r.FilePrefix.Assign("AB");
    r.DiskDirectory.Assign("T:\\");
    r.RamDirectory.Assign("R:\\");
    r.TitleRow = 1;
    r.TitleColumn = 76;
    r.PageImageBuffer.Set(kPageImageBuffer);
    run().PageImageBuffer = r.PageImageBuffer.Get();
    FillScreen(0x5A);
  }

  static constexpr vpc::FarPtr kPageImageBuffer{vantorel::link::kPageImageSegment, 0};

  Services& services() { return utility.services(); }
  vantorel::records::CommRecord& record() { return services().instructor.CommRecord; }
  RunState& run() { return services().run; }
  PageState& pages() { return utility.pages(); }
  HelpEditorState& help_editor() { return utility.help_editor(); }
  int Rows() { return services().screen.state().ScreenRows; }
  int Cols() { return services().screen.state().ScreenCols; }

  void SetPage(int slot, std::string_view title, std::initializer_list<StoredField> fields = {}) {
    vantorel::records::PageEntry entry;
    entry.PageTitle.Assign(title);
    for (const StoredField& f : fields) {
      entry.FieldRow[static_cast<size_t>(f.number - 1)] = f.row;
      entry.FieldColumn[static_cast<size_t>(f.number - 1)] = f.col;
    }
    record().SetPage(slot, entry);
  }

  // A whole-screen image of `rows` × `cols` cells, different for each seed,
  // in which neighbouring cells differ.
  static std::vector<uint8_t> Image(int seed, int rows = 25, int cols = 80) {
    std::vector<uint8_t> cells(static_cast<size_t>(rows * cols * 2));
    for (int i = 0; i < rows * cols; ++i) {
      cells[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(0x21 + (i * 7 + seed * 13) % 94);
      cells[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(1 + (i * 3 + seed * 5) % 0x7F);
    }
    return cells;
  }
  static std::string FileBytes(std::span<const uint8_t> image, uint8_t video_mode = 3) {
    const std::vector<uint8_t> bytes = vantorel::records::PageScreenFileBytes(image, video_mode);
    return std::string(bytes.begin(), bytes.end());
  }
  // The page screen file ABtitle.SCR in `folder`.
  static void WritePage(const test::TempFolder& folder, std::string_view title,
                        std::string_view bytes) {
    test::WriteHostFile(folder / ("AB" + std::string(title) + ".SCR"), bytes);
  }

  // The screen's cells, character then attribute, row after row.
  std::vector<uint8_t> ScreenCells() { return pc.Shot().cells; }
  void FillScreen(int seed) {
    const std::vector<uint8_t> cells = Image(seed, Rows(), Cols());
    const auto screen =
        pc.pc().memory().Raw(pc.pc().video().ScreenLinear(), static_cast<uint32_t>(cells.size()));
    std::copy(cells.begin(), cells.end(), screen.begin());
  }

  // How many DOS file handles a program can still open: all 15 when every
  // file the code under test opened has been closed again.
  int FreeDosHandles() {
    test::WriteHostFile(disk / "HANDLES.TMP", "");
    std::vector<uint16_t> opened;
    for (;;) {
      vpc::Registers regs;
      const std::string name = "T:\\HANDLES.TMP";
      // The name goes where the run-time puts the names it hands to DOS.
      const vpc::FarPtr at = vpc::FarPtr::Normalized(vpc::memory_map::kRuntimeFileName);
      for (size_t i = 0; i < name.size(); ++i) {
        pc.pc().memory().Write8(at + static_cast<uint16_t>(i), static_cast<uint8_t>(name[i]));
      }
      pc.pc().memory().Write8(at + static_cast<uint16_t>(name.size()), 0);
      regs.ax = 0x3D00;
      regs.ds = at.segment;
      regs.dx = at.offset;
      pc.pc().Int(0x21, regs);
      if (regs.carry()) break;
      opened.push_back(regs.ax);
    }
    for (uint16_t handle : opened) {
      vpc::Registers regs;
      regs.ax = 0x3E00;
      regs.bx = handle;
      pc.pc().Int(0x21, regs);
    }
    return static_cast<int>(opened.size());
  }

  // The tones at 880 Hz, the program's beep.
  int Beeps() {
    int beeps = 0;
    for (const vpc::Tone& tone : pc.Tones()) beeps += tone.frequency_hz == 880 ? 1 : 0;
    return beeps;
  }

  test::TempFolder disk{"vlu-pages-disk"};
  test::TempFolder ram{"vlu-pages-ram"};
  vpc::HeadlessPc pc;
  Utility utility;
};

}  // namespace vantorel::test
