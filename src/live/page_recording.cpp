/*
 * Writes a screen image to a page's screen file: it checks the slot and the image, then builds the
 * path and the file bytes, and saves them through SaveDosFile.
 */
#include "live/page_recording.hpp"

#include <string>
#include <vector>

#include "records/page_screen_file.hpp"
#include "records/page_table.hpp"

namespace vantorel::live {

base::Result<void, RecordFault> RecordPageScreen(vpc::DriveTable& drives,
                                                 const vantorel::records::CommRecord& record,
                                                 uint8_t slot, std::span<const uint8_t> image) {
  // A default RecordFault already carries kNoPage.
  if (record.Page(slot).PageTitle.Empty()) return base::Fail(RecordFault{});
  if (image.empty() || image.size() % 2 != 0) {
    return base::Fail(RecordFault{RecordFault::Reason::kNoImage, {}, {}});
  }
  const std::string path =
      vantorel::records::PageScreenPath(record, record.DiskDirectory.View(), slot);
  const std::vector<uint8_t> file =
      vantorel::records::PageScreenFileBytes(image, kRecordedVideoMode);
  const base::Result<void, DosSaveFault> saved = SaveDosFile(drives, path, file);
  if (!saved) {
    // The path goes along so that the message can name the file.
    return base::Fail(RecordFault{RecordFault::Reason::kNotSaved, saved.error(), path});
  }
  return {};
}

}  // namespace vantorel::live
