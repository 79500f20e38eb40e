#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "platform/pc/far_ptr.hpp"
#include "platform/runtime/host_memory.hpp"
#include "platform/runtime/runtime_files.hpp"

namespace vantorel::vlu {

struct Services;

// The program file being configured, held whole: read into memory, its
// configuration record found by the marker, the record copied to and from
// the run's global record, and the file written out again with its old date
// and time. A native program file is several megabytes, far more than the
// PC's memory holds, so the image lives in the host memory the machine
// lends (its limit is a machine setting); the file's bytes still go through
// DOS and the checked file operations on DataFile, by way of a transfer
// block of one chunk in the PC's heap. Nothing here writes on the screen:
// each failure is answered with its message, one of the texts below.
//
// The file read stays held (see RuntimeFiles::Hold) as long as its image:
// no other program that holds files can read it meanwhile, and the image is
// written back over the file's own entry only while that entry still names
// the file as it was read; a newer file put there is never replaced by the
// older image.
class ProgramImage {
 public:
  // The bytes of one read or write request.
  static constexpr uint16_t kChunkBytes = 32766;
  // The image grows in steps of this many bytes, at least one step.
  static constexpr uint32_t kAllocationStep = 4096;
  // A directory search for the program file admits every attribute.
  static constexpr uint8_t kEveryAttribute = 0x3F;

  static constexpr std::string_view kUnableToLocate = "Unable to locate file.";
  static constexpr std::string_view kUnableToOpenForRead = "Unable to open file for read.";
  static constexpr std::string_view kNoRoomOnHeap = "Not enough room on heap.";
  static constexpr std::string_view kUnableToRead = "Unable to read file.";
  static constexpr std::string_view kIncorrectRead = "Error, incorrect file read.";
  static constexpr std::string_view kUnableToCloseAfterRead = "Unable to close file after read.";
  static constexpr std::string_view kRecordNotFound = "Default record not found.";
  static constexpr std::string_view kUnableToOpenForSave = "Unable to open file for save.";
  static constexpr std::string_view kUnableToWrite = "Unable to write file.";
  static constexpr std::string_view kCloseAfterWrite = "Error on close after write.";

  // Done, or the message of what failed.
  using Outcome = base::Result<void, std::string_view>;

  explicit ProgramImage(Services& services);
  ~ProgramImage();
  ProgramImage(const ProgramImage&) = delete;
  ProgramImage& operator=(const ProgramImage&) = delete;

  // Reads the whole file at the DOS path `path` into the image (giving up
  // any image held before) and holds the file; sets ProgramSize and
  // ProgramTime. On every failure after the open, DataFile is closed before
  // the answer. A file another program holds is one that cannot be opened.
  Outcome LoadProgramFile(std::string_view path);
  // Searches the image's last 2,204 bytes (all of a shorter file) for the
  // first 6 bytes of the global record, where a whole record fits; sets
  // FoundRecord.
  Outcome FindConfigRecord();
  // 203 bytes between the image at FoundRecord and the global record,
  // copied as they are.
  void ConfigFromImage();
  void ConfigToImage();
  // Writes the image to the DOS path `path` (created, or replaced whole
  // once every byte is written: a failed write leaves the old file as it
  // was) with the date and time ProgramTime. Over the file that was read,
  // only while it is still that file.
  Outcome WriteProgramFile(std::string_view path);
  // Gives the image (and the transfer block) back, and the hold on its file.
  void Release();
  // The hold on the file read, for a caller that keeps the file held after
  // the image is given up; the image then holds nothing.
  vpc::FileHold TakeHold() { return std::move(hold_); }

  // The file's bytes as held, ProgramSize of them.
  std::span<const uint8_t> bytes() const;

  uint32_t ProgramSize = 0;
  uint32_t ProgramTime = 0;  // packed DOS date (high word) and time (low word)
  size_t FoundRecord = 0;

 private:
  // Reads the open data file into the image through the transfer block, in
  // chunks, until ProgramSize bytes came; the message of what failed.
  Outcome ReadIntoImage();

  Services& services_;
  vpc::HostBlock image_;
  vpc::FarPtr transfer_{};  // the chunk's block in the PC's heap, while one is held
  bool holds_transfer_ = false;
  vpc::FileHold hold_;  // on the file read, from its open on
};

}  // namespace vantorel::vlu
