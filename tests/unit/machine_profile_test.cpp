// What each machine profile answers through the video BIOS, the BIOS data
// area and the model byte, as a program probing the adapter sees it.
#include "platform/pc/machine_profile.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "platform/pc/bios_data_area.hpp"

namespace vantorel::vpc {
namespace {

Registers Int10(Pc& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  m.Int(0x10, r);
  return r;
}

// A VGA with a monochrome analog display on a PS/2 Model 80, put together
// field by field the way a test builds a machine that has no standard name.
MachineProfile HandBuiltVgaMono() {
  MachineProfile p;
  p.name = "vga-mono-hand-built";
  p.video_mode = 7;
  p.columns = 80;
  p.rows = 25;
  p.char_height = 16;
  p.model_byte = 0xF8;
  p.cpu = CpuClass::k80386;
  p.cursor_shape = 0x0B0C;
  p.ega_info_byte = 0x62;
  p.display_code = 0x07;
  p.ega = EgaInformation{1, 3, 0, 0x0B};
  return p;
}

// The calls beyond the original BIOS that only some machines answer.
enum class Extra { kNone, kVgaCursorEmulation, kConvertible, kPc3270 };

struct ProfileCase {
  std::string name;
  std::function<MachineProfile()> make;
  uint8_t mode;
  uint8_t columns;
  uint8_t model_byte;
  CpuClass cpu;
  std::optional<uint8_t> display_code;  // AX=1A00h BL, when the call is supported
  std::optional<uint8_t> ega_mono;      // AH=12h BL=10h BH, when an enhanced adapter answers
  uint16_t cursor_shape;                // 0040:0060
  uint8_t rows_minus_one;               // 0040:0084
  uint8_t char_height;                  // 0040:0085
  uint8_t ega_info;                     // 0040:0087
  Extra extra;
};

void PrintTo(const ProfileCase& c, std::ostream* os) {
  *os << c.name;
}

std::function<MachineProfile()> Standard(const std::string& name) {
  return [name] {
    auto p = FindProfile(name);
    if (!p) throw std::invalid_argument("no standard profile " + name);
    return *p;
  };
}

using C = CpuClass;
using E = Extra;
constexpr std::nullopt_t kNo = std::nullopt;
// Values as the real machines answer: the EGA/VGA data area past 0040:0084
// is unknown to the PC, XT, PCjr, Convertible and 3270 PC BIOS (zero there);
// the MCGA keeps rows and character height but has no enhanced-adapter calls.
// name, make, mode, columns, model, cpu, 1A00h BL, 12h/10h BH, 0060, 0084, 0085, 0087, extra
const std::vector<ProfileCase> kProfiles = {
    {"vga", Standard("vga"), 3, 80, 0xFC, C::k80386, 0x08, 0, 0x0607, 24, 16, 0x60,
     E::kVgaCursorEmulation},
    {"vga50", Standard("vga50"), 3, 80, 0xFC, C::k80386, 0x08, 0, 0x0607, 49, 8, 0x60,
     E::kVgaCursorEmulation},
    {"ega", Standard("ega"), 3, 80, 0xFC, C::k80286, kNo, 0, 0x0607, 24, 14, 0x60, E::kNone},
    {"ega43", Standard("ega43"), 3, 80, 0xFC, C::k80286, kNo, 0, 0x0607, 42, 8, 0x60, E::kNone},
    {"egamono", Standard("egamono"), 7, 80, 0xFC, C::k80286, kNo, 1, 0x0B0C, 24, 14, 0x62,
     E::kNone},
    {"cga", Standard("cga"), 3, 80, 0xFE, C::k8086, kNo, kNo, 0x0607, 0, 0, 0, E::kNone},
    {"cga40", Standard("cga40"), 1, 40, 0xFE, C::k8086, kNo, kNo, 0x0607, 0, 0, 0, E::kNone},
    {"mda", Standard("mda"), 7, 80, 0xFF, C::k8086, kNo, kNo, 0x0B0C, 0, 0, 0, E::kNone},
    {"mcga", Standard("mcga"), 3, 80, 0xFA, C::k8086, 0x0C, kNo, 0x0607, 24, 16, 0, E::kNone},
    {"pcjr", Standard("pcjr"), 3, 80, 0xFD, C::k8086, kNo, kNo, 0x0607, 0, 0, 0, E::kNone},
    {"convertible", Standard("convertible"), 3, 80, 0xF9, C::k8086, kNo, kNo, 0x0607, 0, 0, 0,
     E::kConvertible},
    {"pc3270", Standard("pc3270"), 3, 80, 0xFE, C::k8086, kNo, kNo, 0x0607, 0, 0, 0, E::kPc3270},
    {"hand_built_vga_mono", HandBuiltVgaMono, 7, 80, 0xF8, C::k80386, 0x07, 1, 0x0B0C, 24, 16, 0x62,
     E::kVgaCursorEmulation},
};

class ProfileAnswers : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileAnswers, ModeAndDataArea) {
  const ProfileCase& c = GetParam();
  HeadlessPc pc(c.make());
  Pc& m = pc.pc();

  const Registers mode = Int10(m, 0x0F00, 0xFF00);
  EXPECT_EQ(mode.al(), c.mode);
  EXPECT_EQ(mode.ah(), c.columns);
  EXPECT_EQ(mode.bh(), 0);

  Memory& mem = m.memory();
  EXPECT_EQ(mem.Read8(bda::kVideoMode), c.mode);
  EXPECT_EQ(mem.Read16(bda::kColumns), c.columns);
  EXPECT_EQ(mem.Read16(bda::kCursorShape), c.cursor_shape);
  EXPECT_EQ(mem.Read8(bda::kRowsMinusOne), c.rows_minus_one);
  EXPECT_EQ(mem.Read16(bda::kCharHeight), c.char_height);
  EXPECT_EQ(mem.Read8(bda::kEgaInfo), c.ega_info);
  EXPECT_EQ(mem.Read8(FarPtr{0xF000, 0xFFFE}), c.model_byte);
  EXPECT_EQ(m.cpu().cpu_class(), c.cpu);
}

TEST_P(ProfileAnswers, AdapterQueries) {
  const ProfileCase& c = GetParam();
  HeadlessPc pc(c.make());
  Pc& m = pc.pc();
  Memory& mem = m.memory();

  const Registers dcc = Int10(m, 0x1A00, 0xFFFF);
  if (c.display_code) {
    EXPECT_EQ(dcc.al(), 0x1A);
    EXPECT_EQ(dcc.bl(), *c.display_code);
    EXPECT_EQ(dcc.bh(), 0x00);  // no alternate display
  } else {
    EXPECT_EQ(dcc.ax, 0x1A00);
    EXPECT_EQ(dcc.bx, 0xFFFF);
  }

  const Registers ega = Int10(m, 0x1200, 0xFF10);
  if (c.ega_mono) {
    EXPECT_EQ(ega.bh(), *c.ega_mono);
    EXPECT_EQ(ega.bl(), 3);  // 256K
  } else {
    EXPECT_EQ(ega.bx, 0xFF10);  // BL still 10h: no enhanced adapter
  }

  Registers conv;
  conv.ax = 0x1500;
  m.Int(0x10, conv);
  if (c.extra == Extra::kConvertible) {
    EXPECT_EQ(conv.ax, 0x0000);  // no alternate display beside the LCD
    EXPECT_FALSE((FarPtr{conv.es, conv.di}.IsNull()));
    EXPECT_EQ(mem.Read16(FarPtr{conv.es, conv.di}), 0x5140);
  } else {
    EXPECT_EQ(conv.ax, 0x1500);
    EXPECT_TRUE((FarPtr{conv.es, conv.di}.IsNull()));
  }

  const Registers table = Int10(m, 0x3000, 0, 0, 0);
  const FarPtr at{table.cx, table.dx};
  if (c.extra == Extra::kPc3270) {
    ASSERT_FALSE(at.IsNull());
    EXPECT_NE(mem.Read8(at + 2), 0xFF);
  } else {
    EXPECT_TRUE(at.IsNull());
  }
}

TEST_P(ProfileAnswers, CursorEmulationSwitch) {
  const ProfileCase& c = GetParam();
  HeadlessPc pc(c.make());
  Pc& m = pc.pc();
  Memory& mem = m.memory();
  const uint8_t before = mem.Read8(bda::kEgaInfo);

  const Registers off = Int10(m, 0x1201, 0x0034);
  if (c.extra != Extra::kVgaCursorEmulation) {
    EXPECT_EQ(off.al(), 0x01);
    EXPECT_EQ(mem.Read8(bda::kEgaInfo), before);
    return;
  }
  EXPECT_EQ(off.al(), 0x12);
  EXPECT_EQ(mem.Read8(bda::kEgaInfo), before | 0x01);
  const Registers on = Int10(m, 0x1200, 0x0034);
  EXPECT_EQ(on.al(), 0x12);
  EXPECT_EQ(mem.Read8(bda::kEgaInfo), before & ~0x01);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileAnswers, ::testing::ValuesIn(kProfiles),
                         [](const auto& info) { return info.param.name; });

TEST(StandardProfiles, EveryNamedProfileHasARowAndVgaIsTheDefault) {
  EXPECT_EQ(StandardProfiles().front().name, "vga");
  EXPECT_EQ(ProfileNameList().rfind("vga, vga50, ", 0), 0u);
  for (const MachineProfile& p : StandardProfiles()) {
    bool found = false;
    for (const ProfileCase& c : kProfiles) found = found || c.name == p.name;
    EXPECT_TRUE(found) << p.name << " has no row in the profile table";
  }
  EXPECT_FALSE(FindProfile("hercules").has_value());
}

// A convertible driving an external monitor with the LCD as the alternate:
// the table follows the active display, AX names the other one.
TEST(ConvertibleDisplay, ExternalMonitorWithLcdAsAlternate) {
  MachineProfile p = *FindProfile("convertible");
  p.convertible_display = 0x5153;
  p.convertible_alternate_display = 0x5140;
  HeadlessPc pc(p);
  Registers r;
  r.ax = 0x1500;
  pc.pc().Int(0x10, r);
  EXPECT_EQ(r.ax, 0x5140);
  EXPECT_EQ(pc.pc().memory().Read16(FarPtr{r.es, r.di}), 0x5153);
}

}  // namespace
}  // namespace vantorel::vpc
