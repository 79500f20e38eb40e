/*
 * Writes the bytes under a temporary name and renames that file over the target in the same
 * folder. The order carries the guarantee: content and mode are set and flushed before the rename,
 * the folder after it. TempFile owns the descriptor and the name, so an early return on a failed
 * step cleans up through its destructor.
 */
#include "platform/dos/host_file_save.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "base/unique_fd.hpp"
#include "platform/dos/unfinished_saves.hpp"

namespace vantorel::vpc {
namespace {

constexpr mode_t kPrivateMode = S_IRUSR | S_IWUSR;

std::atomic<unsigned> temp_serial{0};

base::Failure<HostSaveFailure> Failed(HostSaveFailure::Step step, int error_number) {
  return base::Fail(HostSaveFailure{step, error_number});
}

// The whole of `bytes`, through short writes and interruptions.
bool WriteAll(int fd, std::span<const uint8_t> bytes, int& error_number) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing is reported as EIO, since repeating it might never end.
    if (n <= 0) {
      error_number = n < 0 ? errno : EIO;
      return false;
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return true;
}

// A temporary file being written, removed unless it was renamed.
class TempFile {
 public:
  // `folder_fd` is borrowed and must stay open until the destructor has run. The slot is filled
  // from the folder and name members, so it must be declared after them.
  TempFile(int folder_fd, std::string name, base::UniqueFd fd)
      : folder_fd_(folder_fd),
        name_(std::move(name)),
        fd_(std::move(fd)),
        slot_(unfinished_saves::Remember(folder_fd_, name_)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    fd_.Reset();
    if (!renamed_) unlinkat(folder_fd_, name_.c_str(), 0);
    unfinished_saves::Forget(slot_);
  }

  int fd() const { return fd_.get(); }
  const std::string& name() const { return name_; }
  void Renamed() { renamed_ = true; }

 private:
  int folder_fd_;
  std::string name_;
  base::UniqueFd fd_;
  int slot_;
  bool renamed_ = false;
};

}  // namespace

base::Result<void, HostSaveFailure> SaveHostFile(int folder_fd, const std::string& name,
                                                 std::span<const uint8_t> bytes) {
  using Step = HostSaveFailure::Step;
  // The bits of the file replaced, read before anything is made.
  mode_t mode = kPrivateMode;
  struct stat old {};
  // A missing entry or a symbolic link leaves the mode at 0600.
  if (fstatat(folder_fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)) {
    mode = old.st_mode & 07777;
  }

  int fd = -1;
  std::string temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[32];
    // Name A.TXT, process 4660 and serial 1 give .A.TXT.~1234-1; if that is taken, the next round
    // uses a new serial.
    std::snprintf(suffix, sizeof suffix, ".~%x-%x", static_cast<unsigned>(getpid()), ++temp_serial);
    // Built by appending: GCC 12 takes "literal" + std::string for an overlapping copy
    // (a false -Wrestrict in its string code).
    temp.clear();
    temp.push_back('.');
    temp.append(name);
    temp.append(suffix);
    fd = openat(folder_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                kPrivateMode);
    if (fd < 0 && errno != EEXIST) return Failed(Step::kCreate, errno);
  }
  if (fd < 0) return Failed(Step::kCreate, EEXIST);
  TempFile file(folder_fd, temp, base::UniqueFd(fd));

  int error_number = 0;
  if (!WriteAll(file.fd(), bytes, error_number)) return Failed(Step::kWrite, error_number);
  // Wider bits are set once the content is complete, and before the fsync so that it covers them
  // too.
  if (mode != kPrivateMode && fchmod(file.fd(), mode) != 0) return Failed(Step::kWrite, errno);
  if (fsync(file.fd()) != 0) return Failed(Step::kSync, errno);
  if (renameat(folder_fd, file.name().c_str(), folder_fd, name.c_str()) != 0) {
    return Failed(Step::kRename, errno);
  }
  file.Renamed();

  // `folder_fd` may be O_PATH, which fsync refuses, so the folder is opened again for reading.
  const base::UniqueFd folder(openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder || fsync(folder.get()) != 0) return Failed(Step::kSyncFolder, errno);
  return {};
}

}  // namespace vantorel::vpc
