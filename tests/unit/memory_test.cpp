// The 1 MiB address space: far pointers, byte order, wrap-around and watches.
#include "platform/pc/memory.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/far_ptr.hpp"

namespace vantorel::vpc {
namespace {

TEST(FarPtr, LinearAddressAndNormalizedForm) {
  EXPECT_EQ((FarPtr{0x0040, 0x006C}.Linear()), bda::kTickCount);
  EXPECT_EQ((FarPtr{0xB800, 0x0000}.Linear()), 0xB8000u);
  EXPECT_EQ((FarPtr{0xFFFF, 0x0010}.Linear()), 0x00000u);  // wraps with A20 off
  EXPECT_EQ((FarPtr{0xF000, 0xFFFE}.Linear()), 0xFFFFEu);
  EXPECT_EQ(FarPtr::Normalized(0x1A00F), (FarPtr{0x1A00, 0x000F}));
  EXPECT_EQ((FarPtr{0x1234, 0xFFFF} + 1), (FarPtr{0x1234, 0x0000}));  // offset wraps in its segment
}

TEST(Memory, LittleEndianAndWrapAtTheTopOfTheMegabyte) {
  Memory m;
  m.Write32(0x500, 0x11223344);
  EXPECT_EQ(m.Read8(0x500), 0x44);
  EXPECT_EQ(m.Read16(0x502), 0x1122);
  m.Write16(0xFFFFF, 0xBBAA);
  EXPECT_EQ(m.Read8(0xFFFFF), 0xAA);
  EXPECT_EQ(m.Read8(0x00000), 0xBB);
  EXPECT_EQ(m.Read16(FarPtr{0xFFFF, 0x000F}), 0xBBAA);
  EXPECT_THROW(m.Raw(0xFFFF0, 0x20), std::out_of_range);
}

TEST(Memory, WatchSeesProgramAccessesThatStartInItsRange) {
  // The tick count's four bytes, as the waiting rule watches them.
  constexpr uint32_t first = bda::kTickCount;
  constexpr uint32_t last = bda::kTickCount + 3;
  Memory m;
  std::vector<std::pair<uint32_t, bool>> seen;
  m.AddWatch(first, last, [&](uint32_t at, bool write) { seen.emplace_back(at, write); });
  m.Read32(first);
  m.Write8(last, 1);
  m.Read16(first - 2);     // starts before the range
  m.Raw(first, 4)[0] = 7;  // not a program access
  m.Read8(last + 1);
  EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, bool>>{{first, false}, {last, true}}));
}

// A watch whose range crosses from one 4 KiB block into the next sees
// accesses at both ends, and nothing just past it or in the blocks around.
TEST(Memory, WatchAcrossABlockBoundarySeesBothEnds) {
  constexpr uint32_t first = 0x1FFE;
  constexpr uint32_t last = 0x2001;
  Memory m;
  std::vector<uint32_t> seen;
  m.AddWatch(first, last, [&](uint32_t at, bool) { seen.push_back(at); });
  for (const uint32_t at : {0x0FFFu, first, 0x1FFFu, 0x2000u, last, 0x2002u, 0x3000u}) {
    m.Read8(at);
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{first, 0x1FFF, 0x2000, last}));
}

}  // namespace
}  // namespace vantorel::vpc
