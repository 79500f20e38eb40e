// The interrupt vector table: replacing and chaining handlers, and machines
// that share nothing with each other.
#include "platform/pc/interrupts.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/memory_map.hpp"

namespace vantorel::vpc {
namespace {

TEST(InterruptTable, SetReturnsTheHandlerItReplaces) {
  InterruptTable table;
  std::vector<int> calls;
  EXPECT_FALSE(table.Set(0x60, [&](Registers&) { calls.push_back(1); }));
  InterruptHandler first = table.Set(0x60, [&](Registers&) { calls.push_back(2); });
  ASSERT_TRUE(first);
  Registers r;
  first(r);
  table.Call(0x60, r);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_FALSE(table.Get(0x61));
}

TEST(InterruptTable, EmptyVectorActsAsIret) {
  InterruptTable table;
  Registers r;
  r.ax = 0x1234;
  r.flags = 0x0203;
  table.Call(0x61, r);
  EXPECT_EQ(r.ax, 0x1234);
  EXPECT_EQ(r.flags, 0x0203);
}

// A program hooks the video interrupt, lets the BIOS answer and adjusts the
// answer, then puts the old vector back on its way out.
TEST(InterruptTable, HookChainsToThePreviousHandlerAndUnhooks) {
  HeadlessPc pc;
  Pc& m = pc.pc();
  int hook_calls = 0;
  InterruptHandler previous;
  previous = m.interrupts().Set(0x10, [&](Registers& r) {
    ++hook_calls;
    const bool mode_query = r.ah() == 0x0F;
    previous(r);
    if (mode_query) r.set_ah(40);
  });
  ASSERT_TRUE(previous);

  Registers r;
  r.ax = 0x0F00;
  m.Int(0x10, r);
  EXPECT_EQ(hook_calls, 1);
  EXPECT_EQ(r.al(), 3);   // the BIOS answered
  EXPECT_EQ(r.ah(), 40);  // and the hook changed it

  m.interrupts().Set(0x10, previous);
  r.ax = 0x0F00;
  m.Int(0x10, r);
  EXPECT_EQ(hook_calls, 1);
  EXPECT_EQ(r.ah(), 80);
}

// A handler that unhooks itself while it runs must still finish safely.
TEST(InterruptTable, HandlerMayReplaceItsOwnVectorWhileRunning) {
  InterruptTable table;
  auto state = std::make_shared<int>(0);
  table.Set(0x62, [&table, state](Registers& r) {
    table.Set(0x62, nullptr);
    *state += 1;  // the lambda's captures must still be alive here
    r.ax = static_cast<uint16_t>(*state);
  });
  Registers r;
  table.Call(0x62, r);
  EXPECT_EQ(r.ax, 1);
  EXPECT_FALSE(table.Get(0x62));
}

// Two machines in one process: vectors, memory, keys, ticks, heap and
// speaker are each machine's own.
TEST(MachineIsolation, TwoMachinesShareNothing) {
  HeadlessPc a;
  HeadlessPc b;

  int a_hook = 0;
  a.pc().interrupts().Set(0x1C, [&](Registers&) { ++a_hook; });
  Registers r;
  b.pc().Int(0x1C, r);
  EXPECT_EQ(a_hook, 0);
  a.pc().Int(0x1C, r);
  EXPECT_EQ(a_hook, 1);

  a.pc().memory().Write8(memory_map::kColourVideo, 'A');
  EXPECT_EQ(b.pc().memory().Read8(memory_map::kColourVideo), ' ');

  // A key word stuffed into A's BIOS buffer, as a program does it.
  Memory& am = a.pc().memory();
  const uint16_t tail = am.Read16(bda::kKeyBufferTail);
  am.Write16(bda::kBase + tail, 0x1E61);
  am.Write16(bda::kKeyBufferTail, static_cast<uint16_t>(tail + 2));
  Registers key;
  key.set_ah(0x01);
  a.pc().Int(0x16, key);
  EXPECT_FALSE(key.zero());
  EXPECT_EQ(key.ax, 0x1E61);
  key = Registers{};
  key.set_ah(0x01);
  b.pc().Int(0x16, key);
  EXPECT_TRUE(key.zero());

  const uint32_t a_ticks = a.pc().memory().Read32(bda::kTickCount);
  const uint32_t b_ticks = b.pc().memory().Read32(bda::kTickCount);
  a.clock().Advance(10'000'000);
  EXPECT_EQ(a.pc().memory().Read32(bda::kTickCount), a_ticks + 182);
  EXPECT_EQ(b.pc().memory().Read32(bda::kTickCount), b_ticks);

  ASSERT_TRUE(a.runtime().heap().Allocate(1000));
  EXPECT_EQ(b.runtime().heap().FreeBytes(), b.runtime().heap().Limit());

  a.runtime().console().Write("\a");
  EXPECT_EQ(a.Tones().size(), 1u);
  EXPECT_TRUE(b.Tones().empty());
}

}  // namespace
}  // namespace vantorel::vpc
