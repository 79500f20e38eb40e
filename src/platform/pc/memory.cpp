#include "platform/pc/memory.hpp"

#include <stdexcept>

namespace vantorel::vpc {

Memory::Memory() : bytes_(kSize, 0) {}

void Memory::CheckWatches(uint32_t linear, bool write) {
  for (auto& w : watches_) {
    if (linear >= w.first && linear <= w.last) w.watch(linear, write);
  }
}

uint8_t Memory::Read8(uint32_t linear) {
  linear &= kSize - 1;
  Check(linear, false);
  return bytes_[linear];
}

uint16_t Memory::Read16(uint32_t linear) {
  linear &= kSize - 1;
  Check(linear, false);
  return static_cast<uint16_t>(bytes_[linear] | (bytes_[(linear + 1) & (kSize - 1)] << 8));
}

uint32_t Memory::Read32(uint32_t linear) {
  linear &= kSize - 1;
  Check(linear, false);
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[(linear + i) & (kSize - 1)];
  return v;
}

void Memory::Write8(uint32_t linear, uint8_t value) {
  linear &= kSize - 1;
  Check(linear, true);
  bytes_[linear] = value;
}

void Memory::Write16(uint32_t linear, uint16_t value) {
  linear &= kSize - 1;
  Check(linear, true);
  bytes_[linear] = static_cast<uint8_t>(value);
  bytes_[(linear + 1) & (kSize - 1)] = static_cast<uint8_t>(value >> 8);
}

void Memory::Write32(uint32_t linear, uint32_t value) {
  linear &= kSize - 1;
  Check(linear, true);
  for (int i = 0; i < 4; ++i)
    bytes_[(linear + i) & (kSize - 1)] = static_cast<uint8_t>(value >> (8 * i));
}

std::span<uint8_t> Memory::Raw(uint32_t linear, uint32_t size) {
  if (linear > kSize || size > kSize - linear) throw std::out_of_range("memory range past 1 MiB");
  return {bytes_.data() + linear, size};
}

std::span<const uint8_t> Memory::Raw(uint32_t linear, uint32_t size) const {
  if (linear > kSize || size > kSize - linear) throw std::out_of_range("memory range past 1 MiB");
  return {bytes_.data() + linear, size};
}

void Memory::AddWatch(uint32_t first, uint32_t last, Watch watch) {
  watches_.push_back({first, last, std::move(watch)});
  for (uint32_t page = first >> kPageBits;
       page <= (last >> kPageBits) && page < watched_pages_.size(); ++page) {
    watched_pages_[page] = true;
  }
}

}  // namespace vantorel::vpc
