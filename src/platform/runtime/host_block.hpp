#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vantorel::vpc {

class HostMemory;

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

}  // namespace vantorel::vpc
