#pragma once

#include <cstdint>
#include <string_view>

namespace vantorel::vlu {

class MessageBox;
class ProgramEnd;

// The RAM command's fatal errors, by code 1..5. The copy itself raises only
// kRamTransferError; the other texts belong to the same table.
inline constexpr uint8_t kRamTransferError = 3;

// The text of `code`; empty for a code outside the table.
[[nodiscard]] std::string_view RamErrorText(uint8_t code);

// The product line and the text of `code` in the press-any-key box, then
// the orderly end.
[[noreturn]] void RamError(MessageBox& messages, ProgramEnd& end, uint8_t code);

}  // namespace vantorel::vlu
