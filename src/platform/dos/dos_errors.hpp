#pragma once

#include <cstdint>

namespace vantorel::vpc::dos_error {

// The error codes DOS answers in AX with the carry flag set.
inline constexpr uint16_t kInvalidFunction = 0x01;
inline constexpr uint16_t kFileNotFound = 0x02;
inline constexpr uint16_t kPathNotFound = 0x03;
inline constexpr uint16_t kTooManyOpenFiles = 0x04;
inline constexpr uint16_t kAccessDenied = 0x05;
inline constexpr uint16_t kInvalidHandle = 0x06;
inline constexpr uint16_t kInvalidAccessCode = 0x0C;
inline constexpr uint16_t kInvalidDrive = 0x0F;
inline constexpr uint16_t kNoMoreFiles = 0x12;
inline constexpr uint16_t kWriteFault = 0x1D;
inline constexpr uint16_t kReadFault = 0x1E;
inline constexpr uint16_t kSharingViolation = 0x20;

}  // namespace vantorel::vpc::dos_error
