#include <gtest/gtest.h>

#include "platform/pc/bios_data_area.hpp"
#include "support/screen_fixture.hpp"

namespace vantorel::vlu {
namespace {

using test::Profile;
using test::ScreenFixture;

struct DetectCase {
  std::string name;
  vpc::MachineProfile profile;
  uint16_t segment;
  uint8_t rows;
  uint8_t cols;
  uint8_t snow;
  uint8_t adapter;
  uint16_t start_shape;
  uint16_t underline;
  uint8_t cpu;
  int emulation_bit;  // bit 0 of 0040:0087 after detection, -1 where it is not the EGA's
};

void PrintTo(const DetectCase& c, std::ostream* os) {
  *os << c.name;
}

vpc::MachineProfile With(vpc::MachineProfile p, auto change) {
  change(p);
  return p;
}

std::vector<DetectCase> Cases() {
  return {
      {"vga", Profile("vga"), 0xB800, 25, 80, 0, 0x08, 0x0607, 0x0607, 3, 0},
      {"vga50", Profile("vga50"), 0xB800, 50, 80, 0, 0x08, 0x0607, 0x0607, 3, 0},
      {"ega", Profile("ega"), 0xB800, 25, 80, 0, 0x04, 0x0607, 0x0607, 2, 0},
      // 43 rows of 8-line characters: shapes pass through, underline at lines 6-0.
      {"ega43", Profile("ega43"), 0xB800, 43, 80, 0, 0x04, 0x0607, 0x0600, 2, 1},
      {"egamono", Profile("egamono"), 0xB000, 25, 80, 0, 0x05, 0x0B0C, 0x0B0C, 2, 0},
      {"cga", Profile("cga"), 0xB800, 25, 80, 1, 0x02, 0x0607, 0x0607, 0, -1},
      {"cga40", Profile("cga40"), 0xB800, 25, 40, 0, 0x02, 0x0607, 0x0607, 0, -1},
      {"mda", Profile("mda"), 0xB000, 25, 80, 0, 0x01, 0x0B0C, 0x0B0C, 0, -1},
      {"mcga", Profile("mcga"), 0xB800, 25, 80, 0, 0x0C, 0x0607, 0x0607, 0, -1},
      {"pcjr", Profile("pcjr"), 0xB800, 25, 80, 0, 0x02, 0x0607, 0x0607, 0, -1},
      {"convertible", Profile("convertible"), 0xB800, 25, 80, 0, 0x02, 0x0607, 0x0607, 0, -1},
      {"pc3270", Profile("pc3270"), 0xB800, 25, 80, 0, 0x02, 0x0607, 0x0607, 0, -1},
      // A monochrome adapter whose BIOS reports a CGA-style cursor gets the MDA's own.
      {"mda_cursor_0607", With(Profile("mda"), [](auto& p) { p.cursor_shape = 0x0607; }), 0xB000,
       25, 80, 0, 0x01, 0x0B0C, 0x0B0C, 0, -1},
      // An enhanced adapter that is present but not the active display leaves the guess alone.
      {"ega_inactive",
       With(Profile("cga"),
            [](auto& p) {
              p.ega = vpc::EgaInformation{};
              p.ega_info_byte = 0x08;
            }),
       0xB800, 25, 80, 1, 0x02, 0x0607, 0x0607, 0, -1},
      // An unknown display code (FFh) ranks below 4: 25 rows, the enhanced test still runs.
      {"unknown_display_code", With(Profile("ega"), [](auto& p) { p.display_code = 0xFF; }), 0xB800,
       25, 80, 0, 0xFF, 0x0607, 0x0607, 2, -1},
      // A convertible driving an external CGA monitor keeps the snow check.
      {"convertible_crt",
       With(Profile("convertible"), [](auto& p) { p.convertible_display = 0x5153; }), 0xB800, 25,
       80, 1, 0x02, 0x0607, 0x0607, 0, -1},
      // The 3270 PC's table with FFh at offset 2 does not count; the CGA guess stands.
      {"pc3270_no_display", With(Profile("pc3270"), [](auto& p) { p.pc3270_display = 0xFF; }),
       0xB800, 25, 80, 1, 0x02, 0x0607, 0x0607, 0, -1},
  };
}

class DetectVideoTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectVideoTest, FillsTheScreenState) {
  const DetectCase& c = GetParam();
  ScreenFixture f(c.profile);
  const ScreenState& s = f.screen.state();
  EXPECT_EQ(s.VideoSegment, c.segment);
  EXPECT_EQ(s.ScreenRows, c.rows);
  EXPECT_EQ(s.ScreenCols, c.cols);
  EXPECT_EQ(s.SnowCheck, c.snow);
  EXPECT_EQ(s.PrimaryAdapter, c.adapter);
  EXPECT_EQ(s.StartCursorShape, c.start_shape);
  EXPECT_EQ(s.UnderlineCursor, c.underline);
  EXPECT_EQ(s.CpuClass, c.cpu);
  EXPECT_EQ(s.MachineId, c.profile.model_byte);
  EXPECT_EQ(s.VideoMode, c.profile.video_mode);
  EXPECT_EQ(s.ActivePage, 0);
  EXPECT_EQ(s.WritePos, 0);
  if (c.emulation_bit >= 0) {
    EXPECT_EQ(f.pc.pc().memory().Read8(vpc::bda::kEgaInfo) & 0x01, c.emulation_bit);
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, DetectVideoTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(DetectVideo, EnhancedAdapterSetsAndClearsTheEmulationBitByRowCount) {
  // The switch is written, not just read: a bit left set by a 43-row mode is
  // cleared in a 25-row mode, and a clear bit is set in a 43-row mode.
  ScreenFixture ega(With(Profile("ega"), [](auto& p) { p.ega_info_byte = 0x61; }));
  EXPECT_EQ(ega.pc.pc().memory().Read8(vpc::bda::kEgaInfo), 0x60);
  ScreenFixture ega43(Profile("ega43"));
  EXPECT_EQ(ega43.pc.pc().memory().Read8(vpc::bda::kEgaInfo), 0x61);
}

TEST(DetectVideo, VgaTurnsTheCursorEmulationOn) {
  ScreenFixture f(With(Profile("vga"), [](auto& p) { p.ega_info_byte = 0x61; }));
  EXPECT_EQ(f.pc.pc().memory().Read8(vpc::bda::kEgaInfo) & 0x01, 0);
}

TEST(DetectCpu, ClassFollowsTheProcessorAndKeepsTheInterruptFlag) {
  for (auto cpu : {vpc::CpuClass::k8086, vpc::CpuClass::k80186, vpc::CpuClass::k80286,
                   vpc::CpuClass::k80386}) {
    ScreenFixture f(With(Profile("vga"), [cpu](auto& p) { p.cpu = cpu; }));
    EXPECT_EQ(f.screen.state().CpuClass, static_cast<uint8_t>(cpu));
    EXPECT_TRUE(f.pc.pc().cpu().InterruptsEnabled());
  }
}

}  // namespace
}  // namespace vantorel::vlu
