/*
 * Reads a file whole or fails, never handing back a part of it. ReadRegularFile checks kind and
 * size on the open descriptor, then leaves the reading to ReadAtMost, which applies the limit
 * again to the bytes that really arrive.
 */
#include "base/bounded_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/unique_fd.hpp"

namespace vantorel::base {

Result<std::string, FileReadFailure> ReadAtMost(int fd, size_t max_bytes) {
  using Reason = FileReadFailure::Reason;
  std::string bytes;
  // One byte past the limit tells a file of exactly `max_bytes` from a
  // larger one.
  const size_t wanted = max_bytes + 1;
  char buffer[16384];
  while (bytes.size() < wanted) {
    const size_t ask = std::min(sizeof buffer, wanted - bytes.size());
    const ssize_t n = read(fd, buffer, ask);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(FileReadFailure{Reason::kReadError, errno, 0});
    }
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  // Reached only with max_bytes + 1 bytes in hand: for a limit of 10, ten bytes and then the end
  // return above, while an eleventh leads here.
  return Fail(FileReadFailure{Reason::kTooLarge, 0, 0});
}

Result<std::string, FileReadFailure> ReadRegularFile(const std::string& path, size_t max_bytes) {
  using Reason = FileReadFailure::Reason;
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return Fail(FileReadFailure{Reason::kNotOpened, errno, 0});
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) return Fail(FileReadFailure{Reason::kReadError, errno, 0});
  const auto type = static_cast<uint32_t>(st.st_mode & S_IFMT);
  if (S_ISDIR(st.st_mode)) return Fail(FileReadFailure{Reason::kFolder, 0, type});
  if (!S_ISREG(st.st_mode)) return Fail(FileReadFailure{Reason::kNotRegularFile, 0, type});
  // st_size is signed, so the cast is reached only for sizes of zero or more.
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > max_bytes) {
    return Fail(FileReadFailure{Reason::kTooLarge, 0, type});
  }
  return ReadAtMost(fd.get(), max_bytes);
}

}  // namespace vantorel::base
