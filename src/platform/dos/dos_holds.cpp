#include "platform/dos/dos_holds.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/dos/dos_errors.hpp"

namespace vantorel::vpc {
namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The lock on an open file description, taken without waiting: a program
// that finds the file held is told at once. A file system without these
// locks (ENOLCK, EINVAL) still gets the check of its entry, which needs none.
enum class LockAnswer { kTaken, kHeldElsewhere, kNoLocks };
LockAnswer LockFile(int fd) {
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? LockAnswer::kHeldElsewhere : LockAnswer::kNoLocks;
  }
  return LockAnswer::kTaken;
}

}  // namespace

FileIdentity FileIdentity::Of(const struct stat& st) {
  FileIdentity id;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.modified = st.st_mtim;
  id.changed = st.st_ctim;
  return id;
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

uint16_t DosHolds::Hold(int file, int folder, const std::string& host_name, std::string dos_name,
                        uint16_t& hold) {
  std::optional<uint16_t> free;
  for (uint16_t i = 0; i < kHoldCount && !free; ++i) {
    if (!holds_[i]) free = i;
  }
  if (!free) return dos_error::kTooManyOpenFiles;
  // A description of its own, so the lock stays when the handle is closed.
  base::UniqueFd locked(fcntl(file, F_DUPFD_CLOEXEC, 0));
  if (!locked) return dos_error::kTooManyOpenFiles;
  if (LockFile(locked.get()) == LockAnswer::kHeldElsewhere) return dos_error::kSharingViolation;
  // Taken only now, with the lock: a holder that saved over the entry just
  // before has moved its lock to the new file, and the one open here is no
  // longer the file the entry names.
  struct stat open_file {};
  struct stat in_entry {};
  if (fstat(locked.get(), &open_file) != 0 ||
      fstatat(folder, host_name.c_str(), &in_entry, 0) != 0 ||
      open_file.st_dev != in_entry.st_dev || open_file.st_ino != in_entry.st_ino) {
    return dos_error::kSharingViolation;
  }
  struct stat dir {};
  if (fstat(folder, &dir) != 0) return dos_error::kAccessDenied;
  Held held;
  held.file = std::move(locked);
  held.folder_device = dir.st_dev;
  held.folder_inode = dir.st_ino;
  held.dos_name = std::move(dos_name);
  held.identity = FileIdentity::Of(open_file);
  holds_[*free] = std::move(held);
  hold = *free;
  return 0;
}

uint16_t DosHolds::Release(uint16_t hold) {
  if (hold >= kHoldCount || !holds_[hold]) return dos_error::kInvalidHandle;
  holds_[hold].reset();
  return 0;
}

void DosHolds::ReleaseAll() {
  for (std::optional<Held>& held : holds_) held.reset();
}

std::optional<uint16_t> DosHolds::HeldEntry(int folder, std::string_view dos_name) const {
  struct stat dir {};
  if (fstat(folder, &dir) != 0) return std::nullopt;
  for (uint16_t i = 0; i < kHoldCount; ++i) {
    const std::optional<Held>& held = holds_[i];
    if (held && held->folder_device == dir.st_dev && held->folder_inode == dir.st_ino &&
        held->dos_name == dos_name) {
      return i;
    }
  }
  return std::nullopt;
}

bool DosHolds::Unchanged(uint16_t hold, int folder, const std::string& host_name) const {
  if (hold >= kHoldCount || !holds_[hold]) return false;
  struct stat now {};
  // What the entry names (a link followed): an entry gone is a change too.
  if (fstatat(folder, host_name.c_str(), &now, 0) != 0) return false;
  return FileIdentity::Of(now) == holds_[hold]->identity;
}

base::UniqueFd DosHolds::Locked(int file) {
  base::UniqueFd locked(fcntl(file, F_DUPFD_CLOEXEC, 0));
  if (locked) static_cast<void>(LockFile(locked.get()));
  return locked;
}

void DosHolds::Replaced(uint16_t hold, base::UniqueFd locked) {
  if (hold >= kHoldCount || !holds_[hold]) return;
  struct stat st {};
  if (!locked || fstat(locked.get(), &st) != 0) {
    // Nothing to know the new file by: no save can be checked against it,
    // so none into the entry is let through until the hold is taken anew.
    holds_[hold]->identity = FileIdentity{};
    return;
  }
  holds_[hold]->file = std::move(locked);
  holds_[hold]->identity = FileIdentity::Of(st);
}

}  // namespace vantorel::vpc
