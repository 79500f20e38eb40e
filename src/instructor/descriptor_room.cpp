/*
 * Fits the number of connections to the process's limit of open files, raising the soft limit only
 * when it is too low.
 */
#include "instructor/descriptor_room.hpp"

#include <sys/resource.h>

#include <algorithm>

namespace vantorel::vli {

size_t RoomForConnections(size_t wanted) {
  const rlim_t needed = static_cast<rlim_t>(wanted + kOwnDescriptors);
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
    // Refused, the old limit stands and fewer connections are taken.
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed)
    return std::max<size_t>(wanted, 1);
  const size_t open_files = static_cast<size_t>(limit.rlim_cur);
  // With 2000 wanted and a hard limit of 1024, 1024 - 16 leaves 1008; the test before subtracting
  // keeps the unsigned result from wrapping.
  return open_files > kOwnDescriptors + 1 ? open_files - kOwnDescriptors : 1;
}

}  // namespace vantorel::vli
