/*
 * Keeps a ring of key words whose pointers and contents live in the machine's memory, so a program
 * that writes there changes what these methods see. Enqueue stores at the tail, Peek and Dequeue
 * read at the head, and equal pointers mean empty. PowerOn must come first, as it sets the bounds
 * at which the others wrap.
 */
#include "platform/pc/key_buffer.hpp"

#include "platform/pc/memory.hpp"

namespace vantorel::vpc {

void KeyBuffer::PowerOn() {
  memory_.Write16(bda::kKeyBufferStart, 0x1E);
  // The end is exclusive: 1Eh to 3Eh is 32 bytes, or 16 slots.
  memory_.Write16(bda::kKeyBufferEnd, 0x3E);
  memory_.Write16(bda::kKeyBufferHead, 0x1E);
  memory_.Write16(bda::kKeyBufferTail, 0x1E);
}

bool KeyBuffer::Enqueue(uint16_t word) {
  const uint16_t tail = bios_.Word(bda::kKeyBufferTail);
  auto next = static_cast<uint16_t>(tail + 2);
  if (next >= bios_.Word(bda::kKeyBufferEnd)) next = bios_.Word(bda::kKeyBufferStart);
  // With the head at 1Eh and the tail at 3Ch, 15 words wait; the next tail wraps to 1Eh and the
  // word is refused.
  if (next == bios_.Word(bda::kKeyBufferHead)) return false;
  bios_.SetWord(bda::kBase + tail, word);
  bios_.SetWord(bda::kKeyBufferTail, next);
  return true;
}

std::optional<uint16_t> KeyBuffer::Peek() const {
  const uint16_t head = bios_.Word(bda::kKeyBufferHead);
  if (head == bios_.Word(bda::kKeyBufferTail)) return std::nullopt;
  return bios_.Word(bda::kBase + head);
}

std::optional<uint16_t> KeyBuffer::Dequeue() {
  const std::optional<uint16_t> word = Peek();
  if (!word) return word;
  auto head = static_cast<uint16_t>(bios_.Word(bda::kKeyBufferHead) + 2);
  if (head >= bios_.Word(bda::kKeyBufferEnd)) head = bios_.Word(bda::kKeyBufferStart);
  bios_.SetWord(bda::kKeyBufferHead, head);
  return word;
}

void KeyBuffer::Empty() {
  bios_.SetWord(bda::kKeyBufferHead, bios_.Word(bda::kKeyBufferStart));
  bios_.SetWord(bda::kKeyBufferTail, bios_.Word(bda::kKeyBufferStart));
}

std::vector<uint16_t> KeyBuffer::Words() const {
  std::vector<uint16_t> words;
  uint16_t at = bios_.Word(bda::kKeyBufferHead);
  const uint16_t tail = bios_.Word(bda::kKeyBufferTail);
  // Bounded by the buffer's size, in case a program left the pointers in disorder.
  for (int i = 0; i < 16 && at != tail; ++i) {
    words.push_back(bios_.Word(bda::kBase + at));
    at = static_cast<uint16_t>(at + 2);
    if (at >= bios_.Word(bda::kKeyBufferEnd)) at = bios_.Word(bda::kKeyBufferStart);
  }
  return words;
}

}  // namespace vantorel::vpc
