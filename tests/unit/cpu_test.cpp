// The processor tests a program runs to tell the 8086 from its successors:
// which flags bits stick, and whether a shift count is masked.
#include "platform/pc/cpu.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vantorel::vpc {
namespace {

struct CpuCase {
  const char* name;
  CpuClass cpu_class;
  uint16_t bit15_after_zero;      // LoadFlags(0) & 8000h
  uint16_t bits12_14_after_7000;  // LoadFlags(7000h) & 7000h
  uint16_t shl_1_by_33;
};

void PrintTo(const CpuCase& c, std::ostream* os) {
  *os << c.name;
}

// 8086/80186: bits 12-15 always read 1. 80286 real mode: they always read 0.
// 80386 real mode: IOPL and NT (bits 12-14) can be set, bit 15 stays 0.
// The 8086 shifts by the full count; later processors mask it to 5 bits.
constexpr CpuCase kCases[] = {
    {"i8086", CpuClass::k8086, 0x8000, 0x7000, 0x0000},
    {"i80186", CpuClass::k80186, 0x8000, 0x7000, 0x0002},
    {"i80286", CpuClass::k80286, 0x0000, 0x0000, 0x0002},
    {"i80386", CpuClass::k80386, 0x0000, 0x7000, 0x0002},
};

class CpuIdentification : public ::testing::TestWithParam<CpuCase> {};

TEST_P(CpuIdentification, FlagsAndShiftAnswerAsTheRealProcessor) {
  const CpuCase& c = GetParam();
  Cpu cpu(c.cpu_class);
  const uint16_t zero = cpu.LoadFlags(0x0000);
  EXPECT_EQ(zero & 0x8000, c.bit15_after_zero);
  EXPECT_EQ(zero & 0x0002, 0x0002);  // bit 1 always reads 1
  EXPECT_EQ(cpu.LoadFlags(0x7000) & 0x7000, c.bits12_14_after_7000);
  EXPECT_EQ(cpu.ShiftLeft(1, 33), c.shl_1_by_33);
  EXPECT_EQ(cpu.ShiftLeft(1, 15), 0x8000);
}

INSTANTIATE_TEST_SUITE_P(Classes, CpuIdentification, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel::vpc
