#include "platform/dos/dos_drives.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

namespace vpc {
namespace {

int DriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 0 && letter < 26) return letter;
  return -1;
}

std::string HostWorkingDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

// The RAM drive's folder is in a directory every user can write to, so it is
// taken only when it is a real directory (not a link to somewhere else) that
// belongs to this user.
bool PrepareRamFolder(const std::string& folder) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) {
    if (mkdir(folder.c_str(), 0700) != 0) return false;
    if (lstat(folder.c_str(), &st) != 0) return false;
  }
  return S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && st.st_uid == geteuid();
}

}  // namespace

std::optional<DriveSetting>& DriveSettings::operator[](char letter) {
  return drives.at(static_cast<size_t>(DriveIndex(letter)));
}

const std::optional<DriveSetting>& DriveSettings::operator[](char letter) const {
  return drives.at(static_cast<size_t>(DriveIndex(letter)));
}

std::string DefaultRamDriveFolder() {
  return "/dev/shm/vantorel-" + std::to_string(geteuid()) + "-ramdrive";
}

DriveSettings DriveSettings::Defaults() {
  DriveSettings settings;
  settings['C'] = DriveSetting{"/", "", true, false};
  settings['D'] = DriveSetting{DefaultRamDriveFolder(), kRamDriveLabel, false, true};
  return settings;
}

std::vector<std::string> SplitHostPath(const std::string& path) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(at, end - at);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    at = end + 1;
  }
  return names;
}

std::string JoinHostPath(const std::string& root, const std::vector<std::string>& names) {
  std::string path = root;
  for (const std::string& name : names) {
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
  }
  return path;
}

DriveTable::DriveTable(const DriveSettings& settings) {
  for (size_t i = 0; i < drives_.size(); ++i) {
    if (!settings.drives[i]) continue;
    Drive drive;
    drive.setting = *settings.drives[i];
    if (drive.setting.starts_in_host_cwd) {
      // The working directory's folders below the drive's root; one outside
      // the root leaves the root as the current directory.
      const std::vector<std::string> root = SplitHostPath(drive.setting.root);
      const std::vector<std::string> cwd = SplitHostPath(HostWorkingDirectory());
      if (cwd.size() >= root.size() && std::equal(root.begin(), root.end(), cwd.begin())) {
        drive.current.assign(cwd.begin() + static_cast<long>(root.size()), cwd.end());
      }
    }
    drives_[i] = std::move(drive);
  }
  if (!Exists(current_drive_)) {
    for (int i = 0; i < 26; ++i) {
      if (Exists(i)) {
        current_drive_ = i;
        break;
      }
    }
  }
}

bool DriveTable::Exists(int drive) const {
  return drive >= 0 && drive < 26 && drives_[static_cast<size_t>(drive)].has_value();
}

bool DriveTable::Ready(int drive) {
  if (!Exists(drive)) return false;
  Drive& d = *drives_[static_cast<size_t>(drive)];
  if (!d.setting.made_on_first_use || d.ready) return true;
  d.ready = PrepareRamFolder(d.setting.root);
  return d.ready;
}

void DriveTable::SetCurrentDrive(int drive) {
  if (Exists(drive)) current_drive_ = drive;
}

int DriveTable::LetterCount() const {
  int count = 5;
  for (int i = 0; i < 26; ++i) {
    if (Exists(i) && i + 1 > count) count = i + 1;
  }
  return count;
}

bool DriveTable::Locate(const std::string& host_path, int& drive,
                        std::vector<std::string>& names) const {
  const std::vector<std::string> path = SplitHostPath(host_path);
  size_t best_depth = 0;
  bool found = false;
  for (int i = 0; i < 26; ++i) {
    if (!Exists(i)) continue;
    const std::vector<std::string> root =
        SplitHostPath(drives_[static_cast<size_t>(i)]->setting.root);
    if (root.size() > path.size() || !std::equal(root.begin(), root.end(), path.begin())) continue;
    if (found && root.size() <= best_depth) continue;
    found = true;
    best_depth = root.size();
    drive = i;
  }
  if (found) names.assign(path.begin() + static_cast<long>(best_depth), path.end());
  return found;
}

}  // namespace vpc
