// The 1 MiB address space: far pointers, byte order, wrap-around and watches.
#include "platform/pc/memory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

// A block move lands where a loop of byte moves would, wrapping its offset
// inside the segment and its address at the top of the megabyte, and shows
// the watches each byte it moves in their range, as the loop would.
TEST(Memory, BlockMovesAreTheirBytesMovedOneByOne) {
  struct Case {
    FarPtr at;
    size_t size;
  };
  const Case cases[] = {
      {{0x1000, 0x0100}, 40},  // no wrap, across the watched bytes
      {{0x1FFF, 0xFFF0}, 40},  // the offset wraps inside the segment
      {{0xFFFF, 0x0000}, 40},  // past the top of the megabyte
  };
  for (const Case& c : cases) {
    Memory blocks, bytes;
    std::vector<std::pair<uint32_t, bool>> seen_blocks, seen_bytes;
    for (const auto& [m, seen] : {std::pair{&blocks, &seen_blocks}, {&bytes, &seen_bytes}}) {
      m->AddWatch(0x10110, 0x10113, [s = seen](uint32_t at, bool w) { s->emplace_back(at, w); });
      // Reached only by a move that runs on past the segment's end instead of wrapping.
      m->AddWatch(0x2FFF0, 0x2FFF1, [s = seen](uint32_t at, bool w) { s->emplace_back(at, w); });
      m->AddWatch(0x1FFF2, 0x1FFF2, [s = seen](uint32_t at, bool w) { s->emplace_back(at, w); });
      m->AddWatch(0x00005, 0x00005, [s = seen](uint32_t at, bool w) { s->emplace_back(at, w); });
    }
    std::vector<uint8_t> in(c.size), out_blocks(c.size), out_bytes(c.size);
    for (size_t i = 0; i < c.size; ++i) in[i] = static_cast<uint8_t>(i * 7 + 1);

    blocks.WriteBlock(c.at, in);
    blocks.ReadBlock(c.at, out_blocks);
    for (size_t i = 0; i < c.size; ++i) bytes.Write8(c.at + static_cast<uint16_t>(i), in[i]);
    for (size_t i = 0; i < c.size; ++i) out_bytes[i] = bytes.Read8(c.at + static_cast<uint16_t>(i));

    EXPECT_EQ(out_blocks, in);
    EXPECT_EQ(out_bytes, in);
    EXPECT_TRUE(std::equal(blocks.Raw(0, Memory::kSize).begin(), blocks.Raw(0, Memory::kSize).end(),
                           bytes.Raw(0, Memory::kSize).begin()))
        << c.at.segment << ":" << c.at.offset;
    EXPECT_EQ(seen_blocks, seen_bytes) << c.at.segment << ":" << c.at.offset;
    EXPECT_FALSE(seen_bytes.empty());
  }
}

}  // namespace
}  // namespace vantorel::vpc
