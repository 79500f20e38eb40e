/*
 * Keeps the armed faults, the room left on each drive and the hold on saves. File calls ask Take
 * before they act and report what they wrote to UseRoom; Clear disarms all three.
 */
#include "platform/dos/dos_faults.hpp"

#include <time.h>
#include <unistd.h>

#include "platform/dos/dos_names.hpp"

namespace vantorel::vpc {
namespace {

bool PathMatches(std::string_view pattern, std::string_view dos_path) {
  if (pattern.find_first_of(":\\") != std::string_view::npos) {
    return WildcardMatches(pattern, dos_path);
  }
  const size_t slash = dos_path.rfind('\\');
  return WildcardMatches(pattern,
                         slash == std::string_view::npos ? dos_path : dos_path.substr(slash + 1));
}

}  // namespace

// Slashes become backslashes here, because PathMatches looks for a backslash to tell a full path
// from a bare name.
void DosFaults::FailNext(DosOperation op, std::string_view pattern, uint16_t error) {
  std::string normal(pattern);
  for (char& c : normal) {
    if (c == '/') c = '\\';
  }
  faults_.push_back(Fault{op, std::move(normal), error});
}

// The first match in arming order is erased before its error is returned, so arming the same fault
// twice fails two operations.
uint16_t DosFaults::Take(DosOperation op, std::string_view dos_path) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op == op && PathMatches(it->pattern, dos_path)) {
      const uint16_t error = it->error;
      faults_.erase(it);
      return error;
    }
  }
  return 0;
}

void DosFaults::FillDriveAfter(int drive, uint32_t bytes) {
  room_.at(static_cast<size_t>(drive)) = bytes;
}

void DosFaults::UseRoom(int drive, uint32_t bytes) {
  std::optional<uint32_t>& room = room_.at(static_cast<size_t>(drive));
  // Stops at zero: the subtraction is unsigned and would otherwise wrap to a huge room.
  if (room) *room = bytes >= *room ? 0 : *room - bytes;
}

void DosFaults::WaitWhileHeld() const {
  if (hold_path_.empty()) return;
  constexpr int kMaxWaits = 30'000;  // of 2 ms each
  const timespec pause{0, 2'000'000};
  for (int i = 0; i < kMaxWaits && access(hold_path_.c_str(), F_OK) == 0; ++i) {
    nanosleep(&pause, nullptr);
  }
}

void DosFaults::Clear() {
  faults_.clear();
  room_.fill(std::nullopt);
  hold_path_.clear();
}

}  // namespace vantorel::vpc
