#include "platform/dos/dos.hpp"

#include <gtest/gtest.h>

#include "platform/headless/headless_pc.hpp"

namespace vantorel::vpc {
namespace {

Registers Call(Pc& m, uint16_t ax, uint8_t dl = 0) {
  Registers regs;
  regs.ax = ax;
  regs.set_dl(dl);
  m.Int(0x21, regs);
  return regs;
}

TEST(DosBreakCheck, SetGetAndExchange) {
  HeadlessPc pc;
  Pc& m = pc.pc();
  EXPECT_EQ(Call(m, 0x3300).dl(), 0);  // off at boot
  Call(m, 0x3301, 1);
  EXPECT_TRUE(pc.runtime().dos().break_checking());
  EXPECT_EQ(Call(m, 0x3300).dl(), 1);
  // Exchange: the old setting comes back in DL.
  EXPECT_EQ(Call(m, 0x3302, 0).dl(), 1);
  EXPECT_FALSE(pc.runtime().dos().break_checking());
  EXPECT_EQ(Call(m, 0x3305).dl(), 3);  // booted from C:
}

}  // namespace
}  // namespace vantorel::vpc
