#include "platform/dos/dos_drives.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

namespace vantorel::vpc {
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
// belongs to this user and that no one else can write into: another user who
// could add, remove or rename its entries could plant a link or swap a file
// between two of the program's calls. Others may read it, as the runtime
// folder's stricter rule (nothing at all for others) would not allow: what
// the drive holds are copies of files on the disk drive, where others may
// read them as well, and a user may well have shared the folder on purpose.
// A folder made here is 0700 whatever the umask. The checks are made on the
// folder that was opened, so the folder held is the folder checked.
base::UniqueFd PrepareRamFolder(const std::string& folder) {
  const bool made = mkdir(folder.c_str(), 0700) == 0;
  base::UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return {};
  if (made && fchmod(fd.get(), 0700) != 0) return {};
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return {};
  }
  return fd;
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
  if (d.root_fd) return true;
  // A drive's root is where its setting says, links in that path followed:
  // the setting is the user's own. Only the RAM drive's folder, which lies
  // where anyone may make things, is checked.
  d.root_fd = d.setting.made_on_first_use
                  ? PrepareRamFolder(d.setting.root)
                  : base::UniqueFd(open(d.setting.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!d.root_fd) return false;
  struct stat root {};
  struct stat host_root {};
  d.whole_host = fstat(d.root_fd.get(), &root) == 0 && stat("/", &host_root) == 0 &&
                 root.st_dev == host_root.st_dev && root.st_ino == host_root.st_ino;
  return true;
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

}  // namespace vantorel::vpc
