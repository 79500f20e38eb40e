#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/pc/far_ptr.hpp"
#include "platform/runtime/runtime_files.hpp"

namespace vantorel::vpc {
class Runtime;
}

namespace vantorel::vlu {

// The program's checked file operations on its one untyped file of bytes.
// Errors are collected, not raised: each run-time file call leaves its
// error code pending instead of stopping the program, and the code is
// fetched (and so cleared) right after the call. Each operation answers
// false on failure and leaves no error pending; a failed open leaves the
// file closed, and after a failed block transfer DataFile is closed as well.
// Buffers are far pointers into the machine's memory.
class CheckedFiles {
 public:
  explicit CheckedFiles(vpc::Runtime& runtime) : runtime_(runtime) {}

  // Binds the file to `name` (up to 255 characters) and opens the existing
  // file with records of 1 byte, for reading and writing, so a read-only
  // file cannot be opened. True when it is open.
  bool OpenForRead(vpc::FileVar& file, std::string_view name);
  // The same for reading only: a read-only file opens, and so does a
  // program file the host is running, which no one may open for writing.
  bool OpenReadOnly(vpc::FileVar& file, std::string_view name);
  // Binds the file to `name` and creates it with records of 1 byte (an
  // existing file of that name is cut to length 0). True when it is open.
  bool OpenForWrite(vpc::FileVar& file, std::string_view name);
  // True when the file was closed without an error.
  bool CloseChecked(vpc::FileVar& file);
  // `code` := the pending error code, which is cleared. When it is not 0,
  // DataFile is closed (that close's own error cleared and ignored) and the
  // answer is true.
  bool IoFailed(uint16_t& code);
  // Reads up to `count` bytes at the current position into `buffer`; `done`
  // the number read. A short read (the end of the file) is no failure.
  bool BlockReadChecked(vpc::FileVar& file, vpc::FarPtr buffer, uint16_t count, uint16_t& done);
  // Writes `count` bytes from `buffer`; `done` the number written. True only
  // when no error occurred and all of them were written: a full disk gives
  // false although DOS reports no error.
  bool BlockWriteChecked(vpc::FileVar& file, vpc::FarPtr buffer, uint16_t count, uint16_t& done);
  // The 16-bit sum of the `count` (at least 1) bytes at `buffer`, less the
  // two bytes of `stored`, wrapping at 65,536. A buffer that ends with the
  // stored sum of what precedes it gives that sum again.
  uint16_t FileCheckSum(vpc::FarPtr buffer, uint16_t count, uint16_t stored);
  // The `count` bytes at `buffer`, for the record a block read filled or a
  // block write is to take. The buffer must lie inside the first megabyte.
  std::span<uint8_t> BufferBytes(vpc::FarPtr buffer, uint16_t count);

  vpc::FileVar data_file;      // DataFile: the program's one file; one is open at a time
  uint16_t io_code = 0;        // IoCode: the error of the last failed block transfer
  uint16_t transfer_size = 0;  // TransferSize: the byte count for the caller's next transfer
  uint16_t bytes_done = 0;     // BytesDone: the bytes the last block transfer really moved

 private:
  vpc::RuntimeFiles& files();
  bool OpenExisting(vpc::FileVar& file, std::string_view name, uint8_t mode);

  vpc::Runtime& runtime_;
};

}  // namespace vantorel::vlu
