#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/far_ptr.hpp"
#include "platform/pc/registers.hpp"
#include "platform/runtime/file_hold.hpp"

namespace vantorel::vpc {

class Pc;

// What a directory search found, as the run-time's DOS unit hands it over
// from the disk transfer area.
struct SearchRec {
  uint8_t attr = 0;
  uint32_t time = 0;  // packed DOS date (high word) and time (low word)
  uint32_t size = 0;
  std::string name;
};

// A file variable of the run-time library: an untyped file of records.
struct FileVar {
  static constexpr size_t kNameCapacity = 255;

  std::string name;  // as assigned, cut to 255 characters
  uint16_t handle = 0;
  uint16_t record_size = 128;
  bool open = false;
};

// The run-time library's untyped files, as a program compiled without I/O
// checking uses them. A failing call does not stop the program: it leaves
// its error code pending, every further file call does nothing while a code
// is pending, and IoResult hands the code over and clears it. The codes are
// DOS's, and the run-time's own 103 for a transfer on a file that is not open.
// Each call goes to DOS through INT 21h, with the name copied into the
// run-time's data in the machine's memory.
class RuntimeFiles {
 public:
  static constexpr uint16_t kFileNotOpen = 103;

  explicit RuntimeFiles(Pc& pc) : pc_(pc) {}

  // The DOS access code Reset opens with: 2, read and write, unless the
  // program changes it; so by default a read-only file cannot be reset (5).
  uint8_t file_mode = 2;

  void Assign(FileVar& file, std::string_view name);
  // Opens the existing file (a file variable that is open is closed first).
  void Reset(FileVar& file, uint16_t record_size = 128);
  // Creates the file; an existing one is cut to length 0.
  void Rewrite(FileVar& file, uint16_t record_size = 128);
  // Moves up to `count` records between the file's current position and
  // `buffer`; `done` is the number of whole records moved. A short transfer
  // (the end of the file, a full disk) is no error.
  void BlockRead(FileVar& file, FarPtr buffer, uint16_t count, uint16_t& done);
  void BlockWrite(FileVar& file, FarPtr buffer, uint16_t count, uint16_t& done);
  void Close(FileVar& file);

  // The pending error code, 0 when none; it is cleared.
  uint16_t IoResult();

  // The directory search of the run-time's DOS unit: the first entry that
  // matches `pattern` (cut to 255 characters) and `attributes`, into the
  // disk transfer area. Answers the DOS error code, 0 when one was found;
  // it has nothing to do with the files' pending code.
  uint16_t FindFirst(std::string_view pattern, uint8_t attributes);
  // The same, and what was found into `found` when it answers 0.
  uint16_t FindFirst(std::string_view pattern, uint8_t attributes, SearchRec& found);

  // The date and time of an open file (packed, the date in the high word),
  // and a new one for it; DOS keeps a stamp set after the last write. Like
  // the transfers they do nothing while a code is pending, and leave their
  // own failure pending.
  void GetFTime(FileVar& file, uint32_t& time);
  void SetFTime(FileVar& file, uint32_t time);

  // DOS's file holds (E0h): the file open on `file` stays held, beyond its
  // close, until the hold is given up, and a save over its entry is refused
  // once the entry no longer names that file as it was. Like a transfer it
  // does nothing while a code is pending, and leaves its own failure pending
  // (20h: another program holds the file, or it is no longer in its entry).
  void Hold(FileVar& file, FileHold& hold);
  // Gives a hold up, whatever code is pending; leaves none.
  void ReleaseHold(uint16_t number);

 private:
  // The name handed to DOS, as ASCIIZ in the run-time's data.
  FarPtr PutName(std::string_view name);
  // False when a code is pending, or (leaving 103 pending) when the file is
  // not open: a transfer, a close or a file time then does nothing.
  bool Usable(const FileVar& file);
  // A DOS call; false (with the code pending) when it failed.
  bool Call(Registers& regs);
  void Open(FileVar& file, uint16_t ax, uint16_t record_size);
  void Transfer(FileVar& file, uint8_t function, FarPtr buffer, uint16_t count, uint16_t& done);

  Pc& pc_;
  uint16_t in_out_res_ = 0;
};

}  // namespace vantorel::vpc
