// Placeholder: the BIOS keyboard handler is being written.
#include "platform/keyboard.hpp"

#include "platform/bios_data_area.hpp"
#include "platform/machine.hpp"

namespace vpc {

Keyboard::Keyboard(Machine& machine) : machine_(machine) {}

void Keyboard::PowerOn() {
  Memory& m = machine_.memory();
  // The buffer pointers are offsets from segment 0040h. The end, 0x3E, lies just past the last of
  // 16 words, and equal head and tail mean an empty buffer.
  m.Write16(bda::kKeyBufferStart, 0x1E);
  m.Write16(bda::kKeyBufferEnd, 0x3E);
  m.Write16(bda::kKeyBufferHead, 0x1E);
  m.Write16(bda::kKeyBufferTail, 0x1E);
}

void Keyboard::Install() {
  // Both handlers hold `this`, so the keyboard must stay in place for as long as they are
  // installed.
  machine_.interrupts().Set(0x09, [this](Registers& r) { BiosKeyboardInterrupt(r); });
  machine_.interrupts().Set(0x16, [this](Registers& r) { BiosKeyboardService(r); });
}

void Keyboard::Deliver(const KeyEvent& event) {
  // The port must hold the byte before the interrupt is raised, so that a handler reading it gets
  // this key. Bit 7 marks a release: scan 0x1E gives 0x1E when pressed and 0x9E when let go.
  data_port_ = static_cast<uint8_t>(event.scan | (event.release ? 0x80 : 0));
  machine_.RaiseHardware(0x09);
}

uint8_t Keyboard::ReadDataPort() { return data_port_; }
// The reply takes the place of the last scan code, so the next read gets it: writing 0xED leaves
// 0xFA, writing 0xEC leaves 0xFE.
void Keyboard::WriteDataPort(uint8_t value) { data_port_ = value >= 0xED ? 0xFA : 0xFE; }

void Keyboard::BiosKeyboardInterrupt(Registers&) {}

void Keyboard::BiosKeyboardService(Registers& r) {
  switch (r.ah()) {
    case 0x00:
      for (;;) {
        if (auto w = Dequeue()) {
          r.ax = *w;
          return;
        }
        // An event need not bring a key, so the buffer is tried again after each wait.
        machine_.WaitForEvent();
      }
    case 0x01:
      // The key stays in the buffer for a later read; a clear zero flag tells the caller that AX
      // holds it.
      if (auto w = Peek()) {
        r.ax = *w;
        r.set_zero(false);
        machine_.PollFoundSomething();
      } else {
        r.set_zero(true);
        machine_.PollFoundNothing();
      }
      return;
    default:
      return;
  }
}

bool Keyboard::Enqueue(uint16_t word) {
  auto raw = machine_.memory().Raw(bda::kBase, 0x100);
  auto get16 = [&](uint32_t at) { return static_cast<uint16_t>(raw[at - bda::kBase] | (raw[at - bda::kBase + 1] << 8)); };
  const uint16_t tail = get16(bda::kKeyBufferTail);
  uint16_t next = static_cast<uint16_t>(tail + 2);
  // The buffer is a ring: from 0x3C the next place would be 0x3E, the end, so it wraps to 0x1E.
  if (next >= get16(bda::kKeyBufferEnd)) next = get16(bda::kKeyBufferStart);
  // One word always stays free, because a full ring would otherwise look empty. So 16 words hold
  // 15 keys, and a further one is refused with nothing changed.
  if (next == get16(bda::kKeyBufferHead)) return false;
  raw[tail] = static_cast<uint8_t>(word);
  raw[tail + 1] = static_cast<uint8_t>(word >> 8);
  // The tail moves only after the word is stored, low byte first like the word itself.
  raw[bda::kKeyBufferTail - bda::kBase] = static_cast<uint8_t>(next);
  raw[bda::kKeyBufferTail - bda::kBase + 1] = static_cast<uint8_t>(next >> 8);
  return true;
}

std::optional<uint16_t> Keyboard::Peek() {
  auto raw = machine_.memory().Raw(bda::kBase, 0x100);
  auto get16 = [&](uint32_t at) { return static_cast<uint16_t>(raw[at - bda::kBase] | (raw[at - bda::kBase + 1] << 8)); };
  const uint16_t head = get16(bda::kKeyBufferHead);
  if (head == get16(bda::kKeyBufferTail)) return std::nullopt;
  return static_cast<uint16_t>(raw[head] | (raw[head + 1] << 8));
}

std::optional<uint16_t> Keyboard::Dequeue() {
  auto w = Peek();
  if (!w) return w;
  auto raw = machine_.memory().Raw(bda::kBase, 0x100);
  auto get16 = [&](uint32_t at) { return static_cast<uint16_t>(raw[at - bda::kBase] | (raw[at - bda::kBase + 1] << 8)); };
  // Taking a key only moves the head, with the same wrap as in Enqueue; the word itself stays in
  // memory until overwritten.
  uint16_t head = static_cast<uint16_t>(get16(bda::kKeyBufferHead) + 2);
  if (head >= get16(bda::kKeyBufferEnd)) head = get16(bda::kKeyBufferStart);
  raw[bda::kKeyBufferHead - bda::kBase] = static_cast<uint8_t>(head);
  raw[bda::kKeyBufferHead - bda::kBase + 1] = static_cast<uint8_t>(head >> 8);
  return w;
}

std::vector<uint16_t> Keyboard::BufferedWords() { return {}; }

}  // namespace vpc
