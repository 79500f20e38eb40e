#include "platform/dos/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_entries.hpp"
#include "platform/dos/dos_errors.hpp"
#include "platform/dos/dos_names.hpp"
#include "platform/dos/unfinished_saves.hpp"

namespace vpc {
namespace {

uint16_t OpenError(int err) {
  switch (err) {
    case ENOENT:
    case ELOOP:  // a link that leads out of the drive, or took the entry's place
    case EXDEV:
      return dos_error::kFileNotFound;
    case ENOTDIR:
      return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    default:
      return dos_error::kAccessDenied;
  }
}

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

void ApplyStamp(int fd, DosStamp stamp) {
  timespec times[2];
  times[0].tv_sec = UnpackDosStamp(stamp);
  times[0].tv_nsec = 0;
  times[1] = times[0];
  futimens(fd, times);
}

}  // namespace

DosFiles::~DosFiles() {
  DropAll();
}

void DosFiles::DropAll() {
  for (std::optional<OpenFile>& slot : handles_) {
    if (!slot) continue;
    slot->fd.Reset();
    if (!slot->temp.empty()) unlinkat(slot->folder.get(), slot->temp.c_str(), 0);
    unfinished_saves::Forget(slot->unfinished_slot);
    slot.reset();
  }
  holds_.ReleaseAll();
}

DosFiles::OpenFile* DosFiles::Find(uint16_t handle) {
  if (handle < kFirstFileHandle || handle >= kHandleCount || !handles_[handle]) return nullptr;
  return &*handles_[handle];
}

std::optional<uint16_t> DosFiles::FreeHandle() const {
  for (uint16_t h = kFirstFileHandle; h < kHandleCount; ++h) {
    if (!handles_[h]) return h;
  }
  return std::nullopt;
}

uint16_t DosFiles::Open(const ResolvedPath& path, uint8_t access, uint16_t& handle) {
  access &= 0x07;
  if (access > 2) return dos_error::kInvalidAccessCode;
  if (path.last.empty()) return dos_error::kPathNotFound;
  if (const uint16_t fault = faults_.Take(DosOperation::kOpen, path.DosPath())) return fault;
  const std::optional<VisibleEntry> entry = FindVisible(path, path.last);
  if (!entry) return dos_error::kFileNotFound;
  if (S_ISDIR(entry->st.st_mode)) return dos_error::kAccessDenied;
  if (access != 0 && HostReadOnly(path, *entry)) return dos_error::kAccessDenied;
  const std::optional<uint16_t> free = FreeHandle();
  if (!free) return dos_error::kTooManyOpenFiles;
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  base::Result<base::UniqueFd, int> fd = OpenEntry(path, entry->host_name, kFlags[access]);
  if (!fd) return OpenError(fd.error());
  OpenFile file;
  file.fd = std::move(*fd);
  file.access = access;
  file.drive = path.drive;
  file.dos_path = path.DosPath();
  // Kept for a hold, which must see what the entry names later on.
  file.folder = base::UniqueFd(fcntl(path.dir.get(), F_DUPFD_CLOEXEC, 0));
  file.target = entry->host_name;
  file.dos_name = entry->dos_name;
  handles_[*free] = std::move(file);
  handle = *free;
  return 0;
}

uint16_t DosFiles::Hold(uint16_t handle, uint16_t& hold) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  // A save under way is not what its entry names yet.
  if (!file->temp.empty() || !file->folder) return dos_error::kAccessDenied;
  return holds_.Hold(file->fd.get(), file->folder.get(), file->target, file->dos_name, hold);
}

uint16_t DosFiles::ReleaseHold(uint16_t hold) {
  for (std::optional<OpenFile>& slot : handles_) {
    if (slot && slot->replaces_hold == hold) slot->replaces_hold.reset();
  }
  return holds_.Release(hold);
}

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

uint16_t DosFiles::Close(uint16_t handle) {
  OpenFile* found = Find(handle);
  if (found == nullptr) return dos_error::kInvalidHandle;
  OpenFile file = std::move(*found);
  handles_[handle].reset();
  return Finish(file, faults_.Take(DosOperation::kClose, file.dos_path));
}

uint16_t DosFiles::Finish(OpenFile& file, uint16_t fault) {
  // A stamp set after the last write stands; otherwise a written file is
  // stamped with the time of its close.
  if (file.stamp) {
    ApplyStamp(file.fd.get(), *file.stamp);
  } else if (file.written) {
    futimens(file.fd.get(), nullptr);
  }
  if (file.temp.empty()) {
    file.fd.Reset();
    return fault;
  }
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

uint16_t DosFiles::Read(uint16_t handle, std::span<uint8_t> into, uint16_t& done) {
  done = 0;
  OpenFile* file = Find(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  if (file->access == 1) return dos_error::kAccessDenied;
  if (const uint16_t fault = faults_.Take(DosOperation::kRead, file->dos_path)) return fault;
  if (into.empty()) return 0;
  if (file->position < 0) return dos_error::kAccessDenied;
  size_t total = 0;
  while (total < into.size()) {
    const ssize_t n = pread(file->fd.get(), into.data() + total, into.size() - total,
                            static_cast<off_t>(file->position + static_cast<int64_t>(total)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EIO ? dos_error::kReadFault : dos_error::kAccessDenied;
    if (n == 0) break;  // end of file: a short read, no error
    total += static_cast<size_t>(n);
  }
  file->position += static_cast<int64_t>(total);
  done = static_cast<uint16_t>(total);
  return 0;
}

uint16_t DosFiles::Write(uint16_t handle, std::span<const uint8_t> from, uint16_t& done) {
  done = 0;
  OpenFile* file = Find(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  if (file->access == 0) return dos_error::kAccessDenied;
  if (const uint16_t fault = faults_.Take(DosOperation::kWrite, file->dos_path)) {
    file->incomplete = true;
    return fault;
  }
  if (from.empty()) return 0;
  if (file->position < 0) {
    file->incomplete = true;
    return dos_error::kAccessDenied;
  }
  if (!file->temp.empty()) faults_.WaitWhileHeld();
  file->written = true;
  file->stamp.reset();  // a write cancels a stamp set before it
  size_t wanted = from.size();
  if (const std::optional<uint32_t> room = faults_.Room(file->drive)) {
    wanted = std::min<size_t>(wanted, *room);
  }
  size_t total = 0;
  while (total < wanted) {
    const ssize_t n = pwrite(file->fd.get(), from.data() + total, wanted - total,
                             static_cast<off_t>(file->position + static_cast<int64_t>(total)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT)) break;  // full: short, no error
    if (n < 0) {
      file->incomplete = true;
      return dos_error::kWriteFault;
    }
    total += static_cast<size_t>(n);
  }
  faults_.UseRoom(file->drive, static_cast<uint32_t>(total));
  file->position += static_cast<int64_t>(total);
  done = static_cast<uint16_t>(total);
  if (total < from.size()) file->incomplete = true;
  return 0;
}

uint16_t DosFiles::Seek(uint16_t handle, uint8_t origin, int32_t offset, uint32_t& position) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  int64_t base = 0;
  switch (origin) {
    case 0:
      break;
    case 1:
      base = file->position;
      break;
    case 2: {
      struct stat st {};
      if (fstat(file->fd.get(), &st) != 0) return dos_error::kAccessDenied;
      base = st.st_size;
      break;
    }
    default:
      return dos_error::kInvalidFunction;
  }
  file->position = base + offset;
  position = static_cast<uint32_t>(file->position);
  return 0;
}

uint16_t DosFiles::GetStamp(uint16_t handle, DosStamp& stamp) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  if (file->stamp) {
    stamp = *file->stamp;
    return 0;
  }
  struct stat st {};
  if (fstat(file->fd.get(), &st) != 0) return dos_error::kAccessDenied;
  stamp = PackDosStamp(st.st_mtime);
  return 0;
}

uint16_t DosFiles::SetStamp(uint16_t handle, DosStamp stamp) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  file->stamp = stamp;
  return 0;
}

}  // namespace vpc
