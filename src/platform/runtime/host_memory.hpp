#pragma once

#include <cstdint>

#include "platform/runtime/host_block.hpp"

namespace vantorel::vpc {

// Memory the machine lends from the host, in blocks (HostBlock), for data
// too large for the PC's first megabyte, such as the image of a native
// program file of several megabytes. Every block counts against a limit (the machine setting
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

}  // namespace vantorel::vpc
