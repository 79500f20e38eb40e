#include "platform/pc/cpu.hpp"

namespace vantorel::vpc {

uint16_t Cpu::LoadFlags(uint16_t value) {
  // Bit 1 always reads 1; bits 3 and 5 always read 0.
  uint16_t v = static_cast<uint16_t>((value | 0x0002) & ~0x0028);
  switch (class_) {
    case CpuClass::k8086:
    case CpuClass::k80186:
      v |= 0xF000;  // bits 12-15 cannot be cleared
      break;
    case CpuClass::k80286:
      v &= 0x0FFF;  // in real mode bits 12-15 cannot be set
      break;
    case CpuClass::k80386:
      v &= 0x7FFF;  // IOPL and NT can be set; bit 15 stays 0
      break;
  }
  flags_ = v;
  return v;
}

uint16_t Cpu::ShiftLeft(uint16_t value, uint8_t count) const {
  // The 8086 shifts by the full count; from the 80186 on the count is masked to 5 bits.
  unsigned n = (class_ == CpuClass::k8086) ? count : (count & 0x1F);
  if (n >= 16) return 0;
  return static_cast<uint16_t>(value << n);
}

}  // namespace vantorel::vpc
