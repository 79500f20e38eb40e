#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_fd.hpp"
#include "platform/dos/dos_beneath.hpp"

namespace vantorel::vpc {

// How one DOS drive maps onto the host.
struct DriveSetting {
  std::string root;                 // absolute host folder that is the drive's root
  std::string label;                // volume label, empty for none
  bool starts_in_host_cwd = false;  // current directory: the host's working directory
  bool made_on_first_use = false;   // a RAM drive: a private folder made when first used
};

// The drives of the machine, A: to Z:. Drive letters are given as 'A'..'Z'
// (either case) or as numbers 0 = A.
struct DriveSettings {
  std::array<std::optional<DriveSetting>, 26> drives;

  std::optional<DriveSetting>& operator[](char letter);
  const std::optional<DriveSetting>& operator[](char letter) const;

  // C: is the host's file system with the working directory as its current
  // directory; D: is the RAM drive, labelled RAMDRIVE. No other drive exists.
  static DriveSettings Defaults();
};

inline constexpr char kRamDriveLabel[] = "RAMDRIVE";
// The RAM drive's folder: on tmpfs, one per user.
std::string DefaultRamDriveFolder();

// The drives as the running DOS keeps them: their settings, the current
// directory of each, and the current drive.
class DriveTable {
 public:
  DriveTable() : DriveTable(DriveSettings::Defaults()) {}
  explicit DriveTable(const DriveSettings& settings);

  // A drive that has a setting (0 = A).
  bool Exists(int drive) const;
  // A drive that can be used now: its root folder is opened and held from
  // here on. A RAM drive's folder is made here the first time (mode 0700),
  // and refused unless it is a directory of this user's own, not a symbolic
  // link, and not writable by group or others. A root that cannot be opened
  // is asked for again at the next call.
  bool Ready(int drive);
  const std::string& Root(int drive) const { return drives_[drive]->setting.root; }
  // The root folder held open; only for a drive that is Ready.
  DriveRoot RootFolder(int drive) const {
    const Drive& d = *drives_[drive];
    return DriveRoot{d.root_fd.get(), d.whole_host};
  }
  const std::string& Label(int drive) const { return drives_[drive]->setting.label; }
  // The current directory as the host names of its folders below the root.
  const std::vector<std::string>& CurrentDir(int drive) const { return drives_[drive]->current; }

  int current_drive() const { return current_drive_; }
  // Ignored for a drive that does not exist, as DOS ignores it.
  void SetCurrentDrive(int drive);
  // The number of drive letters DOS reports (function 0Eh): at least five,
  // as with DOS's default LASTDRIVE=E, or up to the last drive that exists.
  int LetterCount() const;

  // The drive and the folder names below its root for an absolute host
  // path: the drive whose root holds it most closely. False when no drive does.
  bool Locate(const std::string& host_path, int& drive, std::vector<std::string>& names) const;

 private:
  struct Drive {
    DriveSetting setting;
    std::vector<std::string> current;
    base::UniqueFd root_fd;   // once Ready: the root folder, held from its check on
    bool whole_host = false;  // the root is the host's root
  };
  std::array<std::optional<Drive>, 26> drives_;
  int current_drive_ = 2;
};

// The names of the folders in an absolute host path, with "." and ".."
// resolved without looking at the file system.
std::vector<std::string> SplitHostPath(const std::string& path);
std::string JoinHostPath(const std::string& root, const std::vector<std::string>& names);

}  // namespace vantorel::vpc
