/*
 * Keeps the table of DOS file handles over host descriptors. Open fills a slot, Read, Write and
 * Seek work on the position kept in it, and Close empties it and passes the file to Finish. A slot
 * whose temp is not empty is a save under way: Close ends it through FinishSave, while DropAll
 * removes the temporary file. Faults are taken by DOS path before the host is asked to read, write
 * or open, and a write that falls short marks its file incomplete.
 */
#include "platform/dos/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_entries.hpp"
#include "platform/dos/dos_errors.hpp"
#include "platform/dos/unfinished_saves.hpp"

namespace vantorel::vpc {
namespace {

// Sets the access and the modification time alike, in whole seconds.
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

uint16_t DosFiles::OpenError(int err) {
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

// Abandons the open files instead of closing them: no stamp is applied and no save is finished.
// The temporary file is unlinked relative to the slot's folder descriptor, so this must come
// before the slot is reset.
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

// Null for a number below the first file handle, past the table or not open. The pointer is into
// the table and is good only until that slot is reset.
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
  // The low three bits are the access: 0 reads, 1 writes, 2 does both. The higher bits are
  // dropped, so 42h opens as 2. The value later indexes kFlags, which has just three entries.
  access &= 0x07;
  if (access > 2) return dos_error::kInvalidAccessCode;
  if (path.last.empty()) return dos_error::kPathNotFound;
  if (const uint16_t fault = faults_.Take(DosOperation::kOpen, path.DosPath())) return fault;
  const std::optional<VisibleEntry> entry = FindVisible(path, path.last);
  if (!entry) return dos_error::kFileNotFound;
  if (S_ISDIR(entry->st.st_mode)) return dos_error::kAccessDenied;
  if (access != 0 && HostReadOnly(path, *entry)) return dos_error::kAccessDenied;
  // Looked for before the host file is opened, so a full table costs no descriptor.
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
  // Open files that were to replace this hold forget it first, so none refers to a hold that is
  // gone.
  for (std::optional<OpenFile>& slot : handles_) {
    if (slot && slot->replaces_hold == hold) slot->replaces_hold.reset();
  }
  return holds_.Release(hold);
}

uint16_t DosFiles::Close(uint16_t handle) {
  OpenFile* found = Find(handle);
  if (found == nullptr) return dos_error::kInvalidHandle;
  // Moved out and the slot freed before finishing, so the handle is free again whatever Finish
  // answers. An armed close fault does not skip the finishing either; it is passed along.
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
  return FinishSave(file, fault);
}

uint16_t DosFiles::Read(uint16_t handle, std::span<uint8_t> into, uint16_t& done) {
  done = 0;
  OpenFile* file = Find(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  if (file->access == 1) return dos_error::kAccessDenied;
  if (const uint16_t fault = faults_.Take(DosOperation::kRead, file->dos_path)) return fault;
  if (into.empty()) return 0;
  // Seek lets the position go below zero; the refusal comes here and in Write, when it is used.
  if (file->position < 0) return dos_error::kAccessDenied;
  size_t total = 0;
  // The host may return fewer bytes than asked, so reading goes on until the buffer is full or the
  // file ends. An error midway leaves done at 0 and the position where it was.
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
    // With room for 100 bytes, a write of 512 stores 100, answers 100 without an error, leaves no
    // room and marks the file incomplete; the next write then stores 0.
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
      // The size is asked of the host at each call, so bytes already written through this handle
      // count.
      base = st.st_size;
      break;
    }
    default:
      return dos_error::kInvalidFunction;
  }
  // Added in 64 bits, so the sum cannot overflow for any ordinary file position. From position 10,
  // origin 1 with offset -20 gives -10, which is kept and reported as FFFFFFF6h.
  file->position = base + offset;
  position = static_cast<uint32_t>(file->position);
  return 0;
}

uint16_t DosFiles::GetStamp(uint16_t handle, DosStamp& stamp) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return dos_error::kInvalidHandle;
  // A stamp that was set is not on the host file before the close, so it is answered from the
  // slot.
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
  // Only remembered here: Finish applies it, unless a later write cancels it.
  file->stamp = stamp;
  return 0;
}

}  // namespace vantorel::vpc
