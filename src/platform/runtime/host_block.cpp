/*
 * Keeps each block's size in step with the count in its HostMemory; a move leaves that count
 * alone, since the bytes only change owner.
 */
#include "platform/runtime/host_block.hpp"

#include <utility>

#include "platform/runtime/host_memory.hpp"

namespace vantorel::vpc {

HostBlock::HostBlock(HostBlock&& other) noexcept
    : memory_(other.memory_), bytes_(std::move(other.bytes_)) {
  other.bytes_.clear();
}

HostBlock& HostBlock::operator=(HostBlock&& other) noexcept {
  if (this != &other) {
    Free();
    memory_ = other.memory_;
    bytes_ = std::move(other.bytes_);
    other.bytes_.clear();
  }
  return *this;
}

bool HostBlock::Grow(size_t bytes) {
  // Testing bytes against the limit first keeps the subtraction from wrapping below zero.
  if (bytes > memory_->limit_ || memory_->in_use_ > memory_->limit_ - bytes) return false;
  // Resized before counting, so a failed allocation leaves the count right.
  bytes_.resize(bytes_.size() + bytes);
  memory_->in_use_ += bytes;
  return true;
}

void HostBlock::Free() {
  memory_->in_use_ -= bytes_.size();
  bytes_.clear();
  bytes_.shrink_to_fit();
}

}  // namespace vantorel::vpc
