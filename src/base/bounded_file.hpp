#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/result.hpp"

namespace vantorel::base {

// Why a file was not read whole.
struct FileReadFailure {
  enum class Reason : uint8_t {
    kNotOpened,       // open() failed: `error_number` says why
    kFolder,          // the path names a folder
    kNotRegularFile,  // a FIFO, a device or a socket: `file_type` says which
    kTooLarge,        // more than the bytes allowed
    kReadError,       // read() failed: `error_number` says why
  };
  Reason reason = Reason::kNotOpened;
  int error_number = 0;
  uint32_t file_type = 0;  // st_mode & S_IFMT
};

// The bytes of the regular file at `path`, when it holds at most
// `max_bytes`. The file is opened without blocking, since opening a FIFO
// would otherwise wait for a writer for ever, and its kind and size are
// those of the opened descriptor, so that a name swapped meanwhile cannot
// slip past the check.
Result<std::string, FileReadFailure> ReadRegularFile(const std::string& path, size_t max_bytes);

// `fd` read to its end, but never more than `max_bytes` + 1 bytes: a file
// may grow after its size was looked at, and a device may have no end.
// Fails with kTooLarge when there is more than `max_bytes`.
Result<std::string, FileReadFailure> ReadAtMost(int fd, size_t max_bytes);

}  // namespace vantorel::base
