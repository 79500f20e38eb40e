#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vpc {

// Memory the machine lends from the host for data too large for the PC's
// first megabyte, such as the image of a native program file of several
// megabytes. Every block counts against a limit (the machine setting
// VANTOREL_HOST_MEMORY), so running out of it is a path a program meets and
// a test can reach, as with the heap.
class HostMemory {
 public:
  static constexpr uint64_t kDefaultLimit = uint64_t{64} << 20;

  explicit HostMemory(uint64_t limit = kDefaultLimit) : limit_(limit) {}
  HostMemory(const HostMemory&) = delete;
  HostMemory& operator=(const HostMemory&) = delete;

  uint64_t Limit() const { return limit_; }
  void SetLimit(uint64_t limit) { limit_ = limit; }
  // The bytes the blocks hold now.
  uint64_t InUse() const { return in_use_; }

 private:
  friend class HostBlock;
  uint64_t limit_;
  uint64_t in_use_ = 0;
};

// One block of host memory; its bytes go back to the memory when the block
// is freed or destroyed.
class HostBlock {
 public:
  explicit HostBlock(HostMemory& memory) : memory_(&memory) {}
  ~HostBlock() { Free(); }
  HostBlock(HostBlock&& other) noexcept;
  HostBlock& operator=(HostBlock&& other) noexcept;
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;

  // Adds `bytes` zero bytes at the end; false, the block as it was, when
  // the memory's limit would be passed.
  [[nodiscard]] bool Grow(size_t bytes);
  void Free();

  std::span<uint8_t> bytes() { return bytes_; }
  std::span<const uint8_t> bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  HostMemory* memory_;
  std::vector<uint8_t> bytes_;
};

}  // namespace vpc
