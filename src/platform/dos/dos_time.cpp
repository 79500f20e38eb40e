/*
 * Converts between host times and the packed DOS pair. Packing clamps to 1980 through 2107, the
 * span of a seven-bit year, and does so before calling Pack, which shifts its arguments into place
 * without checking them.
 */
#include "platform/dos/dos_time.hpp"

namespace vantorel::vpc {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = kFirstYear + 127;

// 13:45:31 on 5 March 2024 gives time 6DAFh (31 seconds kept as 15) and date 5865h.
DosStamp Pack(int year, int month, int day, int hour, int minute, int second) {
  DosStamp stamp;
  stamp.time = static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  stamp.date = static_cast<uint16_t>(((year - kFirstYear) << 9) | (month << 5) | day);
  return stamp;
}

}  // namespace

DosStamp PackDosStamp(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return Pack(kFirstYear, 1, 1, 0, 0, 0);
  const int year = local.tm_year + 1900;
  if (year < kFirstYear) return Pack(kFirstYear, 1, 1, 0, 0, 0);
  if (year > kLastYear) return Pack(kLastYear, 12, 31, 23, 59, 58);
  // A leap second (60) is kept as 58, the last even second of the minute.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return Pack(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second);
}

std::time_t UnpackDosStamp(DosStamp stamp) {
  std::tm local{};
  // A date of 0 gives month -1 and day 0, which mktime carries back to 30 November 1979.
  local.tm_year = kFirstYear + (stamp.date >> 9) - 1900;
  local.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  local.tm_mday = stamp.date & 0x1F;
  local.tm_hour = stamp.time >> 11;
  local.tm_min = (stamp.time >> 5) & 0x3F;
  local.tm_sec = (stamp.time & 0x1F) * 2;
  local.tm_isdst = -1;  // let the C library decide for that day
  return std::mktime(&local);
}

}  // namespace vantorel::vpc
