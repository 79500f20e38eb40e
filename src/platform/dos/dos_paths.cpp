#include "platform/dos/dos_paths.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "platform/dos/dos_errors.hpp"
#include "platform/dos/dos_names.hpp"

namespace vantorel::vpc {
namespace {

constexpr size_t kMaxPathLength = 255;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

// The host names below the root, as a path relative to it.
std::string RelativePath(const std::vector<std::string>& folders, const std::string& name = "") {
  std::string path;
  for (const std::string& folder : folders) path += folder + "/";
  path += name;
  return path;
}

std::vector<std::string> HostNames(const ResolvedPath& folder) {
  std::vector<std::string> names;
  const int fd = openat(folder.dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// What the entry `host_name` names, a link followed only inside the drive.
// False for a broken link and for one that leads out of the drive.
bool StatEntry(const ResolvedPath& folder, const std::string& host_name, VisibleEntry& entry) {
  if (fstatat(folder.dir.get(), host_name.c_str(), &entry.st, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  entry.link = S_ISLNK(entry.st.st_mode);
  if (!entry.link) return true;
  const base::Result<base::UniqueFd, int> target = OpenEntry(folder, host_name, O_PATH);
  return target && fstat(target->get(), &entry.st) == 0;
}

// Opens the folder `folders` below the root into `out`.
bool OpenFolder(ResolvedPath& out) {
  base::Result<base::UniqueFd, int> dir =
      OpenBeneath(out.root, RelativePath(out.folders), O_PATH | O_DIRECTORY);
  if (!dir) return false;
  out.dir = std::move(*dir);
  return true;
}

// A folder on the way: any host folder with the name, capitals preferred.
bool EnterFolder(ResolvedPath& out, std::string_view name) {
  std::optional<std::string> found;
  base::UniqueFd found_dir;
  for (const std::string& host_name : HostNames(out)) {
    if (!SameDosName(host_name, name)) continue;
    base::Result<base::UniqueFd, int> dir = OpenEntry(out, host_name, O_PATH | O_DIRECTORY);
    if (!dir) continue;
    const bool capitals = host_name == DosUpper(host_name);
    if (!found || capitals) {
      found = host_name;
      found_dir = std::move(*dir);
    }
    if (capitals) break;
  }
  if (!found) return false;
  out.folders.push_back(*found);
  out.dir = std::move(found_dir);
  return true;
}

// Takes the drive off the front of a path ("C:"); false for one that names
// no drive letter. `drive` stays as it was for a path without one.
bool TakeDrive(std::string_view& dos_path, int& drive) {
  if (dos_path.size() < 2 || dos_path[1] != ':') return true;
  const char letter = DosUpper(dos_path[0]);
  if (letter < 'A' || letter > 'Z') return false;
  drive = letter - 'A';
  dos_path.remove_prefix(2);
  return true;
}

// The names between the separators, the last one too: empty after a
// trailing separator, and the whole path when it has none.
std::vector<std::string_view> SplitPath(std::string_view dos_path) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  while (true) {
    size_t end = at;
    while (end < dos_path.size() && !IsSeparator(dos_path[end])) ++end;
    parts.push_back(dos_path.substr(at, end - at));
    if (end == dos_path.size()) return parts;
    at = end + 1;
  }
}

// One folder up, but never above the drive's root.
bool GoUp(ResolvedPath& out) {
  if (out.folders.empty()) return true;
  out.folders.pop_back();
  return OpenFolder(out);
}

// A name on the way to the last: "." stays, ".." goes up, any other must be
// a folder there, without wildcards.
bool StepInto(ResolvedPath& out, std::string_view part) {
  if (part.empty() || part == ".") return true;
  if (part == "..") return GoUp(out);
  return !HasWildcard(part) && EnterFolder(out, part);
}

// "NAME." is NAME without an extension, as DOS reads it ("A.B." has two
// dots and stays no name).
std::string_view WithoutExtensionDot(std::string_view last) {
  if (last.size() > 1 && last.back() == '.' && last.find('.') == last.size() - 1) {
    last.remove_suffix(1);
  }
  return last;
}

}  // namespace

std::string ResolvedPath::DosPath() const {
  std::string path(1, static_cast<char>('A' + drive));
  path += ":\\";
  for (const std::string& folder : folders) path += DosUpper(folder) + "\\";
  return path + last;
}

base::Result<base::UniqueFd, int> OpenEntry(const ResolvedPath& folder,
                                            const std::string& host_name, int flags) {
  struct stat st {};
  if (fstatat(folder.dir.get(), host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return base::Fail(errno);
  }
  if (!S_ISLNK(st.st_mode)) {
    // Should a link take its place now, it is not followed (ELOOP).
    const int fd = openat(folder.dir.get(), host_name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return base::Fail(errno);
    return base::UniqueFd(fd);
  }
  // The link's target is read from its own folder: resolved from the root,
  // with the names that lead to it, so that its ".." may climb as far as
  // the root and no further.
  return OpenBeneath(folder.root, RelativePath(folder.folders, host_name), flags);
}

uint16_t OpenDriveFolder(DriveTable& drives, int drive, std::vector<std::string> folders,
                         ResolvedPath& out) {
  out = ResolvedPath{};
  out.drive = drive;
  if (!drives.Ready(drive)) return dos_error::kPathNotFound;
  out.root = drives.RootFolder(drive);
  out.folders = std::move(folders);
  out.host_dir = JoinHostPath(drives.Root(drive), out.folders);
  return OpenFolder(out) ? 0 : dos_error::kPathNotFound;
}

uint16_t ResolvePath(DriveTable& drives, std::string_view dos_path, ResolvedPath& out) {
  if (dos_path.size() > kMaxPathLength) return dos_error::kPathNotFound;
  out = ResolvedPath{};
  int drive = drives.current_drive();
  if (!TakeDrive(dos_path, drive)) return dos_error::kPathNotFound;
  // A drive that is not there is a path that is not there: open, create and
  // search all answer 3 for it, as DOS does; 15 (invalid drive) is for the
  // calls that take a drive number.
  std::vector<std::string> start;
  if (!dos_path.empty() && IsSeparator(dos_path.front())) {
    dos_path.remove_prefix(1);
  } else if (drives.Exists(drive)) {
    start = drives.CurrentDir(drive);
  }
  if (const uint16_t error = OpenDriveFolder(drives, drive, std::move(start), out)) return error;

  const std::vector<std::string_view> parts = SplitPath(dos_path);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (!StepInto(out, parts[i])) return dos_error::kPathNotFound;
  }
  std::string_view last = parts.back();
  if (last == "." || last == "..") {
    // The path names a folder itself ("DATA\.."): resolved to its parent
    // with an empty last component.
    if (last == ".." && !GoUp(out)) return dos_error::kPathNotFound;
    last = {};
  }
  out.host_dir = JoinHostPath(drives.Root(out.drive), out.folders);
  out.last = DosUpper(WithoutExtensionDot(last));
  return 0;
}

std::vector<VisibleEntry> ListVisible(const ResolvedPath& folder) {
  std::map<std::string, VisibleEntry> by_name;
  for (const std::string& host_name : HostNames(folder)) {
    if (!IsDosName(host_name)) continue;
    VisibleEntry entry;
    entry.dos_name = DosUpper(host_name);
    entry.host_name = host_name;
    if (!StatEntry(folder, host_name, entry)) continue;  // a broken link, or one out of the drive
    if (!S_ISREG(entry.st.st_mode) && !S_ISDIR(entry.st.st_mode)) continue;
    auto it = by_name.find(entry.dos_name);
    if (it == by_name.end()) {
      by_name.emplace(entry.dos_name, std::move(entry));
    } else if (host_name == entry.dos_name) {
      it->second = std::move(entry);  // the spelling in capitals wins
    }
  }
  std::vector<VisibleEntry> entries;
  entries.reserve(by_name.size());
  for (auto& [name, entry] : by_name) entries.push_back(std::move(entry));
  return entries;
}

std::optional<VisibleEntry> FindVisible(const ResolvedPath& folder, std::string_view dos_name) {
  if (!IsDosName(dos_name)) return std::nullopt;
  for (VisibleEntry& entry : ListVisible(folder)) {
    if (entry.dos_name == DosUpper(dos_name)) return std::move(entry);
  }
  return std::nullopt;
}

}  // namespace vantorel::vpc
