#include "platform/runtime/host_memory.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace vantorel::vpc {
namespace {

TEST(HostMemory, BlocksGrowUpToTheLimitAndGiveTheirBytesBack) {
  HostMemory memory(10000);
  {
    HostBlock a(memory);
    ASSERT_TRUE(a.Grow(4096));
    ASSERT_TRUE(a.Grow(4096));
    EXPECT_EQ(a.size(), 8192u);
    EXPECT_EQ(memory.InUse(), 8192u);
    // The next step would pass the limit: refused, the block as it was.
    EXPECT_FALSE(a.Grow(4096));
    EXPECT_EQ(a.size(), 8192u);
    HostBlock b(memory);
    EXPECT_TRUE(b.Grow(1808));
    EXPECT_FALSE(b.Grow(1));
    // A moved block is counted once, and freed once.
    HostBlock c(std::move(a));
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(memory.InUse(), 10000u);
    b.Free();
    EXPECT_EQ(memory.InUse(), 8192u);
  }
  EXPECT_EQ(memory.InUse(), 0u);
  HostBlock d(memory);
  EXPECT_FALSE(d.Grow(10001));
  EXPECT_TRUE(d.Grow(10000));
}

TEST(HostMemory, DefaultLimitIs64MiB) {
  HostMemory memory;
  EXPECT_EQ(memory.Limit(), uint64_t{64} << 20);
  HostBlock block(memory);
  EXPECT_TRUE(block.Grow(size_t{8} << 20));
  EXPECT_FALSE(block.Grow(size_t{57} << 20));
}

}  // namespace
}  // namespace vantorel::vpc
