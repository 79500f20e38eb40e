#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "records/comm_record.hpp"

namespace vantorel::link {

// The Instructor's record as it publishes it for one connection, in memory
// that the daemon writes and the utility only reads: the identifier the
// user procedure answers to, how many of that connection's hand-backs the
// Instructor has applied, and the record. A write is framed by a sequence
// counter that is odd while it is under way, so a reader that overlapped a
// write sees the counter change and reads again. Every word is an atomic,
// so that the overlap is no data race, and all of them lock-free, so that
// they work the same between two processes.
inline constexpr size_t kSharedRecordWords = (records::kCommRecordLength + 7) / 8;
// The first word of a page the daemon has set up: "VLREC1" in its bytes,
// the 1 the layout's number.
inline constexpr uint64_t kSharedRecordMagic = 0x3143'4552'4C56ull;

struct SharedRecordPage {
  std::atomic<uint64_t> magic{0};
  std::atomic<uint64_t> sequence{0};
  std::atomic<uint64_t> id{0};
  std::atomic<uint64_t> hand_backs{0};
  std::array<std::atomic<uint64_t>, kSharedRecordWords> record{};
};
static_assert(std::atomic<uint64_t>::is_always_lock_free);
static_assert(sizeof(SharedRecordPage) == (4 + kSharedRecordWords) * 8);

// One consistent reading of a page.
struct SharedRecord {
  uint16_t id = 0;
  uint64_t hand_backs = 0;
  records::CommRecordBytes record{};

  bool operator==(const SharedRecord&) const = default;
};

// Writes `shared` into `page`. There is one writer of a page (the daemon's
// one thread); readers may read at any time.
void PublishSharedRecord(SharedRecordPage& page, const SharedRecord& shared);

// How many times a reader tries before it gives up.
inline constexpr int kSharedRecordReadAttempts = 1000;

// A reading that no write overlapped, or nothing when every attempt met a
// write under way (a writer stopped half way through, as a killed daemon
// leaves its page) or the page holds what no writer of this layout writes.
std::optional<SharedRecord> ReadSharedRecord(const SharedRecordPage& page,
                                             int attempts = kSharedRecordReadAttempts);

}  // namespace vantorel::link
