#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/result.hpp"
#include "live/dos_host_files.hpp"
#include "platform/dos/dos_drives.hpp"
#include "records/comm_record.hpp"

namespace vantorel::live {

// The video mode a recorded page is stored with: the colour text mode the
// hosted screen is shown in.
inline constexpr uint8_t kRecordedVideoMode = 3;

struct RecordFault {
  enum class Reason : uint8_t {
    kNoPage,    // the slot holds no page
    kNoImage,   // no cells, or not two bytes a cell
    kNotSaved,  // the file could not be written: `save` says why
  };
  Reason reason = Reason::kNoPage;
  DosSaveFault save;
  std::string path;  // the DOS path of the page screen file, once known
};

// Records `image` (a PC image, ToPcScreen) as the page screen file of page
// `slot`: records::PageScreenPath in the disk directory (prefix, title,
// ".SCR"), the bytes records::PageScreenFileBytes makes with mode 3, saved
// whole and private (SaveDosFile): the old file stays as it was on any failure.
base::Result<void, RecordFault> RecordPageScreen(vpc::DriveTable& drives,
                                                 const vantorel::records::CommRecord& record,
                                                 uint8_t slot, std::span<const uint8_t> image);

}  // namespace vantorel::live
