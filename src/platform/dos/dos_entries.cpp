#include "platform/dos/dos_entries.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_errors.hpp"
#include "platform/dos/dos_names.hpp"

namespace vpc {

bool HostReadOnly(const std::string& host_path, const struct stat& st) {
  if (geteuid() == 0) return (st.st_mode & S_IWUSR) == 0;
  return faccessat(AT_FDCWD, host_path.c_str(), W_OK, AT_EACCESS) != 0;
}

uint8_t DosAttributes(const std::string& host_path, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return dos_attr::kDirectory;
  return static_cast<uint8_t>(dos_attr::kArchive |
                              (HostReadOnly(host_path, st) ? dos_attr::kReadOnly : 0));
}

uint16_t GetAttributes(const ResolvedPath& path, uint16_t& attributes) {
  if (path.last.empty()) return dos_error::kPathNotFound;
  const std::optional<VisibleEntry> entry = FindVisible(path.host_dir, path.last);
  if (!entry) return dos_error::kFileNotFound;
  attributes = DosAttributes(path.HostPath(entry->host_name), entry->st);
  return 0;
}

uint16_t SetAttributes(const ResolvedPath& path, uint16_t attributes) {
  if (path.last.empty()) return dos_error::kPathNotFound;
  const std::optional<VisibleEntry> entry = FindVisible(path.host_dir, path.last);
  if (!entry) return dos_error::kFileNotFound;
  if (attributes & (dos_attr::kLabel | dos_attr::kDirectory)) return dos_error::kAccessDenied;
  if (S_ISDIR(entry->st.st_mode)) return 0;  // a folder keeps its permissions
  const std::string host_path = path.HostPath(entry->host_name);
  mode_t mode = entry->st.st_mode & 07777;
  if (attributes & dos_attr::kReadOnly) {
    mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  } else {
    mode |= S_IWUSR;
  }
  if (chmod(host_path.c_str(), mode) != 0) return dos_error::kAccessDenied;
  return 0;
}

uint16_t DeleteFile(const ResolvedPath& path, DosFaults& faults) {
  if (path.last.empty()) return dos_error::kPathNotFound;
  if (const uint16_t fault = faults.Take(DosOperation::kDelete, path.DosPath())) return fault;
  const std::optional<VisibleEntry> entry = FindVisible(path.host_dir, path.last);
  if (!entry) return dos_error::kFileNotFound;
  const std::string host_path = path.HostPath(entry->host_name);
  if (S_ISDIR(entry->st.st_mode) || HostReadOnly(host_path, entry->st)) {
    return dos_error::kAccessDenied;
  }
  if (unlink(host_path.c_str()) != 0) {
    return errno == ENOENT ? dos_error::kFileNotFound : dos_error::kAccessDenied;
  }
  return 0;
}

}  // namespace vpc
