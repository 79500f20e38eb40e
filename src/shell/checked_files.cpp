/*
 * Turns the run-time's file calls into yes-or-no answers. The two ways of opening an existing file
 * differ only in the access mode they hand to one shared routine, and block reads and writes both
 * pass through IoFailed, which keeps their error in io_code. The checksum and the byte view work
 * on buffers in the machine's memory and touch no file.
 */
#include "shell/checked_files.hpp"

#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"

namespace vantorel::vlu {
namespace {

constexpr uint16_t kRecordSize = 1;
constexpr uint8_t kReadOnly = 0;
constexpr uint8_t kReadAndWrite = 2;

}  // namespace

vpc::RuntimeFiles& CheckedFiles::files() {
  return runtime_.files();
}

bool CheckedFiles::OpenForRead(vpc::FileVar& file, std::string_view name) {
  return OpenExisting(file, name, kReadAndWrite);
}

bool CheckedFiles::OpenReadOnly(vpc::FileVar& file, std::string_view name) {
  return OpenExisting(file, name, kReadOnly);
}

bool CheckedFiles::OpenExisting(vpc::FileVar& file, std::string_view name, uint8_t mode) {
  files().Assign(file, name);
  // The access mode is the run-time's FileMode; it is the caller's here
  // whatever another part of the program left in it.
  const uint8_t kept_mode = files().file_mode;
  files().file_mode = mode;
  files().Reset(file, kRecordSize);
  // Put back before the result is looked at, so success and failure both leave the mode as it was
  // found.
  files().file_mode = kept_mode;
  if (files().IoResult() != 0) {
    files().Close(file);
    // Closing a file that did not open can leave an error of its own; fetched here, it cannot be
    // taken for the result of a later call.
    files().IoResult();
    return false;
  }
  return true;
}

bool CheckedFiles::OpenForWrite(vpc::FileVar& file, std::string_view name) {
  files().Assign(file, name);
  files().Rewrite(file, kRecordSize);
  if (files().IoResult() != 0) {
    files().Close(file);
    files().IoResult();
    return false;
  }
  return true;
}

bool CheckedFiles::CloseChecked(vpc::FileVar& file) {
  files().Close(file);
  return files().IoResult() == 0;
}

bool CheckedFiles::IoFailed(uint16_t& code) {
  code = files().IoResult();
  if (code == 0) return false;
  files().Close(data_file);
  files().IoResult();
  return true;
}

bool CheckedFiles::BlockReadChecked(vpc::FileVar& file, vpc::FarPtr buffer, uint16_t count,
                                    uint16_t& done) {
  files().BlockRead(file, buffer, count, done);
  return !IoFailed(io_code);
}

bool CheckedFiles::BlockWriteChecked(vpc::FileVar& file, vpc::FarPtr buffer, uint16_t count,
                                     uint16_t& done) {
  done = 0;
  files().BlockWrite(file, buffer, count, done);
  // IoFailed stands first so that the pending code is fetched even when the count is short.
  return !IoFailed(io_code) && done == count;
}

uint16_t CheckedFiles::FileCheckSum(vpc::FarPtr buffer, uint16_t count, uint16_t stored) {
  vpc::Memory& memory = runtime_.pc().memory();
  uint16_t sum = 0;
  for (uint16_t i = 0; i < count; ++i) {
    sum = static_cast<uint16_t>(sum + memory.Read8(buffer + i));
  }
  // Data bytes 200 and 100 sum to 300, stored as 0x012C. With those two bytes in the buffer the
  // total is 345, and taking off 1 and 44 gives 300 again.
  return static_cast<uint16_t>(sum - (stored >> 8) - (stored & 0xFF));
}

std::span<uint8_t> CheckedFiles::BufferBytes(vpc::FarPtr buffer, uint16_t count) {
  return runtime_.pc().memory().Raw(buffer.Linear(), count);
}

}  // namespace vantorel::vlu
