/*
 * Reads and replaces host files named by DOS paths. Both functions resolve the path through the
 * drive table into a folder and a last name, then look for that name among the folder's visible
 * entries. The entry found gives the host spelling to open or to save over.
 */
#include "live/dos_host_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/dos/dos_names.hpp"
#include "platform/dos/dos_paths.hpp"

namespace vantorel::live {

base::Result<std::vector<uint8_t>, DosReadFault> ReadDosFile(vpc::DriveTable& drives,
                                                             std::string_view dos_path,
                                                             size_t max_bytes) {
  vpc::ResolvedPath path;
  if (vpc::ResolvePath(drives, dos_path, path) != 0 || path.last.empty()) {
    return base::Fail(DosReadFault::kNoFile);
  }
  // Only regular files and folders with a DOS name are listed; a folder is
  // not opened as a file.
  const std::optional<vpc::VisibleEntry> entry = vpc::FindVisible(path, path.last);
  if (!entry || S_ISDIR(entry->st.st_mode)) return base::Fail(DosReadFault::kNoFile);
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait for one.
  base::Result<base::UniqueFd, int> fd =
      vpc::OpenEntry(path, entry->host_name, O_RDONLY | O_NONBLOCK);
  if (!fd) return base::Fail(DosReadFault::kUnreadable);
  struct stat st {};
  // Checked again on the open descriptor, as the name may have come to mean another file since the
  // lookup.
  if (fstat(fd->get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return base::Fail(DosReadFault::kUnreadable);
  }
  std::vector<uint8_t> bytes(max_bytes);
  size_t got = 0;
  // One read may return less than was asked. With max_bytes 100, a 70-byte file gives 70, then 0
  // ends the loop and the buffer shrinks to 70.
  while (got < max_bytes) {
    const ssize_t n = read(fd->get(), bytes.data() + got, max_bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return base::Fail(DosReadFault::kUnreadable);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

base::Result<void, DosSaveFault> SaveDosFile(vpc::DriveTable& drives, std::string_view dos_path,
                                             std::span<const uint8_t> bytes) {
  vpc::ResolvedPath path;
  if (vpc::ResolvePath(drives, dos_path, path) != 0 || path.last.empty() ||
      !vpc::IsDosName(path.last)) {
    return base::Fail(DosSaveFault{DosSaveFault::Reason::kNoFolder, {}});
  }
  std::string target = path.last;
  if (const std::optional<vpc::VisibleEntry> entry = vpc::FindVisible(path, path.last)) {
    if (S_ISDIR(entry->st.st_mode))
      return base::Fail(DosSaveFault{DosSaveFault::Reason::kFolder, {}});
    // Saving under the existing spelling avoids a second file that differs only in case.
    target = entry->host_name;
  }
  const base::Result<void, vpc::HostSaveFailure> saved =
      vpc::SaveHostFile(path.dir.get(), target, bytes);
  if (!saved) return base::Fail(DosSaveFault{DosSaveFault::Reason::kSave, saved.error()});
  return {};
}

}  // namespace vantorel::live
