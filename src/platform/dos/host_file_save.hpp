#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/result.hpp"

namespace vantorel::vpc {

// Why a host file was not replaced: the step that failed and its errno.
struct HostSaveFailure {
  enum class Step : uint8_t {
    kCreate,      // the temporary file could not be made
    kWrite,       // a write failed or wrote nothing
    kSync,        // the file's data could not be flushed
    kRename,      // it could not be put in the entry's place
    kSyncFolder,  // the folder could not be flushed after the rename
  };
  Step step = Step::kCreate;
  int error_number = 0;
};

// Replaces the entry `name` of the folder open as `folder_fd` (O_PATH will
// do) by a regular file holding `bytes`, so that whoever reads the entry
// sees the old file or the whole new one and nothing between.
//
// The bytes go into a temporary file beside the entry, made with O_EXCL and
// O_NOFOLLOW and mode 0600 (no other user can read it while it is written,
// whatever the umask), flushed, and renamed over the entry; the folder is
// flushed after the rename. The file keeps the permission bits of the
// regular file it replaces; a new one stays 0600. A failure before the
// rename removes the temporary file and leaves the entry as it was. Until
// then the temporary file is kept in unfinished_saves, so that a signal
// that ends the process removes it too. After a failed kSyncFolder the new
// file is in place, but a crash could still lose the rename.
base::Result<void, HostSaveFailure> SaveHostFile(int folder_fd, const std::string& name,
                                                 std::span<const uint8_t> bytes);

}  // namespace vantorel::vpc
