/*
 * Manages a range of the PC's memory as two maps from linear start address to size, one of free
 * blocks and one of used blocks. Allocate takes the first free block that fits and Free puts it
 * back, merged with its neighbours. The bookkeeping lies outside the PC's memory.
 */
#include "platform/runtime/heap.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/pc/memory_map.hpp"

namespace vantorel::vpc {

Heap::Heap(uint32_t start_linear, uint32_t limit_bytes) : start_(start_linear), limit_(0) {
  SetLimit(limit_bytes);
}

uint32_t Heap::RoundUp(uint32_t size) {
  if (size == 0) size = 1;
  // 13 bytes become 16, and a request for 0 takes 8, so each block has its own address.
  return (size + kGranule - 1) / kGranule * kGranule;
}

void Heap::SetLimit(uint32_t limit_bytes) {
  if (!used_.empty()) throw std::logic_error("heap limit changed while blocks are allocated");
  // No more than lies between the heap's start and the video memory.
  limit_ = std::min(limit_bytes, memory_map::kHeapMaxEnd - start_) / kGranule * kGranule;
  free_.clear();
  if (limit_ > 0) free_[start_] = limit_;
}

std::optional<FarPtr> Heap::Allocate(uint32_t size) {
  if (size > kLargestBlock) return std::nullopt;
  const uint32_t need = RoundUp(size);
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->second < need) continue;
    const uint32_t at = it->first;
    const uint32_t rest = it->second - need;
    // Erasing ends the iterator's life, so address and remainder are read before it.
    free_.erase(it);
    if (rest > 0) free_[at + need] = rest;
    used_[at] = need;
    return FarPtr::Normalized(at);
  }
  return std::nullopt;
}

void Heap::Free(FarPtr block, uint32_t size) {
  const uint32_t at = block.Linear();
  auto it = used_.find(at);
  if (it == used_.end() || it->second != RoundUp(size)) {
    throw std::logic_error("heap block freed that was not allocated with this size");
  }
  uint32_t length = it->second;
  used_.erase(it);
  uint32_t begin = at;
  auto next = free_.find(at + length);
  if (next != free_.end()) {
    length += next->second;
    free_.erase(next);
  }
  // Only the free block just below can touch this one. Freeing 8 bytes at 1010h between 16 free at
  // 1000h and 32 at 1018h leaves 56 at 1000h.
  auto after = free_.lower_bound(begin);
  if (after != free_.begin()) {
    auto prev = std::prev(after);
    if (prev->first + prev->second == begin) {
      begin = prev->first;
      length += prev->second;
      free_.erase(prev);
    }
  }
  free_[begin] = length;
}

uint32_t Heap::LargestFreeBlock() const {
  uint32_t best = 0;
  for (const auto& [at, size] : free_) best = std::max(best, size);
  return best;
}

uint32_t Heap::FreeBytes() const {
  uint32_t total = 0;
  for (const auto& [at, size] : free_) total += size;
  return total;
}

}  // namespace vantorel::vpc
