#pragma once

#include <array>
#include <cstdint>

namespace vantorel::records {

// A 16-bit value stored little-endian at any offset of a record, so that
// records keep their byte layout without packing pragmas.
struct LeWord {
  std::array<uint8_t, 2> bytes{};

  constexpr uint16_t Get() const { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
  constexpr void Set(uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
  }
};

static_assert(sizeof(LeWord) == 2 && alignof(LeWord) == 1);

}  // namespace vantorel::records
