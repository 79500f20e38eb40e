#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pc/bios_data_area.hpp"

namespace vantorel::vpc {

class Memory;

// The BIOS's buffer of typed keys at 0040:001Eh: key words (scan code high,
// character low) in a ring between the head and tail pointers of the data
// area, which are offsets in segment 0040h as on a PC. It holds 15 keys: one
// slot stays free, so that a full ring is told from an empty one.
class KeyBuffer {
 public:
  static constexpr int kKeys = 15;

  explicit KeyBuffer(Memory& memory) : memory_(memory), bios_(memory) {}

  // The pointers set for an empty buffer at 0040:001Eh-003Dh.
  void PowerOn();

  // False, the word dropped, when the buffer is full.
  bool Enqueue(uint16_t word);
  std::optional<uint16_t> Peek() const;
  std::optional<uint16_t> Dequeue();
  void Empty();

  // The words waiting, oldest first.
  std::vector<uint16_t> Words() const;

 private:
  Memory& memory_;
  bda::BiosData bios_;
};

}  // namespace vantorel::vpc
