/*
 * Reads and changes the DOS attributes of a host entry and deletes files. Each call first refuses
 * a path without a last name, then looks that name up with FindVisible and works on the host name
 * it found, relative to the folder descriptor in the resolved path. The read-only bit is not
 * stored: it is worked out from host permissions when asked for, and DeleteFile refuses on the
 * same answer that GetAttributes reports.
 */
#include "platform/dos/dos_entries.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos_errors.hpp"
#include "platform/dos/dos_names.hpp"

namespace vantorel::vpc {
namespace {

// A file opened with O_PATH (the one way to open a file without needing to
// read or write it) as a path that leads to that very file and nowhere
// else: its descriptor's entry in /proc. Neither fchmod nor faccessat takes
// such a descriptor on every kernel.
std::string ByDescriptor(const base::UniqueFd& file) {
  return "/proc/self/fd/" + std::to_string(file.get());
}

}  // namespace

bool HostReadOnly(const ResolvedPath& folder, const VisibleEntry& entry) {
  if (geteuid() == 0) return (entry.st.st_mode & S_IWUSR) == 0;
  if (!entry.link) {
    return faccessat(folder.dir.get(), entry.host_name.c_str(), W_OK,
                     AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0;
  }
  // A link is judged by the file it leads to, so it is opened first; one that cannot be opened
  // counts as read-only.
  const base::Result<base::UniqueFd, int> file = OpenEntry(folder, entry.host_name, O_PATH);
  return !file || faccessat(AT_FDCWD, ByDescriptor(*file).c_str(), W_OK, AT_EACCESS) != 0;
}

uint8_t DosAttributes(const ResolvedPath& folder, const VisibleEntry& entry) {
  if (S_ISDIR(entry.st.st_mode)) return dos_attr::kDirectory;
  return static_cast<uint8_t>(dos_attr::kArchive |
                              (HostReadOnly(folder, entry) ? dos_attr::kReadOnly : 0));
}

uint16_t GetAttributes(const ResolvedPath& path, uint16_t& attributes) {
  if (path.last.empty()) return dos_error::kPathNotFound;
  const std::optional<VisibleEntry> entry = FindVisible(path, path.last);
  if (!entry) return dos_error::kFileNotFound;
  attributes = DosAttributes(path, *entry);
  return 0;
}

uint16_t SetAttributes(const ResolvedPath& path, uint16_t attributes) {
  if (path.last.empty()) return dos_error::kPathNotFound;
  const std::optional<VisibleEntry> entry = FindVisible(path, path.last);
  if (!entry) return dos_error::kFileNotFound;
  if (attributes & (dos_attr::kLabel | dos_attr::kDirectory)) return dos_error::kAccessDenied;
  if (S_ISDIR(entry->st.st_mode)) return 0;  // a folder keeps its permissions
  // Setting the bit turns 0664 into 0444; clearing it afterwards gives 0644, since only the
  // owner's write permission comes back.
  mode_t mode = entry->st.st_mode & 07777;
  if (attributes & dos_attr::kReadOnly) {
    mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  } else {
    mode |= S_IWUSR;
  }
  // The mode is changed through the opened descriptor, so a rename after the open cannot turn the
  // change onto another file.
  const base::Result<base::UniqueFd, int> file = OpenEntry(path, entry->host_name, O_PATH);
  if (!file || chmod(ByDescriptor(*file).c_str(), mode) != 0) return dos_error::kAccessDenied;
  return 0;
}

uint16_t DeleteFile(const ResolvedPath& path, DosFaults& faults) {
  if (path.last.empty()) return dos_error::kPathNotFound;
  // Taken before the lookup, so an armed fault is answered, and used up, even when the file does
  // not exist.
  if (const uint16_t fault = faults.Take(DosOperation::kDelete, path.DosPath())) return fault;
  const std::optional<VisibleEntry> entry = FindVisible(path, path.last);
  if (!entry) return dos_error::kFileNotFound;
  if (S_ISDIR(entry->st.st_mode) || HostReadOnly(path, *entry)) return dos_error::kAccessDenied;
  if (unlinkat(path.dir.get(), entry->host_name.c_str(), 0) != 0) {
    // The entry may have gone since FindVisible saw it.
    return errno == ENOENT ? dos_error::kFileNotFound : dos_error::kAccessDenied;
  }
  return 0;
}

}  // namespace vantorel::vpc
