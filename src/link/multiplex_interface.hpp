#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The multiplex interface of interrupt 2Fh through which a program reaches
// the resident Instructor: AX = 5453h, the function in BX.
namespace vantorel::multiplex {
inline constexpr uint16_t kInterfaceAx = 0x5453;
inline constexpr uint16_t kInstallCheck = 0x00;
inline constexpr uint16_t kEnable = 0x10;
inline constexpr uint16_t kDisable = 0x11;
inline constexpr uint16_t kCallUser = 0x20;
// The installation check's answer when a program of that identity is resident.
inline constexpr uint16_t kResident = 0xFFFF;
inline constexpr size_t kIdentityLength = 8;
using Identity = std::array<uint8_t, kIdentityLength>;
// The identity the Instructor registers under.
inline constexpr Identity kInstructorIdentity = {'V', 'A', 'N', 'T', 'O', 'R', 'E', 'L'};
// The status of a call to a resident program that did not answer in time or
// whose link broke.
inline constexpr uint16_t kLinkFailed = 0x0001;
}  // namespace vantorel::multiplex
