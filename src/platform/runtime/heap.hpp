#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/pc/far_ptr.hpp"

namespace vantorel::vpc {

// The run-time's heap inside the virtual PC's memory. Blocks are handed out
// in multiples of 8 bytes as normalized far pointers, at most 65,528 bytes
// each, and freed with their size; free neighbours merge. The limit stands
// for what DOS left the program, and a test lowers it to reach the
// "not enough heap" paths.
class Heap {
 public:
  static constexpr uint32_t kGranule = 8;
  static constexpr uint32_t kLargestBlock = 65528;

  Heap(uint32_t start_linear, uint32_t limit_bytes);

  // A block of at least `size` bytes; none (the run-time's nil pointer, the
  // one answer its heap gives) when no free block is large enough or `size`
  // is over the largest block.
  [[nodiscard]] std::optional<FarPtr> Allocate(uint32_t size);
  // Freeing what was not allocated is a fault in the caller and throws.
  void Free(FarPtr block, uint32_t size);

  // The largest block that can be allocated now (the run-time's MaxAvail).
  uint32_t LargestFreeBlock() const;
  // All free bytes (MemAvail).
  uint32_t FreeBytes() const;
  uint32_t Limit() const { return limit_; }
  // Sets a new size; only while nothing is allocated.
  void SetLimit(uint32_t limit_bytes);

 private:
  static uint32_t RoundUp(uint32_t size);

  uint32_t start_;
  uint32_t limit_;
  std::map<uint32_t, uint32_t> free_;  // start -> size
  std::map<uint32_t, uint32_t> used_;  // start -> size
};

}  // namespace vantorel::vpc
