#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantorel::vlu {

// The name of a key that may be one of the Instructor's hot keys, by its
// set-1 scan code: the 44 letter, digit and punctuation keys of the main
// block ("1" .. "=", "Q" .. "]", "A" .. ";", "Z" .. "/") and F1 to F10, 54 in all.
// Nothing for every other code.
std::optional<std::string_view> HotKeyName(uint8_t scan);
// A code 1..101 that is no hot key (Esc, Backspace, Tab, Enter, the shift
// keys, the space bar, the lock keys, the keypad and the keys beyond):
// refused with the low beep. Codes 0 and 102..127 are neither named nor
// refused; they are passed over without a sound.
bool IsRefusedHotKey(uint8_t scan);

}  // namespace vantorel::vlu
