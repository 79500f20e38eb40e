#include "pages/page_screen.hpp"

#include <span>

#include "pages/page_image.hpp"
#include "pages/page_lookup.hpp"
#include "pages/page_state.hpp"
#include "records/file_trailer.hpp"
#include "records/record_bytes.hpp"
#include "screen/screen.hpp"
#include "shell/checked_files.hpp"
#include "shell/instructor_link.hpp"
#include "shell/message_box.hpp"
#include "shell/program_data.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {
namespace {

using vantorel::records::FileTrailer;
using vantorel::records::kFileTrailerLength;

// The reading and the checks, in their order; the file is open on the way
// in. True, with the file closed and the mode byte in `video_mode`, when
// every check passes; false at the first that fails, with the file still
// open unless a failed transfer or close closed it.
bool ReadPageScreen(Services& services, uint8_t& video_mode) {
  CheckedFiles& files = services.files;
  const vpc::FarPtr image = services.run.PageImageBuffer;
  // Without a buffer for the whole image there is nothing to read into.
  if (!PageImageBufferUsable(services.screen, image)) return false;
  const auto size = static_cast<uint16_t>(PageImageSize(services.screen));

  if (!files.BlockReadChecked(files.data_file, image, size, files.bytes_done) ||
      files.bytes_done != size) {
    return false;
  }
  const vpc::FarPtr trailer_at = program_data::kPageTrailerAt;
  if (!files.BlockReadChecked(files.data_file, trailer_at, kFileTrailerLength, files.bytes_done) ||
      files.bytes_done != kFileTrailerLength) {
    return false;
  }
  const FileTrailer trailer = vantorel::records::RecordFromBytes<FileTrailer>(
      files.BufferBytes(trailer_at, kFileTrailerLength).first<kFileTrailerLength>());
  if (!vantorel::records::HasFileSignature(trailer.Signature)) return false;
  if (files.FileCheckSum(image, size, 0) != trailer.CheckSum.Get()) return false;
  if (!files.CloseChecked(files.data_file)) return false;
  video_mode = trailer.VideoMode;
  return true;
}

}  // namespace

bool OpenPageScreen(CheckedFiles& files, const vantorel::records::CommRecord& record,
                    const PageState& pages) {
  const int slot = pages.CurrentPage;
  if (files.OpenForRead(files.data_file,
                        PageScreenPath(record, record.RamDirectory.View(), slot))) {
    return true;
  }
  return files.OpenForRead(files.data_file,
                           PageScreenPath(record, record.DiskDirectory.View(), slot));
}

bool LoadPageScreen(Services& services, PageState& pages) {
  CheckedFiles& files = services.files;
  RunState& run = services.run;
  Screen& screen = services.screen;

  uint8_t video_mode = 0;
  if (!ReadPageScreen(services, video_mode)) {
    if (files.data_file.open) static_cast<void>(files.CloseChecked(files.data_file));
    services.messages.ReportError(kPageLoadError);
    return false;
  }

  const ScreenState& state = screen.state();
  if (video_mode != state.VideoMode && !pages.VideoWarningShown) {
    services.messages.ReportError(kVideoModeWarning);
    pages.VideoWarningShown = true;
  }
  screen.RestoreRegion(1, 1, state.ScreenRows, state.ScreenCols, run.PageImageBuffer);

  uint8_t row = 1;
  uint8_t col = 1;
  FirstField(services.instructor.CommRecord, pages, row, col);
  screen.cursor().SetPos(row, col);
  return true;
}

}  // namespace vantorel::vlu
