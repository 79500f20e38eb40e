#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "platform/dos/dos_drives.hpp"
#include "platform/dos/host_file_save.hpp"

namespace vantorel::live {

// The files of the schema's directories, named as the utility names them on
// the virtual PC (`DATA\BCMENU.H01`, `D:\BCMENU.H01`) and found on the host
// as its DOS finds them: through the same drive table, names matched
// without regard to case, never out of a drive. The utility's table is
// `vpc::DriveTable(vpc::ReadMachineSettings(lookup)->drives)`
// (platform/runtime/machine_settings.hpp): C: the host's file system with
// the working directory as its current one, D: the RAM drive, and the
// VANTOREL_DRIVE_X folders, so a relative `DATA\` is the working
// directory's data folder, as when the demo runs.

enum class DosReadFault : uint8_t {
  kNoFile,      // no such folder or file, or a folder by that name
  kUnreadable,  // there, but it could not be opened or read
};

// At most the first `max_bytes` bytes of the file at `dos_path`.
base::Result<std::vector<uint8_t>, DosReadFault> ReadDosFile(vpc::DriveTable& drives,
                                                             std::string_view dos_path,
                                                             size_t max_bytes);

struct DosSaveFault {
  enum class Reason : uint8_t {
    kNoFolder,  // the folder of the path is not there, or the name is no DOS name
    kFolder,    // a folder has the file's name
    kSave,      // the host refused the save: `save` says at which step
  };
  Reason reason = Reason::kNoFolder;
  vpc::HostSaveFailure save;
};

// The file at `dos_path` replaced whole by `bytes` (vpc::SaveHostFile): an
// existing file keeps its host spelling, a new one is named in capitals, as
// the utility's DOS names it.
base::Result<void, DosSaveFault> SaveDosFile(vpc::DriveTable& drives, std::string_view dos_path,
                                             std::span<const uint8_t> bytes);

}  // namespace vantorel::live
