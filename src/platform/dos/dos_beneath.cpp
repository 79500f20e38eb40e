#include "platform/dos/dos_beneath.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

namespace vantorel::vpc {
namespace {

// As many links as the host follows in one path before it answers ELOOP.
constexpr int kMaxLinks = 40;
// openat2 answers EAGAIN when a rename elsewhere in the file system raced
// with its check of ".."; it is asked again a few times.
constexpr int kMaxAttempts = 8;

std::deque<std::string> SplitNames(const std::string& relative) {
  std::deque<std::string> names;
  size_t at = 0;
  while (at <= relative.size()) {
    size_t end = relative.find('/', at);
    if (end == std::string::npos) end = relative.size();
    if (end > at) names.push_back(relative.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

base::Result<base::UniqueFd, int> Opened(int fd) {
  if (fd < 0) return base::Fail(errno);
  return base::UniqueFd(fd);
}

}  // namespace

base::Result<base::UniqueFd, int> OpenBeneath(DriveRoot root, const std::string& relative,
                                              int flags) {
  if (flags & O_CREAT) return base::Fail(EINVAL);
  const char* path = relative.empty() ? "." : relative.c_str();
  if (root.whole_host) return Opened(openat(root.fd, path, flags | O_CLOEXEC));
#ifdef SYS_openat2
  open_how how{};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const long fd = syscall(SYS_openat2, root.fd, path, &how, sizeof how);
    if (fd >= 0) return base::UniqueFd(static_cast<int>(fd));
    if (errno == EAGAIN || errno == EINTR) continue;
    if (errno != ENOSYS) return base::Fail(errno);
    break;
  }
  if (errno != ENOSYS) return base::Fail(errno);
#endif
  return OpenBeneathByWalk(root.fd, relative, flags);
}

base::Result<base::UniqueFd, int> OpenBeneathByWalk(int root, const std::string& relative,
                                                    int flags) {
  if (flags & O_CREAT) return base::Fail(EINVAL);
  std::deque<std::string> pending = SplitNames(relative);
  // The folders walked into below the root, each held open, so that ".."
  // goes back to the folder the walk came from, never above the root.
  std::vector<base::UniqueFd> folders;
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.front());
    pending.pop_front();
    const int at = folders.empty() ? root : folders.back().get();
    if (name == ".") continue;
    if (name == "..") {
      if (folders.empty()) return base::Fail(EXDEV);
      folders.pop_back();
      continue;
    }
    base::UniqueFd entry(openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!entry) return base::Fail(errno);
    struct stat st {};
    if (fstat(entry.get(), &st) != 0) return base::Fail(errno);
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) return base::Fail(ELOOP);
      char target[PATH_MAX];
      const ssize_t size = readlinkat(entry.get(), "", target, sizeof target);
      if (size < 0) return base::Fail(errno);
      if (static_cast<size_t>(size) >= sizeof target) return base::Fail(ENAMETOOLONG);
      if (size == 0 || target[0] == '/') return base::Fail(EXDEV);
      std::deque<std::string> names = SplitNames(std::string(target, static_cast<size_t>(size)));
      pending.insert(pending.begin(), names.begin(), names.end());
      continue;
    }
    if (pending.empty()) {
      // The last name, known now to be no link: opened as asked, and should
      // a link have taken its place meanwhile, it is not followed.
      return Opened(openat(at, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!S_ISDIR(st.st_mode)) return base::Fail(ENOTDIR);
    folders.push_back(std::move(entry));
  }
  // An empty path, or one that came back to a folder: that folder itself.
  return Opened(openat(folders.empty() ? root : folders.back().get(), ".", flags | O_CLOEXEC));
}

}  // namespace vantorel::vpc
