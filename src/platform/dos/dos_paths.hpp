#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "base/unique_fd.hpp"
#include "platform/dos/dos_beneath.hpp"
#include "platform/dos/dos_drives.hpp"

namespace vantorel::vpc {

// A DOS path resolved onto the host: the folder that holds its last
// component, held open, and that component as DOS gave it.
//
// A path is `[X:][\]name\name\...\last`, with `\` or `/` between names. With
// no drive it is on the current drive; without the leading separator it
// starts in the drive's current directory. Each folder on the way is looked
// up in the host folder without regard to case; "." stays and ".." goes up
// one folder but never above the drive's root, so no path leaves its drive.
// ".." is resolved by the names alone: a linked folder on the way is left
// the way it was entered.
//
// Every folder is opened beneath the drive's root (see DriveRoot): a
// symbolic link is followed only while it stays inside the drive, and one
// that leads out of it is no folder and no file here, like a broken link.
// A folder on the way is opened relative to the descriptor of the folder
// before it (a link: beneath the root's descriptor, by the names so far),
// and what is done with an entry is done relative to the descriptor of its
// folder, never by its host path again, so that a link swapped in after the
// lookup cannot lead the call out of the drive.
//
// Folders on the way are matched by their whole host name, whatever its
// length, so that a program whose own file lies below such a folder (say
// build-sanitize) can still open it by the path DOS reports for it; they are
// still never listed, and the last component of a path must be a DOS name.
struct ResolvedPath {
  int drive = 0;
  std::vector<std::string> folders;  // host names of the folders below the root
  std::string host_dir;              // the host folder they name, as a path (for messages)
  std::string last;    // the last component, upper case; empty after a trailing separator
  DriveRoot root;      // the drive's root, held by the drive table
  base::UniqueFd dir;  // the folder itself (O_PATH), opened beneath the root
  bool at_root() const { return folders.empty(); }
  // The path in DOS's canonical form: drive, backslashes, capitals.
  std::string DosPath() const;
};

// 0, or the DOS error: 3 (path not found) for a drive that does not exist or
// cannot be used, a folder that is not there (or lies behind a link that
// leads out of the drive), a wildcard on the way, or a name too long for DOS
// to take.
uint16_t ResolvePath(DriveTable& drives, std::string_view dos_path, ResolvedPath& out);
// The folder of `drive` named by the host names `folders` below its root,
// opened again (a directory search comes back to its folder at every step);
// `out.last` stays empty. 0, or 3 as above.
[[nodiscard]] uint16_t OpenDriveFolder(DriveTable& drives, int drive,
                                       std::vector<std::string> folders, ResolvedPath& out);

// A host entry as DOS sees it.
struct VisibleEntry {
  std::string dos_name;   // upper case
  std::string host_name;  // as the host spells it
  struct stat st {};      // of what it names, a link inside the drive followed
  bool link = false;      // the entry is a symbolic link
};

// The entries of a resolved path's folder that DOS can see: regular files
// and folders with a DOS name, in order of their DOS names, a link among
// them only when what it names is inside the drive. Where the host has
// several spellings of one DOS name (abc.txt and ABC.TXT), DOS sees one of
// them: the spelling in capitals (the one this DOS gives new files) if
// there is one, otherwise the first in the host's byte order.
std::vector<VisibleEntry> ListVisible(const ResolvedPath& folder);
// The entry for a DOS name in a resolved path's folder.
std::optional<VisibleEntry> FindVisible(const ResolvedPath& folder, std::string_view dos_name);
// Opens what an entry of the folder names (`flags` as for open, no O_CREAT),
// following a link only beneath the drive's root. Answers the descriptor or
// the errno: ELOOP or EXDEV for a link that leads out of the drive, or that
// took the place of the entry since it was found.
base::Result<base::UniqueFd, int> OpenEntry(const ResolvedPath& folder,
                                            const std::string& host_name, int flags);

}  // namespace vantorel::vpc
