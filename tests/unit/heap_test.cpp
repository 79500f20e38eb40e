// The run-time's heap inside the virtual memory.
#include "platform/runtime/heap.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/pc/memory_map.hpp"

namespace vantorel::vpc {
namespace {

constexpr uint32_t kStart = memory_map::kHeapStart;

TEST(Heap, BlocksAreRoundedTo8AndHandedOutAsNormalizedPointers) {
  Heap heap(kStart, memory_map::kHeapDefaultLimit);
  struct Case {
    uint32_t request;
    uint32_t taken;
  };
  const Case kCases[] = {{1, 8}, {8, 8}, {9, 16}, {15, 16}, {17, 24}, {1000, 1000}, {1001, 1008}};
  // Nothing is freed in between, so each block starts where the last one ended, counted from
  // kStart: 0, 8, 16, 32, 48, 72 and 1072.
  uint32_t expected_at = kStart;
  for (const Case& c : kCases) {
    const uint32_t free_before = heap.FreeBytes();
    const auto p = heap.Allocate(c.request);
    ASSERT_TRUE(p) << c.request;
    // A normalized pointer carries as much of the address as it can in the segment, which leaves
    // an offset below 16.
    EXPECT_LT(p->offset, 16) << c.request;
    EXPECT_EQ(p->Linear(), expected_at) << c.request;
    // Free space falls by the rounded size, not by the request: asking for 9 bytes costs 16.
    EXPECT_EQ(free_before - heap.FreeBytes(), c.taken) << c.request;
    EXPECT_GE(p->Linear(), kStart);
    EXPECT_LE(p->Linear() + c.taken, kStart + heap.Limit());
    expected_at += c.taken;
  }
}

// Three blocks fill a 64-byte heap but for 16 bytes; freeing them in the
// order first, last, middle shows each neighbour merging.
TEST(Heap, FreedNeighboursMerge) {
  Heap heap(kStart, 64);
  const auto a = heap.Allocate(16);
  const auto b = heap.Allocate(16);
  const auto c = heap.Allocate(16);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(heap.FreeBytes(), 16u);
  EXPECT_EQ(heap.LargestFreeBlock(), 16u);

  heap.Free(*a, 16);
  EXPECT_EQ(heap.FreeBytes(), 32u);
  EXPECT_EQ(heap.LargestFreeBlock(), 16u);  // a's hole and the tail are apart

  heap.Free(*c, 16);
  EXPECT_EQ(heap.FreeBytes(), 48u);
  EXPECT_EQ(heap.LargestFreeBlock(), 32u);  // c merged with the tail
  // 48 bytes are free, but the larger hole has only 32, and a block cannot span two holes.
  EXPECT_FALSE(heap.Allocate(40));

  heap.Free(*b, 16);
  EXPECT_EQ(heap.LargestFreeBlock(), 64u);  // b joined both sides
  // One block over the full 64 bytes fits only if no trace of the old borders remains.
  const auto all = heap.Allocate(64);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->Linear(), kStart);
}

TEST(Heap, RequestsAboveTheLimitOrTheBlockSizeFail) {
  Heap heap(kStart, memory_map::kHeapDefaultLimit);
  // 65,529 would round up to 65,536, more than one block may hold; 65,528 is already a multiple of
  // 8 and passes. The refused request takes nothing from the free space.
  EXPECT_FALSE(heap.Allocate(65'529));
  EXPECT_EQ(heap.FreeBytes(), memory_map::kHeapDefaultLimit);
  EXPECT_TRUE(heap.Allocate(65'528));

  // Here the limit decides: 1000 is a multiple of 8 and fills the heap exactly, so not even one
  // more byte fits.
  heap = Heap(kStart, 1000);
  EXPECT_FALSE(heap.Allocate(1001));
  EXPECT_TRUE(heap.Allocate(1000));
  EXPECT_FALSE(heap.Allocate(1));
  EXPECT_EQ(heap.LargestFreeBlock(), 0u);
}

TEST(Heap, FreeingWhatIsNotAllocatedThrows) {
  Heap heap(kStart, 4096);
  const auto p = heap.Allocate(100);
  ASSERT_TRUE(p);
  // The caller has to give the size again when freeing. The request for 100 took 104 bytes, so 200
  // does not fit the block. The throw leaves it allocated, as the correct call after it shows.
  EXPECT_THROW(heap.Free(*p, 200), std::logic_error);  // wrong size
  heap.Free(*p, 100);
  EXPECT_THROW(heap.Free(*p, 100), std::logic_error);  // twice
  // An address the heap never handed out.
  EXPECT_THROW(heap.Free(FarPtr{0x1234, 0}, 8), std::logic_error);
  // The full amount, and no more: none of the refused calls added to the free space.
  EXPECT_EQ(heap.FreeBytes(), 4096u);
}

TEST(Heap, SetLimitShrinksAnEmptyHeapOnly) {
  Heap heap(kStart, memory_map::kHeapDefaultLimit);
  heap.SetLimit(2000);
  EXPECT_EQ(heap.Limit(), 2000u);
  EXPECT_EQ(heap.FreeBytes(), 2000u);
  EXPECT_EQ(heap.LargestFreeBlock(), 2000u);
  // 1500 rounds up to 1504, which leaves 496 of the 2000 bytes, too few for the 600 asked for
  // next.
  const auto p = heap.Allocate(1500);
  ASSERT_TRUE(p);
  EXPECT_FALSE(heap.Allocate(600));
  // The limit cannot change while a block is out; once it is freed, even 0 is accepted, and then
  // nothing can be allocated.
  EXPECT_THROW(heap.SetLimit(100), std::logic_error);
  heap.Free(*p, 1500);
  heap.SetLimit(0);
  EXPECT_FALSE(heap.Allocate(1));
}

}  // namespace
}  // namespace vantorel::vpc
