#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_drives.hpp"

namespace vpc {

// A DOS path resolved onto the host: the folder that holds its last
// component, and that component as DOS gave it.
//
// A path is `[X:][\]name\name\...\last`, with `\` or `/` between names. With
// no drive it is on the current drive; without the leading separator it
// starts in the drive's current directory. Each folder on the way is looked
// up in the host folder without regard to case; "." stays and ".." goes up
// one folder but never above the drive's root, so no path leaves its drive
// (".." is resolved by the names alone, so a symbolic link on the way is
// followed forwards as the host follows it, and left the same way back).
//
// Folders on the way are matched by their whole host name, whatever its
// length, so that a program whose own file lies below such a folder (say
// build-sanitize) can still open it by the path DOS reports for it; they are
// still never listed, and the last component of a path must be a DOS name.
struct ResolvedPath {
  int drive = 0;
  std::vector<std::string> folders;  // host names of the folders below the root
  std::string host_dir;              // the host folder they name
  std::string last;  // the last component, upper case; empty after a trailing separator
  bool at_root() const { return folders.empty(); }
  // The path in DOS's canonical form: drive, backslashes, capitals.
  std::string DosPath() const;
  std::string HostPath(const std::string& host_name) const;
};

// 0, or the DOS error: 3 (path not found) for a drive that does not exist or
// cannot be used, a folder that is not there, a wildcard on the way, or a
// name too long for DOS to take.
uint16_t ResolvePath(DriveTable& drives, std::string_view dos_path, ResolvedPath& out);

// A host entry as DOS sees it.
struct VisibleEntry {
  std::string dos_name;   // upper case
  std::string host_name;  // as the host spells it
  struct stat st {};      // of what it names, symbolic links followed
};

// The entries of a host folder that DOS can see: regular files and folders
// with a DOS name, in order of their DOS names. Where the host has several
// spellings of one DOS name (abc.txt and ABC.TXT), DOS sees one of them: the
// spelling in capitals (the one this DOS gives new files) if there is one,
// otherwise the first in the host's byte order.
std::vector<VisibleEntry> ListVisible(const std::string& host_dir);
// The entry for a DOS name in a host folder.
std::optional<VisibleEntry> FindVisible(const std::string& host_dir, std::string_view dos_name);

}  // namespace vpc
