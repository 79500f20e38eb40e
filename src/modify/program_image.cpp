#include "modify/program_image.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/runtime/runtime.hpp"
#include "records/config_record.hpp"
#include "shell/checked_files.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {
namespace {

using vantorel::records::kConfigRecordLength;

constexpr size_t kMarkerBytes = 6;  // the marker's length byte and its five characters

}  // namespace

ProgramImage::ProgramImage(Services& services)
    : services_(services), image_(services.runtime.host_memory()) {}

ProgramImage::~ProgramImage() {
  Release();
}

void ProgramImage::Release() {
  image_.Free();
  if (holds_transfer_) {
    services_.runtime.heap().Free(transfer_, kChunkBytes);
    holds_transfer_ = false;
  }
  transfer_ = {};
  hold_.Reset();
}

std::span<const uint8_t> ProgramImage::bytes() const {
  // After a failed load nothing is held although ProgramSize tells what the
  // search reported.
  return image_.bytes().first(std::min<size_t>(ProgramSize, image_.size()));
}

ProgramImage::Outcome ProgramImage::LoadProgramFile(std::string_view path) {
  Release();
  CheckedFiles& files = services_.files;
  vpc::RuntimeFiles& runtime_files = services_.runtime.files();

  vpc::SearchRec found;
  if (runtime_files.FindFirst(path, kEveryAttribute, found) != 0) {
    return base::Fail(kUnableToLocate);
  }
  ProgramSize = found.size;

  if (!files.OpenReadOnly(files.data_file, path)) {
    return base::Fail(kUnableToOpenForRead);
  }
  // From here on every way out closes the file first, and a failure gives
  // back whatever part of the image it had.
  const auto fail = [&](std::string_view message) {
    if (files.data_file.open) static_cast<void>(files.CloseChecked(files.data_file));
    Release();
    return base::Fail(message);
  };

  // Held before a byte is read, so that what is read is the file held.
  runtime_files.Hold(files.data_file, hold_);
  if (runtime_files.IoResult() != 0) return fail(kUnableToOpenForRead);

  runtime_files.GetFTime(files.data_file, ProgramTime);
  // A handle DOS has just opened always has a date; should it have none,
  // the file cannot be copied as it is.
  if (runtime_files.IoResult() != 0) return fail(kUnableToRead);

  do {
    if (!image_.Grow(kAllocationStep)) return fail(kNoRoomOnHeap);
  } while (image_.size() < ProgramSize);

  const std::optional<vpc::FarPtr> transfer = services_.runtime.heap().Allocate(kChunkBytes);
  if (!transfer) return fail(kNoRoomOnHeap);
  transfer_ = *transfer;
  holds_transfer_ = true;

  if (const Outcome read = ReadIntoImage(); !read) return fail(read.error());
  if (!files.CloseChecked(files.data_file)) return fail(kUnableToCloseAfterRead);
  return {};
}

ProgramImage::Outcome ProgramImage::ReadIntoImage() {
  CheckedFiles& files = services_.files;
  // `total` counts what DOS delivered, `copied` what the image took: a file
  // that grew since the search delivers more than ProgramSize bytes, and
  // those must not run past the image's end.
  uint32_t total = 0;
  uint32_t copied = 0;
  const std::span<uint8_t> image = image_.bytes();
  do {
    files.transfer_size = kChunkBytes;
    if (!files.BlockReadChecked(files.data_file, transfer_, files.transfer_size,
                                files.bytes_done)) {
      return base::Fail(kUnableToRead);
    }
    total += files.bytes_done;
    const uint32_t room = ProgramSize - copied;
    const uint32_t taken = std::min<uint32_t>(files.bytes_done, room);
    const std::span<uint8_t> chunk = files.BufferBytes(transfer_, files.bytes_done);
    std::copy_n(chunk.begin(), taken, image.begin() + copied);
    copied += taken;
  } while (files.bytes_done == kChunkBytes && total < ProgramSize);

  if (total != ProgramSize) return base::Fail(kIncorrectRead);
  return {};
}

ProgramImage::Outcome ProgramImage::FindConfigRecord() {
  const std::array<uint8_t, kConfigRecordLength> global =
      vantorel::records::ConfigRecordBytes(services_.config);
  const std::span<const uint8_t, kMarkerBytes> marker(global.data(), kMarkerBytes);
  const std::optional<size_t> at = vantorel::records::FindConfigRecordIn(bytes(), marker);
  if (!at) {
    return base::Fail(kRecordNotFound);
  }
  FoundRecord = *at;
  return {};
}

void ProgramImage::ConfigFromImage() {
  const std::span<const uint8_t> held = bytes();
  // Only a record FindConfigRecord found is copied; without one there is
  // nothing to take.
  if (FoundRecord + kConfigRecordLength > held.size()) return;
  services_.config = vantorel::records::ConfigRecordFromBytes(
      held.subspan(FoundRecord).first<kConfigRecordLength>());
}

void ProgramImage::ConfigToImage() {
  const std::span<uint8_t> held = image_.bytes().first(bytes().size());
  if (FoundRecord + kConfigRecordLength > held.size()) return;
  const std::array<uint8_t, kConfigRecordLength> record =
      vantorel::records::ConfigRecordBytes(services_.config);
  std::copy(record.begin(), record.end(), held.begin() + static_cast<ptrdiff_t>(FoundRecord));
}

ProgramImage::Outcome ProgramImage::WriteProgramFile(std::string_view path) {
  CheckedFiles& files = services_.files;
  // Only a loaded image has its transfer block; there is nothing to write
  // without one, and the file on the disk is not touched.
  if (!holds_transfer_) {
    return base::Fail(kUnableToWrite);
  }
  if (!files.OpenForWrite(files.data_file, path)) {
    return base::Fail(kUnableToOpenForSave);
  }

  const std::span<const uint8_t> image = bytes();
  for (uint32_t written = 0; written < ProgramSize;) {
    const auto count =
        static_cast<uint16_t>(std::min<uint32_t>(kChunkBytes, ProgramSize - written));
    const std::span<uint8_t> chunk = files.BufferBytes(transfer_, count);
    std::copy_n(image.begin() + written, count, chunk.begin());
    files.transfer_size = count;
    if (!files.BlockWriteChecked(files.data_file, transfer_, files.transfer_size,
                                 files.bytes_done)) {
      // A failed transfer has closed the file already, a short one (a full
      // disk) has not. Closed either way, DOS drops the save and the old
      // file stays as it was.
      if (files.data_file.open) static_cast<void>(files.CloseChecked(files.data_file));
      return base::Fail(kUnableToWrite);
    }
    written += count;
  }

  // The stamp is set after the last write, so it is the one the file keeps.
  vpc::RuntimeFiles& runtime_files = services_.runtime.files();
  runtime_files.SetFTime(files.data_file, ProgramTime);
  if (runtime_files.IoResult() != 0) {
    // A pending code would stop the close; the file is closed all the same.
    static_cast<void>(files.CloseChecked(files.data_file));
    return base::Fail(kCloseAfterWrite);
  }
  if (!files.CloseChecked(files.data_file)) {
    return base::Fail(kCloseAfterWrite);
  }
  return {};
}

}  // namespace vantorel::vlu
