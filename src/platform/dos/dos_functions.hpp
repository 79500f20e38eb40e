#pragma once

#include <cstdint>

// The interrupt 21h functions this DOS offers, by the number a program puts
// in AH. The subfunction, where there is one, goes in AL.
namespace vantorel::vpc::dos_fn {

inline constexpr uint8_t kDosInterrupt = 0x21;

inline constexpr uint8_t kSelectDrive = 0x0E;   // DL = drive; AL := drive letters
inline constexpr uint8_t kCurrentDrive = 0x19;  // AL := drive (0 = A:)
inline constexpr uint8_t kSetDta = 0x1A;        // DS:DX = disk transfer area
inline constexpr uint8_t kGetDta = 0x2F;        // ES:BX := disk transfer area
inline constexpr uint8_t kBreakCheck = 0x33;    // AL = 0 get, 1 set, 2 exchange, 5 boot drive
inline constexpr uint8_t kFreeSpace = 0x36;     // DL = drive (0 = current)
inline constexpr uint8_t kCreate = 0x3C;        // DS:DX = name, CX = attributes
inline constexpr uint8_t kOpen = 0x3D;          // DS:DX = name, AL = access mode
inline constexpr uint8_t kClose = 0x3E;         // BX = handle
inline constexpr uint8_t kRead = 0x3F;          // BX = handle, CX = count, DS:DX = buffer
inline constexpr uint8_t kWrite = 0x40;         // BX = handle, CX = count, DS:DX = buffer
inline constexpr uint8_t kDelete = 0x41;        // DS:DX = name
inline constexpr uint8_t kSeek = 0x42;          // BX = handle, AL = origin, CX:DX = offset
inline constexpr uint8_t kAttributes = 0x43;    // AL = 0 get, 1 set (CX)
inline constexpr uint8_t kFindFirst = 0x4E;     // DS:DX = mask, CX = attributes
inline constexpr uint8_t kFindNext = 0x4F;      // on the disk transfer area's search
inline constexpr uint8_t kFileStamp = 0x57;     // BX = handle, AL = 0 get, 1 set (CX time, DX date)
// This DOS's own: AL = 0 holds the file open on BX (AX := the hold), AL = 1
// gives hold BX up.
inline constexpr uint8_t kFileHold = 0xE0;

// The subfunctions, in AL.
inline constexpr uint8_t kGet = 0x00;        // kBreakCheck, kAttributes, kFileStamp
inline constexpr uint8_t kSet = 0x01;        // kBreakCheck, kAttributes, kFileStamp
inline constexpr uint8_t kExchange = 0x02;   // kBreakCheck: the setting given for DL's
inline constexpr uint8_t kBootDrive = 0x05;  // kBreakCheck: DL := the drive booted from (1 = A:)
inline constexpr uint8_t kHold = 0x00;       // kFileHold
inline constexpr uint8_t kRelease = 0x01;    // kFileHold

// AX for `function` with subfunction `al`.
constexpr uint16_t Ax(uint8_t function, uint8_t al = 0) {
  return static_cast<uint16_t>(function << 8 | al);
}

}  // namespace vantorel::vpc::dos_fn
