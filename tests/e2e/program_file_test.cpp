// The program file carries its configuration record, and the program starts
// with the record its own file holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "e2e_paths.hpp"
#include "support/host_file_bytes.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::test {
namespace {

const std::vector<uint8_t> kMarker = {5, 0xAE, 'R', 'Q', 'Z', 0xAF};

std::vector<size_t> MarkerPositions(const std::vector<uint8_t>& image) {
  std::vector<size_t> at;
  for (auto it = image.begin();
       (it = std::search(it, image.end(), kMarker.begin(), kMarker.end())) != image.end(); ++it) {
    at.push_back(static_cast<size_t>(it - image.begin()));
  }
  return at;
}

TEST(ProgramFile, VluExeHoldsItsDeliveredRecordOnce754BytesBeforeTheEnd) {
  const std::vector<uint8_t> image = test::HostFileBytes(BinPath("VLU.EXE"));
  ASSERT_GT(image.size(), 2204u);
  const std::vector<size_t> at = MarkerPositions(image);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(image.size() - at[0], 754u);
  const uint8_t* r = image.data() + at[0];
  EXPECT_EQ(r[0x06], 0);     // unlocked
  EXPECT_EQ(r[0x08], 0x14);  // menu hot key T
  EXPECT_EQ(r[0x0E], 0x35);  // help hot key ?
  EXPECT_EQ(r[0x16], 0);     // no help directory
  EXPECT_EQ(r[0x55], 10);    // prompt row
  const std::vector<uint8_t> box(r + 0x56, r + 0x63);
  EXPECT_EQ(box, (std::vector<uint8_t>{13, 13, 9, 62, 0, 0x50, 0x0E, 0x10, 4, 0, 0, 0, 0}));
  EXPECT_EQ(std::string(r + 0x6E, r + 0x6E + 11), " HELP TEXT ");
}

TEST(ProgramFile, ACopyWithChangedBoxColoursDrawsItsBoxesInThem) {
  const test::TempFolder dir("vlu-program");
  const std::filesystem::path copy = dir / "VLU.EXE";
  std::vector<uint8_t> image = test::HostFileBytes(BinPath("VLU.EXE"));
  const size_t record = image.size() - 754;
  ASSERT_EQ(MarkerPositions(image), std::vector<size_t>{record});
  image[record + 0x5A] = 0x0F;  // text: white
  image[record + 0x5B] = 0x40;  //       on red
  image[record + 0x5C] = 0x0A;  // frame: light green
  image[record + 0x5D] = 0x20;  //        on green
  {
    std::ofstream out(copy, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
  }
  ASSERT_EQ(chmod(copy.c_str(), 0755), 0);

  PtyOptions options;
  options.argv = {copy.string()};
  options.columns = 79;
  {
    PtyTerminal t(options);
    ASSERT_TRUE(t.WaitForText("Press any key to continue"));
    const MessageBoxOnScreen box = FindMessageBox(t, 25, 79);
    ASSERT_GE(box.top, 0);
    EXPECT_EQ(Shown(t.CellAt(box.top + 2, box.left + 1)).fg, kPcPalette[15]);
    EXPECT_EQ(Shown(t.CellAt(box.top + 2, box.left + 1)).bg, kPcPalette[4]);
    EXPECT_EQ(Shown(t.CellAt(box.top, box.left)).fg, kPcPalette[10]);
    EXPECT_EQ(Shown(t.CellAt(box.top, box.left)).bg, kPcPalette[2]);
    // A key typed while the box's beep sounds is flushed, as on a PC: wait it out.
    ASSERT_TRUE(ExitedWith(PressKeyUntilExit(t), 0));
  }
}

}  // namespace
}  // namespace vantorel::test
