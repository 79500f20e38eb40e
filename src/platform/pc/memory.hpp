#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/pc/far_ptr.hpp"

namespace vantorel::vpc {

// The 1 MiB real-mode address space. Reads and writes through Read*/Write*
// are what a program does; they pass the watches, which the machine uses to
// bring the tick counter up to date before a program reads it and to notice
// video memory touched while the colour adapter is displaying (snow).
// Front-ends and block copies that are not program accesses use Raw().
class Memory {
 public:
  static constexpr uint32_t kSize = 1u << 20;

  // Called before each program access that starts inside [first, last]; an
  // access that starts below the range is not seen, even where it reaches into it.
  using Watch = std::function<void(uint32_t linear, bool write)>;

  Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  uint8_t Read8(uint32_t linear);
  uint16_t Read16(uint32_t linear);
  uint32_t Read32(uint32_t linear);
  void Write8(uint32_t linear, uint8_t value);
  void Write16(uint32_t linear, uint16_t value);
  void Write32(uint32_t linear, uint32_t value);

  uint8_t Read8(FarPtr p) { return Read8(p.Linear()); }
  uint16_t Read16(FarPtr p) { return Read16(p.Linear()); }
  uint32_t Read32(FarPtr p) { return Read32(p.Linear()); }
  void Write8(FarPtr p, uint8_t v) { Write8(p.Linear(), v); }
  void Write16(FarPtr p, uint16_t v) { Write16(p.Linear(), v); }
  void Write32(FarPtr p, uint32_t v) { Write32(p.Linear(), v); }

  // A program's block move to or from [p, p + size): byte for byte what a
  // loop of Read8/Write8 does, the offset wrapping inside the segment and
  // every byte in a watched page passing the watches, but copied whole
  // where no watch lies.
  void ReadBlock(FarPtr p, std::span<uint8_t> out);
  void WriteBlock(FarPtr p, std::span<const uint8_t> in);

  // Unwatched view of [linear, linear + size); the range must lie inside 1 MiB.
  std::span<uint8_t> Raw(uint32_t linear, uint32_t size);
  std::span<const uint8_t> Raw(uint32_t linear, uint32_t size) const;

  void AddWatch(uint32_t first, uint32_t last, Watch watch);

 private:
  void Check(uint32_t linear, bool write) {
    if (watched_pages_[linear >> kPageBits]) CheckWatches(linear, write);
  }
  void CheckWatches(uint32_t linear, bool write);
  bool AnyWatchIn(uint32_t linear, uint32_t size) const;
  // Calls each(linear, done, length) for the runs of [p, p + size) that are
  // contiguous in the address space, in order.
  template <typename Each>
  static void ForEachRun(FarPtr p, size_t size, Each each);

  struct WatchRange {
    uint32_t first;
    uint32_t last;
    Watch watch;
  };
  // Every program access passes Check, most of them far from any watch:
  // a flag for each 4 KiB of the address space says whether a watch lies
  // there at all, so that only those accesses look through the watches.
  static constexpr int kPageBits = 12;
  std::vector<uint8_t> bytes_;
  std::vector<WatchRange> watches_;
  std::array<bool, (kSize >> kPageBits)> watched_pages_{};
};

}  // namespace vantorel::vpc
