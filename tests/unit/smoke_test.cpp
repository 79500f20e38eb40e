/*
 * Constructs a headless machine and checks that its video reports 80 columns.
 */
#include <gtest/gtest.h>
#include "platform/headless/headless_pc.hpp"
TEST(Smoke, Boots) { vpc::HeadlessPc pc; EXPECT_EQ(pc.machine().video().Columns(), 80); }
