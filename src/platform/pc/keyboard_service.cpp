/*
 * Answers INT 16h by dispatching on AH and leaving the results in the caller's registers. ReadKey
 * and KeyWaiting apply the same filter to the same buffer, so a word reported as waiting is one
 * that the matching read accepts. Shift states come straight from the data area, where the
 * interrupt handler keeps them.
 */
#include "platform/pc/keyboard_service.hpp"

#include <cstdint>
#include <optional>

#include "platform/pc/bios_functions.hpp"
#include "platform/pc/bios_key_words.hpp"
#include "platform/pc/key_buffer.hpp"
#include "platform/pc/keyboard_bits.hpp"
#include "platform/pc/pc.hpp"

namespace vantorel::vpc {

using key_words::CompatibleWord;
using key_words::ExtendedWord;

KeyboardService::KeyboardService(Pc& pc, KeyBuffer& buffer)
    : pc_(pc), buffer_(buffer), bios_(pc.memory()) {}

void KeyboardService::Handle(Registers& r) {
  switch (r.ah()) {
    case bios_fn::kReadKey:
    case bios_fn::kReadKeyExtended:
      return ReadKey(r, r.ah() == bios_fn::kReadKey);
    case bios_fn::kKeyWaiting:
    case bios_fn::kKeyWaitingExtended:
      return KeyWaiting(r, r.ah() == bios_fn::kKeyWaiting);
    case bios_fn::kShiftState:
      return ShiftState(r);
    case bios_fn::kExtendedShiftState:
      return ExtendedShiftState(r);
    case bios_fn::kStoreKey:
      return StoreKey(r);
    // An unknown function leaves the registers as they were.
    default:
      return;
  }
}

void KeyboardService::ReadKey(Registers& r, bool compatible) {
  for (;;) {
    // The word leaves the buffer before it is filtered, so one skipped by the compatible read is
    // gone for the extended read too.
    if (auto w = buffer_.Dequeue()) {
      const std::optional<uint16_t> word = compatible ? CompatibleWord(*w) : ExtendedWord(*w);
      if (!word) continue;  // a key this function does not know: skipped
      r.ax = *word;
      return;
    }
    pc_.WaitForEvent();
  }
}

void KeyboardService::KeyWaiting(Registers& r, bool compatible) {
  for (;;) {
    const std::optional<uint16_t> w = buffer_.Peek();
    // Tests for presence, not value: the word 0000h that Ctrl-Break stores is not taken for an
    // empty buffer.
    if (!w) {
      r.set_zero(true);
      pc_.PollFoundNothing();
      return;
    }
    const std::optional<uint16_t> word = compatible ? CompatibleWord(*w) : ExtendedWord(*w);
    if (!word) {
      buffer_.Dequeue();  // removed, as the read would skip it
      continue;
    }
    r.ax = *word;
    r.set_zero(false);
    pc_.PollFoundSomething();
    return;
  }
}

void KeyboardService::ShiftState(Registers& r) const {
  r.set_al(bios_.Byte(bda::kShiftFlags));
}

void KeyboardService::ExtendedShiftState(Registers& r) const {
  using namespace kbd;
  // AH: bit 0 left Ctrl, 1 left Alt, 2 right Ctrl, 3 right Alt, 4-6 the
  // lock keys held, 7 SysReq held.
  const uint8_t held = bios_.Byte(bda::kShiftFlags2);
  const uint8_t flags3 = bios_.Byte(bda::kKeyboardFlags3);
  r.set_al(bios_.Byte(bda::kShiftFlags));
  // Mask 73h drops the Insert-held bit, whose place SysReq takes: 04h shifted by 5 is 80h. Left
  // Ctrl and SysReq held (05h) give 01h | 80h = 81h.
  r.set_ah(static_cast<uint8_t>((held & 0x73) | ((held & kSysReqDown) << 5) |
                                (flags3 & (kRightCtrlDown | kRightAltDown))));
}

void KeyboardService::StoreKey(Registers& r) {
  // A full buffer is reported as AL = 1, where the interrupt handler would beep.
  r.set_al(buffer_.Enqueue(r.cx) ? 0 : 1);
}

}  // namespace vantorel::vpc
