#include "link/shared_record.hpp"

#include <cstring>
#include <thread>

namespace vantorel::link {
namespace {

using Words = std::array<uint64_t, kSharedRecordWords>;

// A write takes about a microsecond; a reader that meets one spins that
// long and then lets the writer's thread run.
constexpr int kSpinsBeforeYield = 64;

void Relax(int attempt) {
  if (attempt < kSpinsBeforeYield) return;
  std::this_thread::yield();
}

}  // namespace

void PublishSharedRecord(SharedRecordPage& page, const SharedRecord& shared) {
  Words words{};
  std::memcpy(words.data(), shared.record.data(), shared.record.size());
  const uint64_t sequence = page.sequence.load(std::memory_order_relaxed);
  page.sequence.store(sequence + 1, std::memory_order_relaxed);
  // The odd count is seen before any of the words below change.
  std::atomic_thread_fence(std::memory_order_release);
  page.id.store(shared.id, std::memory_order_relaxed);
  page.hand_backs.store(shared.hand_backs, std::memory_order_relaxed);
  for (size_t i = 0; i < words.size(); ++i) {
    page.record[i].store(words[i], std::memory_order_relaxed);
  }
  // The even count is seen only after all of them.
  page.sequence.store(sequence + 2, std::memory_order_release);
}

std::optional<SharedRecord> ReadSharedRecord(const SharedRecordPage& page, int attempts) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const uint64_t before = page.sequence.load(std::memory_order_acquire);
    if (before % 2 != 0) {
      Relax(attempt);
      continue;
    }
    const uint64_t id = page.id.load(std::memory_order_relaxed);
    const uint64_t hand_backs = page.hand_backs.load(std::memory_order_relaxed);
    Words words{};
    for (size_t i = 0; i < words.size(); ++i) {
      words[i] = page.record[i].load(std::memory_order_relaxed);
    }
    // The words are read before the count is looked at again: an unchanged
    // count means no write began while they were read.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (page.sequence.load(std::memory_order_relaxed) != before) {
      Relax(attempt);
      continue;
    }
    if (id > UINT16_MAX) return std::nullopt;
    SharedRecord shared;
    shared.id = static_cast<uint16_t>(id);
    shared.hand_backs = hand_backs;
    std::memcpy(shared.record.data(), words.data(), shared.record.size());
    return shared;
  }
  return std::nullopt;
}

}  // namespace vantorel::link
