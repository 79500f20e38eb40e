// DosFiles's saves: a file made by Create is written into a temporary file
// beside its entry, and the close puts it in the entry's place only when it
// is whole (see DosFiles).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_entries.hpp"
#include "platform/dos/dos_errors.hpp"
#include "platform/dos/dos_files.hpp"
#include "platform/dos/dos_names.hpp"
#include "platform/dos/unfinished_saves.hpp"

namespace vantorel::vpc {
namespace {

// The process's umask, read without changing it: /proc/self/status has it
// from Linux 4.7 on. Without it, umask() must set one to learn the old one;
// this DOS runs on one thread, so nothing can make a file in that moment.
mode_t ProcessUmask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  const mode_t mask = umask(077);
  umask(mask);
  return mask;
}

// A new file is readable and writable by all, less the umask. A new program
// (an .EXE, .COM or .BAT file) is also executable by its owner: DOS runs a
// file by its extension, and on this host a program file that cannot be
// run is a broken one.
mode_t NewFileMode(std::string_view dos_name) {
  mode_t mode = 0666 & ~ProcessUmask();
  const size_t dot = dos_name.rfind('.');
  if (dot != std::string_view::npos) {
    const std::string extension = DosUpper(dos_name.substr(dot + 1));
    if (extension == "EXE" || extension == "COM" || extension == "BAT") mode |= S_IXUSR;
  }
  return mode;
}

}  // namespace

uint16_t DosFiles::Create(const ResolvedPath& path, uint16_t attributes, uint16_t& handle) {
  if (path.last.empty() || !IsDosName(path.last)) return dos_error::kPathNotFound;
  if (const uint16_t fault = faults_.Take(DosOperation::kCreate, path.DosPath())) return fault;
  if (attributes & (dos_attr::kLabel | dos_attr::kDirectory)) return dos_error::kAccessDenied;
  // An existing file keeps its host spelling; a new one is named in
  // capitals, as DOS writes every name it is given into its directory.
  std::string target = path.last;
  // The temporary file is never readable by more users than the file it
  // replaces: it starts with that file's permission bits, or with the
  // owner's alone for a new file, whose mode is set at the close.
  mode_t temp_mode = S_IRUSR | S_IWUSR;
  std::optional<mode_t> replaced_mode;
  if (const std::optional<VisibleEntry> entry = FindVisible(path, path.last)) {
    if (S_ISDIR(entry->st.st_mode) || HostReadOnly(path, *entry)) return dos_error::kAccessDenied;
    target = entry->host_name;
    replaced_mode = entry->st.st_mode & 07777;
    temp_mode = entry->st.st_mode & 0777;
  }
  // A held entry is saved over only while it names the file held, as it was
  // (a file gone from it is a change as well).
  const std::optional<uint16_t> held = holds_.HeldEntry(path.dir.get(), path.last);
  if (held && !holds_.Unchanged(*held, path.dir.get(), target)) return dos_error::kAccessDenied;
  const std::optional<uint16_t> free = FreeHandle();
  if (!free) return dos_error::kTooManyOpenFiles;
  // The save is made in the folder that holds the entry, through its
  // descriptor, and replaces the entry itself.
  base::UniqueFd folder(fcntl(path.dir.get(), F_DUPFD_CLOEXEC, 0));
  if (!folder) return OpenError(errno);
  int fd = -1;
  std::string temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".~%x-%x", static_cast<unsigned>(getpid()),
                  static_cast<unsigned>(++temp_serial_));
    temp = "." + target + suffix;
    fd = openat(folder.get(), temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                temp_mode);
    if (fd < 0 && errno != EEXIST) {
      return errno == ENOENT || errno == ENOTDIR ? dos_error::kPathNotFound : OpenError(errno);
    }
  }
  if (fd < 0) return dos_error::kAccessDenied;
  OpenFile file;
  file.fd = base::UniqueFd(fd);
  file.access = 2;
  file.drive = path.drive;
  file.dos_path = path.DosPath();
  file.folder = std::move(folder);
  file.target = target;
  file.temp = temp;
  file.unfinished_slot = unfinished_saves::Remember(file.folder.get(), temp);
  file.replaced_mode = replaced_mode;
  file.replaces_hold = held;
  file.read_only_at_close = (attributes & dos_attr::kReadOnly) != 0;
  handles_[*free] = std::move(file);
  handle = *free;
  return 0;
}

uint16_t DosFiles::FinishSave(OpenFile& file, uint16_t fault) {
  // A failed close (only ever one a test arranged) drops the save as well:
  // the program is told, and the old file stays.
  if (fault != 0 || file.incomplete) {
    file.fd.Reset();
    unlinkat(file.folder.get(), file.temp.c_str(), 0);
    unfinished_saves::Forget(file.unfinished_slot);
    return fault;
  }
  // The file there now keeps its bits. Where the entry is a link, the file
  // it named when the save began gives them; a link out of the drive named
  // nothing DOS could see, so the save is a new file.
  mode_t mode = file.replaced_mode.value_or(NewFileMode(file.target));
  struct stat old {};
  if (fstatat(file.folder.get(), file.target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(old.st_mode)) {
    mode = old.st_mode & 07777;
  }
  fchmod(file.fd.get(), mode);
  if (file.read_only_at_close) {
    struct stat now {};
    if (fstat(file.fd.get(), &now) == 0) {
      fchmod(file.fd.get(),
             now.st_mode & 07777 & static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH)));
    }
  }
  const bool synced = fsync(file.fd.get()) == 0;
  // A save into a held entry locks its file before the rename shows it, so
  // no other holder can take the file it puts there.
  base::UniqueFd successor;
  if (file.replaces_hold) successor = DosHolds::Locked(file.fd.get());
  file.fd.Reset();
  // The held entry is looked at again right before the rename: a file put
  // there while the save was written is not replaced either.
  const bool still_held =
      !file.replaces_hold || holds_.Unchanged(*file.replaces_hold, file.folder.get(), file.target);
  // Should the rename itself fail, the save is dropped and the program is
  // told with 5 (access denied): answering no error would claim a save that
  // did not happen.
  if (!synced || !still_held ||
      renameat(file.folder.get(), file.temp.c_str(), file.folder.get(), file.target.c_str()) != 0) {
    unlinkat(file.folder.get(), file.temp.c_str(), 0);
    unfinished_saves::Forget(file.unfinished_slot);
    return dos_error::kAccessDenied;
  }
  if (file.replaces_hold) holds_.Replaced(*file.replaces_hold, std::move(successor));
  unfinished_saves::Forget(file.unfinished_slot);
  return 0;
}

}  // namespace vantorel::vpc
