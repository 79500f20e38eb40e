/*
 * Keeps the PC's 1 MiB of memory as a flat byte array and lets callbacks watch ranges of it.
 * Single accesses wrap at the top and call Check before they touch the bytes. Block copies are
 * split into contiguous runs: a run on unwatched pages is copied whole, another goes byte by byte
 * through the single accesses. Raw hands out the bytes directly, with neither wrap nor watch.
 */
#include "platform/pc/memory.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vantorel::vpc {

Memory::Memory() : bytes_(kSize, 0) {}

void Memory::CheckWatches(uint32_t linear, bool write) {
  // Both bounds are inclusive, and overlapping watches all run. A callback must not add a watch,
  // as that would grow the list during this loop.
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
  // Starts at the highest byte so that the lowest address ends in the low bits: 78 56 34 12 reads
  // as 12345678h.
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[(linear + i) & (kSize - 1)];
  return v;
}

void Memory::Write8(uint32_t linear, uint8_t value) {
  linear &= kSize - 1;
  // Checked before the store, so the old byte is still in place at that point.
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

// Works by whole pages, so true may mean a watch elsewhere in the page. The size must be at least
// 1, or the last address would underflow at 0; ForEachRun gives no empty runs.
bool Memory::AnyWatchIn(uint32_t linear, uint32_t size) const {
  for (uint32_t page = linear >> kPageBits; page <= (linear + size - 1) >> kPageBits; ++page) {
    if (watched_pages_[page]) return true;
  }
  return false;
}

template <typename Each>
void Memory::ForEachRun(FarPtr p, size_t size, Each each) {
  size_t done = 0;
  while (done < size) {
    // For 20h bytes at 2000:FFF0 the first run is 10h bytes at 2FFF0h, the second 10h bytes at
    // 20000h.
    const FarPtr at = p + static_cast<uint16_t>(done);
    const uint32_t linear = at.Linear();
    // A run ends where the offset wraps to 0 or the address to the bottom of memory.
    const size_t to_segment_end = 0x10000u - at.offset;
    const size_t to_memory_end = kSize - linear;
    const size_t length = std::min({size - done, to_segment_end, to_memory_end});
    each(linear, done, static_cast<uint32_t>(length));
    done += length;
  }
}

void Memory::ReadBlock(FarPtr p, std::span<uint8_t> out) {
  ForEachRun(p, out.size(), [&](uint32_t linear, size_t done, uint32_t length) {
    if (!AnyWatchIn(linear, length)) {
      std::memcpy(out.data() + done, bytes_.data() + linear, length);
      return;
    }
    for (uint32_t i = 0; i < length; ++i) out[done + i] = Read8(linear + i);
  });
}

void Memory::WriteBlock(FarPtr p, std::span<const uint8_t> in) {
  ForEachRun(p, in.size(), [&](uint32_t linear, size_t done, uint32_t length) {
    if (!AnyWatchIn(linear, length)) {
      std::memcpy(bytes_.data() + linear, in.data() + done, length);
      return;
    }
    for (uint32_t i = 0; i < length; ++i) Write8(linear + i, in[done + i]);
  });
}

std::span<uint8_t> Memory::Raw(uint32_t linear, uint32_t size) {
  // Comparing with the room left avoids an overflow in linear + size; an empty range at the very
  // end passes.
  if (linear > kSize || size > kSize - linear) throw std::out_of_range("memory range past 1 MiB");
  return {bytes_.data() + linear, size};
}

std::span<const uint8_t> Memory::Raw(uint32_t linear, uint32_t size) const {
  if (linear > kSize || size > kSize - linear) throw std::out_of_range("memory range past 1 MiB");
  return {bytes_.data() + linear, size};
}

void Memory::AddWatch(uint32_t first, uint32_t last, Watch watch) {
  watches_.push_back({first, last, std::move(watch)});
  // Marks each page the range touches, since block copies look only at these marks to decide
  // whether they may bypass the watches.
  for (uint32_t page = first >> kPageBits;
       page <= (last >> kPageBits) && page < watched_pages_.size(); ++page) {
    watched_pages_[page] = true;
  }
}

}  // namespace vantorel::vpc
