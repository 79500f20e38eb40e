#include "platform/dos/dos_paths.hpp"

#include <dirent.h>

#include <algorithm>
#include <map>

#include "platform/dos/dos_errors.hpp"
#include "platform/dos/dos_names.hpp"

namespace vpc {
namespace {

constexpr size_t kMaxPathLength = 255;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

std::vector<std::string> HostNames(const std::string& host_dir) {
  std::vector<std::string> names;
  DIR* dir = opendir(host_dir.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// A folder on the way: any host folder with the name, capitals preferred.
std::optional<std::string> FindFolder(const std::string& host_dir, std::string_view name) {
  std::optional<std::string> found;
  for (const std::string& host_name : HostNames(host_dir)) {
    if (!SameDosName(host_name, name)) continue;
    struct stat st {};
    const std::string path = JoinHostPath(host_dir, {host_name});
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (host_name == DosUpper(host_name)) return host_name;
    if (!found) found = host_name;
  }
  return found;
}

}  // namespace

std::string ResolvedPath::DosPath() const {
  std::string path(1, static_cast<char>('A' + drive));
  path += ":\\";
  for (const std::string& folder : folders) path += DosUpper(folder) + "\\";
  return path + last;
}

std::string ResolvedPath::HostPath(const std::string& host_name) const {
  return JoinHostPath(host_dir, {host_name});
}

uint16_t ResolvePath(DriveTable& drives, std::string_view dos_path, ResolvedPath& out) {
  if (dos_path.size() > kMaxPathLength) return dos_error::kPathNotFound;
  out = ResolvedPath{};
  out.drive = drives.current_drive();
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    const char letter = DosUpper(dos_path[0]);
    if (letter < 'A' || letter > 'Z') return dos_error::kPathNotFound;
    out.drive = letter - 'A';
    dos_path.remove_prefix(2);
  }
  // A drive that is not there is a path that is not there: open, create and
  // search all answer 3 for it, as DOS does; 15 (invalid drive) is for the
  // calls that take a drive number.
  if (!drives.Ready(out.drive)) return dos_error::kPathNotFound;
  if (!dos_path.empty() && IsSeparator(dos_path.front())) {
    dos_path.remove_prefix(1);
  } else {
    out.folders = drives.CurrentDir(out.drive);
  }
  out.host_dir = JoinHostPath(drives.Root(out.drive), out.folders);

  std::vector<std::string_view> parts;
  size_t at = 0;
  while (true) {
    size_t end = at;
    while (end < dos_path.size() && !IsSeparator(dos_path[end])) ++end;
    parts.push_back(dos_path.substr(at, end - at));
    if (end == dos_path.size()) break;
    at = end + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!out.folders.empty()) out.folders.pop_back();
    } else {
      if (HasWildcard(part)) return dos_error::kPathNotFound;
      const std::optional<std::string> folder = FindFolder(out.host_dir, part);
      if (!folder) return dos_error::kPathNotFound;
      out.folders.push_back(*folder);
    }
    out.host_dir = JoinHostPath(drives.Root(out.drive), out.folders);
  }
  std::string_view last = parts.back();
  if (last == "." || last == "..") {
    // The path names a folder itself ("DATA\.."): resolved to its parent
    // with an empty last component.
    if (last == ".." && !out.folders.empty()) out.folders.pop_back();
    out.host_dir = JoinHostPath(drives.Root(out.drive), out.folders);
    last = {};
  }
  // "NAME." is NAME without an extension, as DOS reads it ("A.B." has two
  // dots and stays no name).
  if (last.size() > 1 && last.back() == '.' && last.find('.') == last.size() - 1) {
    last.remove_suffix(1);
  }
  out.last = DosUpper(last);
  return 0;
}

std::vector<VisibleEntry> ListVisible(const std::string& host_dir) {
  std::map<std::string, VisibleEntry> by_name;
  for (const std::string& host_name : HostNames(host_dir)) {
    if (!IsDosName(host_name)) continue;
    VisibleEntry entry;
    entry.dos_name = DosUpper(host_name);
    entry.host_name = host_name;
    const std::string path = JoinHostPath(host_dir, {host_name});
    if (stat(path.c_str(), &entry.st) != 0) continue;  // a broken link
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

std::optional<VisibleEntry> FindVisible(const std::string& host_dir, std::string_view dos_name) {
  if (!IsDosName(dos_name)) return std::nullopt;
  for (VisibleEntry& entry : ListVisible(host_dir)) {
    if (entry.dos_name == DosUpper(dos_name)) return std::move(entry);
  }
  return std::nullopt;
}

}  // namespace vpc
