#pragma once

#include <cstdint>
#include <ctime>

namespace vantorel::vpc {

// A file's date and time as DOS keeps them, in local time.
// time: bits 15-11 hour, 10-5 minute, 4-0 seconds / 2.
// date: bits 15-9 year - 1980, 8-5 month, 4-0 day.
struct DosStamp {
  uint16_t time = 0;
  uint16_t date = 0;
  friend bool operator==(DosStamp, DosStamp) = default;
};

// The stamp of a host time. DOS counts seconds in twos, so an odd second is
// rounded down; a time before 1980 gives 1 January 1980, 00:00:00, and one
// after 2107 the last stamp DOS can hold.
DosStamp PackDosStamp(std::time_t when);
// The host time a stamp stands for (fields out of range are carried over, as
// the C library does with a calendar time).
std::time_t UnpackDosStamp(DosStamp stamp);

}  // namespace vantorel::vpc
