#pragma once

#include <cstdint>

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/pc.hpp"

namespace vantorel::test {

// The BIOS tick count since midnight, as a program reads it: the low three
// bytes of the counter at 0040:006Ch.
inline uint32_t BiosTicks(vpc::Pc& pc) {
  return pc.memory().Read32(vpc::bda::kTickCount) & 0xFFFFFF;
}

}  // namespace vantorel::test
