#include "vlfile/vlfile_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>
#include <sstream>

#include "base/printable.hpp"
#include "base/unique_fd.hpp"
#include "platform/dos/host_file_save.hpp"

namespace vantorel::vlfile {
namespace {

// Sources and the files made of them are a few kilobytes; the bound keeps a
// path named by mistake (an image, a log) from taking the memory.
constexpr size_t kMaxReadBytes = 16 * 1024 * 1024;

}  // namespace

std::string CannotMessage(const char* verb, const std::string& path, int error_number) {
  std::string reason = std::strerror(error_number);
  // strerror capitalises its first word; the message goes on after a colon.
  if (!reason.empty()) {
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  }
  // A stream, not "literal" + std::string: GCC 12 takes the latter for an
  // overlapping copy (a false -Wrestrict in its string code).
  std::ostringstream message;
  message << "cannot " << verb << " " << base::Printable(path) << ": " << reason;
  return message.str();
}

base::Result<std::string, std::string> ReadFileWhole(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return base::Fail(CannotMessage("read", path, errno));
  const base::UniqueFd file(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0) return base::Fail(CannotMessage("read", path, errno));
  // A folder, a FIFO or a device would block or never end.
  if (!S_ISREG(st.st_mode)) {
    return base::Fail(CannotMessage("read", path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return base::Fail(CannotMessage("read", path, errno));
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > kMaxReadBytes) return base::Fail(CannotMessage("read", path, EFBIG));
  }
  return bytes;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  auto bytes = ReadFileWhole(path);
  if (!bytes) return std::nullopt;
  return std::move(bytes).value();
}

base::Result<void, std::string> SaveFileWhole(const std::string& path, const std::string& bytes) {
  const std::filesystem::path target(path);
  // Built by appending: GCC 12 takes an assignment of a literal here for an
  // overlapping copy (-Wrestrict) in optimised builds.
  std::string folder;
  if (target.has_parent_path()) {
    folder.append(target.parent_path().string());
  } else {
    folder.append(".");
  }
  const std::string name = target.filename().string();
  if (name.empty()) return base::Fail(CannotMessage("write", path, EISDIR));
  const int fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return base::Fail(CannotMessage("write", path, errno));
  const base::UniqueFd folder_fd(fd);
  const auto saved = vpc::SaveHostFile(
      fd, name, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!saved) return base::Fail(CannotMessage("write", path, saved.error().error_number));
  return {};
}

bool WriteFileWhole(const std::string& path, const std::string& bytes) {
  return static_cast<bool>(SaveFileWhole(path, bytes));
}

}  // namespace vantorel::vlfile
