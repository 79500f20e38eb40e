#pragma once

#include <cstdint>

namespace vantorel::vpc {

// A real-mode address: segment and offset. The linear address is
// segment * 16 + offset, wrapped at 1 MiB as on an 8086 with the A20 line off.
struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;

  constexpr uint32_t Linear() const {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFFu;
  }
  constexpr bool IsNull() const { return segment == 0 && offset == 0; }
  constexpr FarPtr operator+(uint16_t n) const {
    return FarPtr{segment, static_cast<uint16_t>(offset + n)};
  }
  // The same place with the offset below 16, as the run-time's heap hands out.
  static constexpr FarPtr Normalized(uint32_t linear) {
    return FarPtr{static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0xF)};
  }
  friend constexpr bool operator==(FarPtr a, FarPtr b) = default;
};

}  // namespace vantorel::vpc
